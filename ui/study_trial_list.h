#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "study/study_trial.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorvane {

/** One trial of a study's point (a noise level and count), as the point's list shows it. */
struct PointTrial {
    int64_t Trial = 0;
    uint32_t Seed = 0;
    /** Absent when the run stopped and so has no metrics. */
    std::optional<double> Recall;
    int32_t Exact = 0;
    int32_t TrueFragments = 0;
    std::optional<int64_t> CostGap;
    /** Only in a study that reads its words. */
    std::optional<int32_t> WordErrors;
};

/** The list's entry for `row`, trial `row.Trial` of its study. */
PointTrial PointTrialOf(const StudyRow& row);

/**
 * True when `a` ranks before `b` in a point's list, worst first: a stopped run before every
 * measured one, then (in a study that reads words) more word errors, then the lower recall, the lower exact rate (exact over the true count), the larger
 * cost gap (a gap absent last), and of trials alike in all of these the earlier one.
 */
bool WorseTrial(const PointTrial& a, const PointTrial& b);

/** `trials` ordered worst first (WorseTrial). */
std::vector<PointTrial> WorstFirst(std::vector<PointTrial> trials);

/**
 * Why `first` heads the list rather than `second` (the figure that set them apart: it stopped, more
 * word errors, the lower recall, the lower exact rate, the larger cost gap, the earlier trial); `second` null when
 * it is alone.
 */
QString WhyFirst(const PointTrial& first, const PointTrial* second);

/**
 * The trials of one point of a study, worst first, with their seed, recall, exact fragments and
 * cost gap (and word errors when the study reads words). A double click on a row, or Replay with a
 * row chosen, asks for that trial to be repeated (ReplayAsked); the window that answers says what
 * came of it through Replayed, and the list then names the trial on show and marks its row.
 */
class StudyTrialList : public QWidget {
    Q_OBJECT
public:
    /** The table lists at most this many trials, the worst, so a point of many trials fills it at once. */
    static constexpr std::size_t kMostRows = 1000;

    explicit StudyTrialList(QWidget* parent);

    /**
     * Shows the trials of noise level index `level` and count `known` (`noise` its level), worst
     * first; the chosen row stays chosen when the same point is shown again with more trials.
     */
    void ShowPoint(std::size_t level, int32_t noise, bool known, std::vector<PointTrial> trials, bool withWord);
    std::size_t Level() const { return m_level; }
    bool Known() const { return m_known; }
    /** The trials in the list's order (the table shows the first kMostRows). */
    const std::vector<PointTrial>& Trials() const { return m_trials; }
    /** The trial of the chosen row; none when no row is chosen. */
    std::optional<int64_t> Chosen() const;
    /** Says that `trial` was repeated and is on show, or why not (`problem`, empty for a cancel). */
    void Replayed(int64_t trial, bool shown, const QString& problem);

    QTableWidget* Table() const { return m_table; }
    QPushButton* ReplayButton() const { return m_replay; }
    /** What the list holds and why its first row is first. */
    QString About() const;
    /** Which trial is on show, and why it was chosen; empty before any replay. */
    QString ShownText() const;

signals:
    void ReplayAsked(qint64 trial);

private:
    void Fill(std::optional<int64_t> keep);
    void AskForRow(int row);

    std::size_t m_level = 0;
    int32_t m_noise = 0;
    bool m_known = false;
    bool m_withWord = false;
    std::vector<PointTrial> m_trials;
    std::optional<int64_t> m_shown;
    QLabel* m_about;
    QLabel* m_shownLabel;
    QTableWidget* m_table;
    QPushButton* m_replay;
};

}  // namespace quorvane
