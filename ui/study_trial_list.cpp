/*
 * Lists the trials of one point of a study from worst to best and lets the user ask for one to be
 * repeated. ShowPoint sorts the trials it is given and Fill rebuilds the table and both labels
 * from them, so a table row and an index into m_trials mean the same trial. A double click or the
 * Replay button emits the trial's number through ReplayAsked. The outcome comes back through
 * Replayed, which marks the trial on show or says why it was not shown.
 */
#include "ui/study_trial_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace quorvane {

namespace {

// A share instead of a count, so trials with different numbers of true fragments compare fairly: 9
// of 12 (0.75) ranks worse than 8 of 10 (0.8), although 9 is more. Without true fragments the
// share is 0, which avoids a division by zero.
double ExactRate(const PointTrial& t) {
    return t.TrueFragments > 0 ? static_cast<double>(t.Exact) / t.TrueFragments : 0.0;
}

QString RecallText(const PointTrial& t) {
    return t.Recall ? QString::number(*t.Recall, 'f', 3) : StudyTrialList::tr("stopped");
}

QString TrialName(const PointTrial& t) {
    return StudyTrialList::tr("trial %1 (seed %2)").arg(t.Trial).arg(t.Seed);
}

}  // namespace

// An absent Recall marks a row without metrics, which the list shows as stopped. A row that has
// metrics but no recall value gets 0.0 instead, so it ranks among the lowest recalls and not among
// the stopped runs.
PointTrial PointTrialOf(const StudyRow& row) {
    PointTrial t;
    t.Trial = row.Trial;
    t.Seed = row.Seed;
    if (row.Metrics) {
        t.Recall = row.Metrics->Recall.value_or(0.0);
        t.Exact = row.Metrics->Exact;
        t.TrueFragments = row.Metrics->TrueFragments;
        t.CostGap = row.Metrics->CostGap;
        t.WordErrors = row.Metrics->WordErrors;
    }
    return t;
}

// True if `a` belongs before `b`. Each test decides only when the two differ, and otherwise passes
// on to the next. With no word errors to compare, a recall of 0.800 comes before 0.900 whatever
// the other figures are, and a larger cost gap counts only between equal recalls and equal exact
// shares.
bool WorseTrial(const PointTrial& a, const PointTrial& b) {
    // When just one of the two has no recall, that one is worse. Past this line both have a recall
    // or neither does, so testing `a` alone is enough below; the cost gap is handled in the same
    // way.
    if (a.Recall.has_value() != b.Recall.has_value()) return !a.Recall.has_value();
    if (a.WordErrors && b.WordErrors && *a.WordErrors != *b.WordErrors) return *a.WordErrors > *b.WordErrors;
    if (a.Recall && *a.Recall != *b.Recall) return *a.Recall < *b.Recall;
    if (ExactRate(a) != ExactRate(b)) return ExactRate(a) < ExactRate(b);
    if (a.CostGap.has_value() != b.CostGap.has_value()) return a.CostGap.has_value();
    if (a.CostGap && *a.CostGap != *b.CostGap) return *a.CostGap > *b.CostGap;
    // std::sort does not keep the order of equal elements, so the trial number settles ties and
    // the list comes out the same each time.
    return a.Trial < b.Trial;
}

std::vector<PointTrial> WorstFirst(std::vector<PointTrial> trials) {
    std::sort(trials.begin(), trials.end(), WorseTrial);
    return trials;
}

