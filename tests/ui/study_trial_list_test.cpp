/*
 * Checks how a point's trials are ranked and how the list widget shows them. Small helpers build
 * trials from bare figures, so no study has to run. The ranking functions are tested on their own;
 * the widget is then fed through ShowPoint and read back through its table, its texts and the
 * replay requests it emits. The test that clicks first waits until the window is exposed, because
 * it needs the rows' places on screen.
 */
#include "ui/study_trial_list.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <vector>

namespace quorvane {
namespace {

// Leaves WordErrors as PointTrial sets it up, so a test about words fills it in afterwards. The
// seed follows from the number: trial 7 gets 1007.
PointTrial Measured(int64_t trial, double recall, int32_t exact, int32_t truth, std::optional<int64_t> gap) {
    PointTrial t;
    t.Trial = trial;
    t.Seed = static_cast<uint32_t>(1000 + trial);
    t.Recall = recall;
    t.Exact = exact;
    t.TrueFragments = truth;
    t.CostGap = gap;
    return t;
}

// Sets the number alone: with no recall or cost gap filled in, the ranking takes the trial for one
// whose run stopped.
PointTrial Stopped(int64_t trial) {
    PointTrial t;
    t.Trial = trial;
    return t;
}

TEST(StudyTrialList, WorstFirstRanksStoppedThenRecallExactRateCostGapAndTrial) {
    const std::vector<PointTrial> trials = {
        Measured(0, 1.0, 4, 4, 0),             // all right
        Measured(1, 0.5, 2, 4, -10),           // half found
        Stopped(2),                            // nothing measured: worst of all
        Measured(3, 1.0, 2, 4, 0),             // all found, half exact
        Measured(4, 1.0, 3, 6, 50),            // the same exact rate, a larger gap
        Measured(5, 1.0, 3, 6, 50),            // alike with 4: the earlier first
        Measured(6, 1.0, 4, 4, std::nullopt),  // no gap measured: after those with one
    };
    std::vector<int64_t> order;
    for (const PointTrial& t : WorstFirst(trials)) order.push_back(t.Trial);
    // Exact counts compare as a rate: 3 of 6 ties with 2 of 4 at 0.5, so the gap of 50 puts trials
    // 4 and 5 ahead of 3. Comparing the bare counts would put 3 first with its 2.
    EXPECT_EQ(order, (std::vector<int64_t>{2, 1, 4, 5, 3, 0, 6}));
    // In a study that reads words, more word errors rank first, before the recall.
    std::vector<PointTrial> read = {Measured(0, 0.5, 1, 2, 0), Measured(1, 1.0, 2, 2, 0), Measured(2, 1.0, 2, 2, 0)};
    read[0].WordErrors = 0;
    read[1].WordErrors = 2;
    read[2].WordErrors = 1;
    order.clear();
    for (const PointTrial& t : WorstFirst(read)) order.push_back(t.Trial);
    // Trial 0 comes last in spite of its recall of 0.5, since 2 and 1 word errors outrank its 0.
    EXPECT_EQ(order, (std::vector<int64_t>{1, 2, 0}));
    EXPECT_TRUE(WhyFirst(read[1], &read[2]).contains(QStringLiteral("the most word errors, 2")));
}

TEST(StudyTrialList, TheFirstSaysWhichFigureSetItApart) {
    struct Case {
        const char* name;
        PointTrial first;
        std::optional<PointTrial> second;
        const char* says;
    };
    // In a pair, the figures that rank before the named one are equal, so they cannot decide:
    // "gap" has the same recall and 2 of 4 on both sides, then 90 against 10.
    const Case cases[] = {
        {"stopped", Stopped(3), Measured(1, 0.0, 0, 4, 0), "its run stopped"},
        {"alone", Measured(1, 0.5, 2, 4, 0), std::nullopt, "the only trial"},
        {"recall", Measured(1, 0.25, 1, 4, 0), Measured(2, 0.5, 2, 4, 0), "the lowest recall, 0.250"},
        {"exact", Measured(1, 1.0, 1, 4, 0), Measured(2, 1.0, 2, 4, 0), "the fewest exact, 1 of 4"},
        {"gap", Measured(1, 1.0, 2, 4, 90), Measured(2, 1.0, 2, 4, 10), "the largest cost gap, 90"},
        {"trial", Measured(1, 1.0, 2, 4, 9), Measured(2, 1.0, 2, 4, 9), "the earlier trial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.second) {
            EXPECT_TRUE(WorseTrial(c.first, *c.second)) << "the case's first ranks first";
        }
        // A null second stands for a point with a single trial, where there is nothing to compare
        // with.
        const QString why = WhyFirst(c.first, c.second ? &*c.second : nullptr);
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.says))) << why.toStdString();
    }
}

