/*
 * Reduces a study's rows to statistics per noise level and count without keeping the rows. Each
 * row goes to one accumulator, where Welford updates maintain means, spreads and co-moments and
 * plain counters maintain hits. The summary derives Student intervals, Wilson intervals and
 * Pearson correlations from these without altering them, so it can be taken midway through a
 * study. An absent figure is left out of its own sample, so figures of the same level may rest on
 * different N. Nothing here locks, so threads sharing an aggregator must serialise their calls.
 */
#include "study/study_summary.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "run/metrics.h"

namespace quorvane {
namespace {

constexpr double kZ975 = 1.959963984540054;

}  // namespace

double StudentT975(int64_t df) {
    static constexpr std::array<double, 30> kTable = {
        12.706204736174698, 4.302652729749464,  3.182446305284263,  2.7764451051977987, 2.570581835636314,
        2.4469118511449692, 2.3646242515927844, 2.306004135204166,  2.2621571628540993, 2.2281388519649385,
        2.200985160082949,  2.1788128296634177, 2.1603686564610127, 2.1447866879169273, 2.131449545559323,
        2.1199052992210112, 2.1098155778331806, 2.100922040241036,  2.093024054408263,  2.0859634472658364,
        2.079613844727662,  2.0738730679040147, 2.0686576104190406, 2.0638985616280205, 2.059538552753294,
        2.055529438642871,  2.0518305164802833, 2.048407141795244,  2.045229642132703,  2.0422724563012373};
    // Entry 0 is for one degree of freedom, hence the shift by one; df = 30 is the last value read
    // from the table.
    if (df <= static_cast<int64_t>(kTable.size())) {
        return kTable[static_cast<std::size_t>(df - 1)];
    }
    // Beyond the table, the Cornish-Fisher expansion of t around the normal quantile; its error is
    // about 2e-6 at 31 degrees of freedom and falls from there.
    const double z = kZ975;
    const double v = static_cast<double>(df);
    const double z3 = z * z * z;
    const double z5 = z3 * z * z;
    const double z7 = z5 * z * z;
    return z + (z3 + z) / (4 * v) + (5 * z5 + 16 * z3 + 3 * z) / (96 * v * v) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * v * v * v);
}

Proportion WilsonProportion(int64_t hits, int64_t n) {
    Proportion p;
    p.N = n;
    p.Hits = hits;
    if (n <= 0) {
        return p;
    }
    const double nn = static_cast<double>(n);
    const double phat = static_cast<double>(hits) / nn;
    const double z2 = kZ975 * kZ975;
    const double denominator = 1 + z2 / nn;
    // The centre is pulled from the observed fraction towards one half, more strongly for small n.
    // For 8 hits of 10 it is about 0.717 rather than 0.8, and with a half width of 0.227 the
    // interval is 0.490 to 0.943.
    const double centre = (phat + z2 / (2 * nn)) / denominator;
    const double half = kZ975 / denominator * std::sqrt(phat * (1 - phat) / nn + z2 / (4 * nn * nn));
    p.Fraction = phat;
    // At the ends the two terms cancel in exact arithmetic but not in doubles (0 of 1000 gives a
    // low end of 2e-19): the interval of no hits starts at 0 and that of all hits ends at 1.
    p.Low = hits == 0 ? 0.0 : std::max(0.0, centre - half);
    p.High = hits == n ? 1.0 : std::min(1.0, centre + half);
    return p;
}

void StudyAggregator::Running::Add(double x) {
    ++N;
    const double delta = x - Mean;
    Mean += delta / static_cast<double>(N);
    // Multiplies the deviation from the old mean by the one from the new mean, which keeps the sum
    // of squares exact without storing values. Adding 1 and then 3 gives delta 2, mean 2 and M2 =
    // 2 * 1 = 2.
    M2 += delta * (x - Mean);
}

MeanInterval StudyAggregator::Running::Interval() const {
    MeanInterval m;
    m.N = N;
    if (N == 0) {
        return m;
    }
    m.Mean = Mean;
    // One value has no sample deviation, so only its mean is reported. The values 1 and 3 give a
    // half width of 12.706 * sqrt(2) / sqrt(2), so the interval runs from about -10.7 to 14.7.
    if (N >= 2) {
        const double half =
            StudentT975(N - 1) * std::sqrt(M2 / static_cast<double>(N - 1)) / std::sqrt(static_cast<double>(N));
        m.Low = Mean - half;
        m.High = Mean + half;
    }
    return m;
}

void StudyAggregator::Pairs::Add(double x, double y) {
    ++N;
    const double dx = x - MeanX;
    const double dy = y - MeanY;
    MeanX += dx / static_cast<double>(N);
    MeanY += dy / static_cast<double>(N);
    M2X += dx * (x - MeanX);
    M2Y += dy * (y - MeanY);
    // The old mean of x is paired with the new mean of y; using two old or two new means would
    // give a wrong co-moment.
    C += dx * (y - MeanY);
}