// Names the first criterion that sets `first` apart from the trial after it. The tests follow the
// order of WorseTrial and must change together with it, or the reason given would not match the
// sorting. It expects two neighbours of the sorted list, with a null `second` when there is only
// one trial.
QString WhyFirst(const PointTrial& first, const PointTrial* second) {
    if (!first.Recall) return StudyTrialList::tr("its run stopped, so it found nothing");
    if (second == nullptr) return StudyTrialList::tr("it is the only trial of this point");
    if (first.WordErrors && second->WordErrors && *first.WordErrors != *second->WordErrors) {
        return StudyTrialList::tr("the most word errors, %1").arg(*first.WordErrors);
    }
    if (!second->Recall || *first.Recall != *second->Recall) {
        return StudyTrialList::tr("the lowest recall, %1").arg(RecallText(first));
    }
    if (ExactRate(first) != ExactRate(*second)) {
        return StudyTrialList::tr("the lowest recall, %1, and of those the fewest exact, %2 of %3")
            .arg(RecallText(first))
            .arg(first.Exact)
            .arg(first.TrueFragments);
    }
    // Compares the optionals themselves, so a gap on one side and none on the other also counts as
    // a difference.
    if (first.CostGap != second->CostGap) {
        return StudyTrialList::tr(
                   "the lowest recall, %1, the fewest exact, %2 of %3, and of those the largest cost gap, %4")
            .arg(RecallText(first))
            .arg(first.Exact)
            .arg(first.TrueFragments)
            .arg(first.CostGap ? QString::number(*first.CostGap) : QString());
    }
    return StudyTrialList::tr("alike with the next in recall, exact and cost gap, and the earlier trial");
}

// Qt::Window gives the list a window of its own even when it has a parent, which still deletes it.
StudyTrialList::StudyTrialList(QWidget* parent) : QWidget(parent, Qt::Window) {
    auto* layout = new QVBoxLayout(this);
    m_about = new QLabel(this);
    m_about->setWordWrap(true);
    layout->addWidget(m_about);
    m_table = new QTableWidget(this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // With editing off, a double click does not open a cell editor and can serve as the request
    // for a replay.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    layout->addWidget(m_table, 1);
    m_shownLabel = new QLabel(this);
    m_shownLabel->setWordWrap(true);
    layout->addWidget(m_shownLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_replay = new QPushButton(tr("&Replay"), this);
    m_replay->setToolTip(tr("Repeat the chosen trial and show it in the main window"));
    buttons->addWidget(m_replay);
    layout->addLayout(buttons);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { AskForRow(row); });
    connect(m_replay, &QPushButton::clicked, this, [this] { AskForRow(m_table->currentRow()); });
    resize(560, 420);
}

void StudyTrialList::ShowPoint(std::size_t level, int32_t noise, bool known, std::vector<PointTrial> trials,
                               bool withWord) {
    // The test for an empty list keeps the very first call from being taken for a refresh of the
    // same point.
    const bool samePoint = level == m_level && known == m_known && !m_trials.empty();
    // The chosen trial must be looked up before m_trials is replaced, since Chosen finds it
    // through the row's index in the old list.
    const std::optional<int64_t> keep = samePoint ? Chosen() : std::nullopt;
    // m_shown is a bare trial number that does not say which point it belongs to, so it is dropped
    // when the point changes; otherwise a trial with the same number would be marked here.
    if (!samePoint) m_shown.reset();
    m_level = level;
    m_noise = noise;
    m_known = known;
    m_withWord = withWord;
    m_trials = WorstFirst(std::move(trials));
    setWindowTitle(tr("Trials at noise %1, count %2").arg(noise).arg(known ? tr("known") : tr("unknown")));
    Fill(keep);
}

// Rebuilds the whole table, with at most kMostRows rows. The row of `keep` is selected if it is
// listed; otherwise the selection falls on the first row, the worst trial, and an empty list
// selects nothing.
void StudyTrialList::Fill(std::optional<int64_t> keep) {
    QStringList headers = {tr("Trial"), tr("Seed"), tr("Recall"), tr("Exact"), tr("Cost gap")};
    if (m_withWord) headers << tr("Word errors");
    m_table->clear();
    // The columns must exist before their labels are set, because setHorizontalHeaderLabels fills
    // only the columns the table has.
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    const std::size_t rows = std::min<std::size_t>(m_trials.size(), kMostRows);
    m_table->setRowCount(static_cast<int>(rows));
    int chosen = m_trials.empty() ? -1 : 0;
    for (std::size_t r = 0; r < rows; ++r) {
        const PointTrial& t = m_trials[r];
        const int row = static_cast<int>(r);
        // A stopped trial leaves its exact cell blank, so it is not mistaken for one that ran and
        // found nothing.
        QStringList cells = {QString::number(t.Trial), QString::number(t.Seed), RecallText(t),
                             t.Recall ? tr("%1 of %2").arg(t.Exact).arg(t.TrueFragments) : QString(),
                             t.CostGap ? QString::number(*t.CostGap) : QString()};
        if (m_withWord) cells << (t.WordErrors ? QString::number(*t.WordErrors) : QString());
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (m_shown && *m_shown == t.Trial) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            // The table takes ownership of the item and deletes it at the next clear.
            m_table->setItem(row, c, item);
        }
        if (keep && *keep == t.Trial) chosen = row;
    }
    if (chosen >= 0) m_table->selectRow(chosen);
    m_table->resizeColumnsToContents();
    m_about->setText(About());
    m_shownLabel->setText(ShownText());
    m_replay->setEnabled(!m_trials.empty());
}

