#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "study/study_request.h"
#include "study/study_trial.h"

namespace quorvane {

/**
 * Mean of a figure over the N trials where it is present, with a 95% interval for that mean:
 * mean -+ t(0.975, N - 1) * s / sqrt(N), Student's t with the sample standard deviation s, so a
 * study of a few trials is not given a falsely narrow interval. The mean is absent with no
 * trials, the interval with fewer than two.
 */
struct MeanInterval {
    int64_t N = 0;
    std::optional<double> Mean;
    std::optional<double> Low;
    std::optional<double> High;
};

/** Hits of N trials, with the Wilson score interval at 95%; absent with no trials. */
struct Proportion {
    int64_t N = 0;
    int64_t Hits = 0;
    std::optional<double> Fraction;
    std::optional<double> Low;
    std::optional<double> High;
};

/**
 * Pearson's correlation of N pairs (a certainty margin, 1 for a miss and 0 for a hit): negative when
 * a small margin goes with a miss. Absent with fewer than two pairs or when either side never varies.
 */
struct Correlation {
    int64_t N = 0;
    std::optional<double> R;
};

/** The figures of one noise level and count choice. Only completed runs have metrics. */
struct LevelSummary {
    int32_t Noise = 0;
    bool Known = false;
    int64_t Trials = 0;
    int64_t Completed = 0;
    std::optional<double> Nsr;     // mean
    std::optional<double> AllNsr;  // mean
    MeanInterval Recall;
    MeanInterval Precision;
    MeanInterval ExactRatio;     // exact / K_t
    MeanInterval PositionError;  // each run's mean position error
    MeanInterval AbsCountError;
    MeanInterval CostGap;
    Proportion Recovered;
    Proportion PositiveCostGap;    // noise made a wrong arrangement fit better than the truth
    Correlation MarginMiss;        // margin_min against not recovered (studies with certainty)
    Correlation CountMarginMiss;   // count_margin against a wrong count (studies with certainty)
    MeanInterval LetterErrorRate;  // word_errors / L, L the true word's letters (studies that recognize)
    Proportion WordRight;          // words read right (studies that recognize)
};

/** One entry per noise level (in the study's order) and count choice (in its order). */
struct StudySummary {
    int64_t TrialsDone = 0;
    /** The trials the study runs at each noise level and count (its "trials"); 0 when unknown. */
    int64_t TrialsPerLevel = 0;
    /** True when the rows carry the certainty's margins, so the correlations mean something. */
    bool WithCertainty = false;
    /** True when the rows carry the recognized word's columns. */
    bool WithWord = false;
    /** The tolerance the rows were measured with (the study's, or its default); 0 when unknown. */
    int32_t Tolerance = 0;
    std::vector<LevelSummary> Levels;
};

/** t(0.975, df), the two-sided 95% quantile of Student's t; df >= 1. */
double StudentT975(int64_t df);

/** The Wilson score interval at 95% of `hits` of `n` (n >= 1). */
Proportion WilsonProportion(int64_t hits, int64_t n);

/**
 * Sums a study's rows into its summary. Rows must come in trial order (each trial's rows in the
 * count order) so the floating sums, and so the printed figures, are the same however the rows
 * were produced: live, read back from files, or merged from shards.
 */
class StudyAggregator {
public:
    explicit StudyAggregator(const StudyRequest& request);

    void Add(const StudyRow& row);
    void Add(const TrialRows& trial);
    StudySummary Summary() const;

private:
    // Welford's running mean and sum of squared deviations.
    struct Running {
        int64_t N = 0;
        double Mean = 0;
        double M2 = 0;
        void Add(double x);
        MeanInterval Interval() const;
    };
    // Running means and co-moment of pairs, the two-variable form of Welford's.
    struct Pairs {
        int64_t N = 0;
        double MeanX = 0, MeanY = 0, M2X = 0, M2Y = 0, C = 0;
        void Add(double x, double y);
        Correlation Of() const;
    };
    struct Level {
        int64_t Trials = 0;
        int64_t Completed = 0;
        Running Nsr, AllNsr, Recall, Precision, ExactRatio, PositionError, AbsCountError, CostGap, LetterErrorRate;
        int64_t WordsRead = 0;
        int64_t WordsRight = 0;
        int64_t Recovered = 0;
        int64_t GapKnown = 0;
        int64_t GapPositive = 0;
        Pairs MarginMiss, CountMarginMiss;
    };

    const StudyRequest& request_;
    std::vector<Level> levels_;
    int64_t trialsDone_ = 0;
};

}  // namespace quorvane