Correlation StudyAggregator::Pairs::Of() const {
    Correlation r;
    r.N = N;
    // A side that never varies has a zero sum of squares, which would make the division below 0 /
    // 0.
    if (N >= 2 && M2X > 0 && M2Y > 0) {
        r.R = C / std::sqrt(M2X * M2Y);
    }
    return r;
}

// The request is held by reference and read again by every Add and Summary, so it must outlive the
// aggregator.
StudyAggregator::StudyAggregator(const StudyRequest& request)
    : request_(request), levels_(request.Noise.size() * request.Counts.size()) {}

void StudyAggregator::Add(const StudyRow& row) {
    const std::size_t countIndex = row.Known == request_.Counts.front() ? 0 : 1;
    // Slots run level first, then count. With 50 trials per level and two counts, trial 120 at the
    // second count lands in slot 2 * 2 + 1 = 5.
    Level& level = levels_[static_cast<std::size_t>(row.Trial / request_.Trials) * request_.Counts.size() + countIndex];
    ++level.Trials;
    if (row.Nsr) {
        level.Nsr.Add(*row.Nsr);
    }
    if (row.AllNsr) {
        level.AllNsr.Add(*row.AllNsr);
    }
    // The noise ratios above are counted even for a stopped run; everything below needs metrics,
    // so Completed is the denominator for Recovered.
    if (!row.Metrics) {
        return;
    }
    const RunMetrics& m = *row.Metrics;
    ++level.Completed;
    if (m.Recall) {
        level.Recall.Add(*m.Recall);
    }
    if (m.Precision) {
        level.Precision.Add(*m.Precision);
    }
    if (m.TrueFragments > 0) {
        level.ExactRatio.Add(static_cast<double>(m.Exact) / m.TrueFragments);
    }
    if (m.PositionErrorMean) {
        level.PositionError.Add(*m.PositionErrorMean);
    }
    level.AbsCountError.Add(static_cast<double>(std::llabs(m.CountError)));
    level.Recovered += m.Recovered ? 1 : 0;
    if (m.CostGap) {
        level.CostGap.Add(static_cast<double>(*m.CostGap));
        // A completed run may lack a cost gap, so the share of positive gaps has its own
        // denominator.
        ++level.GapKnown;
        level.GapPositive += *m.CostGap > 0 ? 1 : 0;
    }
    if (row.MarginMin) {
        level.MarginMiss.Add(static_cast<double>(*row.MarginMin), m.Recovered ? 0.0 : 1.0);
    }
    if (m.WordErrors && m.WordRight) {
        const std::size_t length =
            request_.RandomPattern() ? static_cast<std::size_t>(request_.RandomPatternLength) : request_.Pattern.size();
        level.LetterErrorRate.Add(static_cast<double>(*m.WordErrors) /
                                  static_cast<double>(std::max<std::size_t>(length, 1)));
        ++level.WordsRead;
        level.WordsRight += *m.WordRight ? 1 : 0;
    }
    if (row.CountMargin) {
        level.CountMarginMiss.Add(static_cast<double>(*row.CountMargin), m.CountError != 0 ? 1.0 : 0.0);
    }
}

void StudyAggregator::Add(const TrialRows& trial) {
    for (const StudyRow& row : trial.Rows) {
        Add(row);
    }
    // Only this overload advances the trial count; rows added singly leave TrialsDone unchanged.
    ++trialsDone_;
}

StudySummary StudyAggregator::Summary() const {
    StudySummary summary;
    summary.TrialsDone = trialsDone_;
    summary.TrialsPerLevel = request_.Trials;
    summary.WithCertainty = request_.CertaintyCounts.has_value();
    summary.WithWord = request_.Recognize.has_value();
    summary.Tolerance = request_.Tolerance ? *request_.Tolerance : DefaultTolerance(StudyGeometry(request_).FragLen);
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const Level& level = levels_[i];
        LevelSummary s;
        // Inverts the slot formula used when adding: with two counts, slot 5 is level 2, count 1.
        s.Noise = request_.Noise[i / request_.Counts.size()];
        s.Known = request_.Counts[i % request_.Counts.size()];
        s.Trials = level.Trials;
        s.Completed = level.Completed;
        s.Nsr = level.Nsr.Interval().Mean;
        s.AllNsr = level.AllNsr.Interval().Mean;
        s.Recall = level.Recall.Interval();
        s.Precision = level.Precision.Interval();
        s.ExactRatio = level.ExactRatio.Interval();
        s.PositionError = level.PositionError.Interval();
        s.AbsCountError = level.AbsCountError.Interval();
        s.CostGap = level.CostGap.Interval();
        s.Recovered = WilsonProportion(level.Recovered, level.Completed);
        s.PositiveCostGap = WilsonProportion(level.GapPositive, level.GapKnown);
        s.MarginMiss = level.MarginMiss.Of();
        s.CountMarginMiss = level.CountMarginMiss.Of();
        s.LetterErrorRate = level.LetterErrorRate.Interval();
        s.WordRight = WilsonProportion(level.WordsRight, level.WordsRead);
        summary.Levels.push_back(s);
    }
    return summary;
}

}  // namespace quorvane