QString StudyTrialList::About() const {
    const QString point = m_withWord ? tr("Noise %1, count %2: %3 trials, worst first (most word errors, then lowest "
                                          "recall, fewest exact, largest cost gap).")
                                     : tr("Noise %1, count %2: %3 trials, worst first (lowest recall, then fewest "
                                          "exact, then largest cost gap).")
                                           .arg(m_noise)
                                           .arg(m_known ? tr("known") : tr("unknown"))
                                           .arg(m_trials.size());
    // The text below describes the first trial, so an empty list has to return before front is
    // called.
    if (m_trials.empty()) return point;
    const PointTrial& first = m_trials.front();
    const QString some =
        m_trials.size() > kMostRows ? QLatin1Char(' ') + tr("The worst %1 are listed.").arg(kMostRows) : QString();
    return point + some + QLatin1Char(' ') +
           tr("First: %1, for %2.")
               .arg(TrialName(first), WhyFirst(first, m_trials.size() > 1 ? &m_trials[1] : nullptr));
}

QString StudyTrialList::ShownText() const {
    if (!m_shown) return tr("Double-click a trial, or choose one and press Replay, to repeat it in the main window.");
    const auto it =
        std::find_if(m_trials.begin(), m_trials.end(), [&](const PointTrial& t) { return t.Trial == *m_shown; });
    // The trial on show may be absent from a refreshed list, and the label is then left empty.
    if (it == m_trials.end()) return {};
    // The place is counted from 1 in the full sorted list, not in the rows listed, so it can
    // exceed kMostRows. An iterator four past the beginning gives number 5.
    const int place = static_cast<int>(it - m_trials.begin()) + 1;
    if (place == 1) {
        return tr("On show in the main window: %1, first in the list: %2.")
            .arg(TrialName(*it), WhyFirst(*it, m_trials.size() > 1 ? &m_trials[1] : nullptr));
    }
    return tr("On show in the main window: %1, number %2 of %3 in the list.")
        .arg(TrialName(*it))
        .arg(place)
        .arg(m_trials.size());
}

// The current row is -1 when nothing is chosen. The row is checked against both the table and
// m_trials before it is used as an index.
std::optional<int64_t> StudyTrialList::Chosen() const {
    const int row = m_table->currentRow();
    if (row < 0 || row >= m_table->rowCount() || row >= static_cast<int>(m_trials.size())) return std::nullopt;
    return m_trials[static_cast<std::size_t>(row)].Trial;
}

// A replay that was not shown changes only the label: the earlier trial on show stays marked, and
// the next Fill writes its text again. An empty `problem` is read as a cancel.
void StudyTrialList::Replayed(int64_t trial, bool shown, const QString& problem) {
    if (!shown) {
        m_shownLabel->setText(problem.isEmpty() ? tr("Trial %1 was not shown: its replay was cancelled.").arg(trial)
                                                : tr("Trial %1 was not shown: %2").arg(trial).arg(problem));
        return;
    }
    m_shown = trial;
    // Chosen is evaluated before Fill clears the table, so the user's selection stays where it was
    // while the bold mark moves.
    Fill(Chosen());
}

// Pressing Replay with no current row passes -1 and ends here. The signal carries the trial's
// number and not its row, since rows shift whenever the list is sorted anew.
void StudyTrialList::AskForRow(int row) {
    if (row < 0 || row >= m_table->rowCount() || row >= static_cast<int>(m_trials.size())) return;
    m_table->selectRow(row);
    emit ReplayAsked(m_trials[static_cast<std::size_t>(row)].Trial);
}

}  // namespace quorvane