TEST(StudyTrialList, ARowsDoubleClickAsksForItsTrialAndTheWordColumnComesWithWords) {
    StudyTrialList list(nullptr);
    PointTrial read = Measured(7, 0.5, 1, 2, 3);
    read.WordErrors = 2;
    // Trial 6 goes in first although 7 is worse, so row 0 showing 7 proves that the list does the
    // sorting.
    list.ShowPoint(1, 40, true, {Measured(6, 1.0, 2, 2, 0), read}, true);
    list.show();
    ASSERT_EQ(list.Table()->columnCount(), 6);
    EXPECT_EQ(list.Table()->item(0, 0)->text(), QStringLiteral("7")) << "worst first";
    EXPECT_EQ(list.Table()->item(0, 2)->text(), QStringLiteral("0.500"));
    EXPECT_EQ(list.Table()->item(0, 3)->text(), QStringLiteral("1 of 2"));
    EXPECT_EQ(list.Table()->item(0, 5)->text(), QStringLiteral("2"));
    EXPECT_EQ(list.Chosen(), 7) << "the first row is chosen at the start";
    std::vector<qint64> asked;
    QObject::connect(&list, &StudyTrialList::ReplayAsked, [&](qint64 trial) { asked.push_back(trial); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // A double click as the toolkit delivers it: the first press and release, then the double click.
    const QPoint second = list.Table()->visualItemRect(list.Table()->item(1, 3)).center();
    QTest::mouseClick(list.Table()->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_TRUE(asked.empty()) << "a single click only chooses";
    QTest::mouseDClick(list.Table()->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    list.Table()->selectRow(0);
    list.ReplayButton()->click();
    EXPECT_EQ(asked, (std::vector<qint64>{6, 7}));
    // Shown again with one more trial, the chosen row stays the chosen trial's; a cancel is said.
    list.Table()->selectRow(1);
    // Trial 8 stopped and takes row 0, which pushes 6 from row 1 to row 2; the choice must follow
    // the trial and not the row.
    list.ShowPoint(1, 40, true, {Measured(6, 1.0, 2, 2, 0), read, Stopped(8)}, true);
    EXPECT_EQ(list.Chosen(), 6);
    list.Replayed(6, false, {});
    EXPECT_TRUE(list.ShownText().contains(QStringLiteral("Double-click"))) << "nothing on show yet";
}

TEST(StudyTrialList, APointOfManyTrialsListsItsWorstAndSaysSo) {
    std::vector<PointTrial> trials;
    for (int64_t j = 0; j < 2500; ++j) trials.push_back(Measured(j, (j % 100) / 100.0, 1, 2, 0));
    StudyTrialList list(nullptr);
    list.ShowPoint(0, 10, false, trials, false);
    ASSERT_EQ(list.Table()->rowCount(), static_cast<int>(StudyTrialList::kMostRows));
    // Only the table is cut to kMostRows; Trials still holds the whole point.
    EXPECT_EQ(list.Trials().size(), 2500u);
    EXPECT_TRUE(list.About().contains(QStringLiteral("2500 trials"))) << list.About().toStdString();
    EXPECT_TRUE(list.About().contains(QStringLiteral("The worst 1000 are listed."))) << list.About().toStdString();
    // The last row listed is the 1000th worst: recall 0.39 (25 trials each of 0.00 .. 0.99).
    EXPECT_EQ(list.Table()->item(999, 2)->text(), QStringLiteral("0.390"));
}

}  // namespace
}  // namespace quorvane
