/*
 * Tests the choice of fragment variants (gains, stretches and a fragment cost) from the dialog
 * through to a finished run. ChooseVariants fills in the dialog and collects its refusals, and an
 * accepted choice lands in the frame's Model, which Create then uses. One test repeats the
 * window's run through the command line code with the same seed and compares the results. Another
 * saves a run, clears the choice, opens the file and expects Create to make the same run again.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "run/presets.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "ui/dialog_templates.h"
#include "ui/run_commands.h"
#include "ui/variants_dialog.h"

namespace quorvane {
namespace {

// The positions in use start at index 1, so element 0 is skipped: with FragCount 3 this copies
// Pos[1], Pos[2] and Pos[3]. Pos must hold at least FragCount + 1 elements.
std::vector<int32_t> Positions(const SeriesSignal& s) {
    return std::vector<int32_t>(s.Pos.begin() + 1, s.Pos.begin() + 1 + s.FragCount);
}

class VariantsTest : public testing::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The program's generator is shared between tests; a fixed seed makes the runs of a test
        // independent of those made before it.
        ProgramRandom().Seed(777);
    }

    /**
     * Opens File > Variants..., types the three fields, presses OK, and answers every refusal with
     * OK; after the first refusal (if any) Cancel closes the dialog. The texts of the refusals.
     */
    std::vector<std::string> ChooseVariants(const QString& gains, const QString& stretches, const QString& cost) {
        std::vector<std::string> refusals;
        bool typed = false;
        // The handler tells by type which window is on top. A message box is a refusal and is
        // recorded; the dialog itself is filled in the first time it is seen. An empty result
        // therefore means that the entries were accepted.
        testing::DriveModal([&] { frame->VariantsCommand()->trigger(); },
                            [&](QWidget* modal) {
                                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                                    refusals.push_back(box->text().toStdString());
                                    box->accept();
                                } else if (auto* dialog = qobject_cast<VariantsDialog*>(modal)) {
                                    // Seeing the dialog again after it was filled in means the
                                    // entry was refused and it stayed open, so it is cancelled;
                                    // otherwise the same entry would be refused without end.
                                    if (typed) {
                                        dialog->reject();
                                        return;
                                    }
                                    typed = true;
                                    dialog->GainsField()->setText(gains);
                                    dialog->StretchesField()->setText(stretches);
                                    dialog->CostField()->setText(cost);
                                    dialog->accept();
                                }
                            });
        return refusals;
    }

    // Runs the tool inside the test process, with "-" making it read its input from the stream. A
    // nonzero exit code is recorded but does not stop the function; output that is not JSON then
    // makes parse throw, which fails the test as well.
    static nlohmann::json CliRun(const nlohmann::json& input) {
        std::istringstream in(input.dump());
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli({"run", "-"}, in, out, err), 0) << err.str();
        return nlohmann::json::parse(out.str());
    }
};

TEST_F(VariantsTest, BadEntriesAreRefusedByFieldAndChangeNothing) {
    struct Case {
        const char* gains;
        const char* stretches;
        const char* cost;
        // The start of the expected refusal, or nullptr when the entry must be accepted.
        const char* refusal;
    };
    // The rows sit on the edges of what is accepted: 1e999 is beyond the range of a double,
    // 2147483648 is one more than the largest 32-bit integer, and a comma separates two gains
    // instead of marking a decimal.
    const Case cases[] = {
        {"", "1", "0", "Gains:"},
        {"0.5, x", "1", "0", "Gains:"},
        {"1,5", "1", "0", nullptr},  // two gains, 1 and 5
        {"1e999", "1", "0", "Gains:"},
        {"1", "0", "0", "Stretches:"},
        {"1", "-1", "0", "Stretches:"},
        {"1", "", "0", "Stretches:"},
        {"1", "1", "-1", "Fragment cost: Please enter an integer between 0 and 2147483647."},
        {"1", "1", "2147483648", "Fragment cost: Please enter an integer between 0 and 2147483647."},
        {"1", "1", "1.5", "Fragment cost: Please enter an integer between 0 and 2147483647."},
        // The standard letters cannot be stretched to more samples than a variant may hold.
        {"1", "100000", "0", "These variants cannot be used with the letters in use:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gains) + " | " + c.stretches + " | " + c.cost);
        // Back to the defaults before each row, because the accepted "1,5" changes the model and
        // the comparison below expects an untouched one.
        frame->State().Model = {};
        const std::vector<std::string> refusals = ChooseVariants(c.gains, c.stretches, c.cost);
        if (c.refusal == nullptr) {
            EXPECT_TRUE(refusals.empty());
            continue;
        }
        ASSERT_EQ(refusals.size(), 1u);
        // rfind with position 0 can match only at the very start, so this tests for a prefix: the
        // refusal must open with the name of the field at fault.
        EXPECT_EQ(refusals[0].rfind(c.refusal, 0), 0u) << refusals[0];
        EXPECT_EQ(frame->State().Model, SignalModel{}) << "a refused entry keeps the choice as it was";
        EXPECT_FALSE(frame->VariantsCommand()->isChecked());
    }
}

// Makes one run through the window and the same run through the command line code, then compares
// samples, positions and cost. Noise is 0, so the division can also be held against the positions
// the generator really used.
TEST_F(VariantsTest, TheChoiceIsShownAndCreateRendersAndDividesWithItAsTheCommandLineToolDoes) {
    ASSERT_TRUE(ChooseVariants(QStringLiteral("0.5 2"), QStringLiteral("1"), QStringLiteral("50")).empty());
    EXPECT_EQ(frame->State().Model.Variants.Gains, (std::vector<double>{0.5, 2}));
    EXPECT_EQ(frame->State().Model.FragmentCost, 50);
    EXPECT_TRUE(frame->VariantsCommand()->isChecked());
    EXPECT_EQ(frame->VariantsCommand()->statusTip().toStdString(), "gains 0.5, 2; fragment cost 50");

    TypeWord({3, 11, 7});
    const ControlMap& c = Panel().Controls();
    c.SetText(kIdParams, QString::fromUtf8(kPreset600));
    c.SetText(kIdNoise, QStringLiteral("0"));
    QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdUnknown)), Qt::LeftButton);
    const std::vector<std::string> messages = testing::MessagesDuring(
        [&] { QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdCreate)), Qt::LeftButton); });
    ASSERT_TRUE(messages.empty()) << messages.front();
    const std::shared_ptr<const CompletedRun> run = frame->ShownRun();
    ASSERT_NE(run, nullptr);
    EXPECT_FALSE(run->Task.Alphabet->Variants.empty()) << "the run's letters took the variants";
    // The variants must go into the run's own alphabet; if they reached the shared one, later runs
    // would keep them after the choice is cleared.
    EXPECT_TRUE(Task().Alphabet->Variants.empty()) << "the program's letters keep their shapes";

    const nlohmann::json out = CliRun({{"params", kPreset600},
                                       {"pattern", {3, 11, 7}},
                                       {"noise", 0},
                                       {"known", false},
                                       {"seed", *run->Seed},
                                       {"variants", {{"gains", {0.5, 2}}}},
                                       {"fragment_cost", 50}});
    ASSERT_EQ(out["status"], "Completed");
    EXPECT_EQ(out["observable"].get<std::vector<int32_t>>(), run->Task.Observable.Samples);
    EXPECT_EQ(out["estimation"]["positions"].get<std::vector<int32_t>>(), Positions(run->Task.Estimation));
    EXPECT_EQ(out["estimation"]["cost"].get<int64_t>(), *run->Cost);
    EXPECT_EQ(out["estimation"]["positions"].get<std::vector<int32_t>>(), out["positions"].get<std::vector<int32_t>>())
        << "at noise 0 the gains the generator drew are all tried, so every fragment is found";

    // Back to the defaults: unchecked, and runs are as without variants.
    ASSERT_TRUE(ChooseVariants(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")).empty());
    // Typing 1, 1 and 0 has to give a model equal to a default one, not merely one that behaves
    // alike, since the comparison is on the whole value.
    EXPECT_EQ(frame->State().Model, SignalModel{});
    EXPECT_FALSE(frame->VariantsCommand()->isChecked());
}

// A saved run with variants opens with its choice put back, so Create makes the same run again.
TEST_F(VariantsTest, AnOpenedExperimentPutsItsVariantsBackAndCreateRepeatsIt) {
    ASSERT_TRUE(ChooseVariants(QStringLiteral("0.5 2"), QStringLiteral("1"), QStringLiteral("50")).empty());
    TypeWord({3, 11});
    const ControlMap& c = Panel().Controls();
    c.SetText(kIdParams, QString::fromUtf8(kPreset600));
    c.SetText(kIdNoise, QStringLiteral("20"));
    QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdUnknown)), Qt::LeftButton);
    // An ASSERT inside a lambda leaves only the lambda. The calls are therefore wrapped in
    // ASSERT_NO_FATAL_FAILURE, which ends the test when creating the run failed.
    const auto create = [&] {
        const std::vector<std::string> messages = testing::MessagesDuring(
            [&] { QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdCreate)), Qt::LeftButton); });
        ASSERT_TRUE(messages.empty()) << messages.front();
    };
    ASSERT_NO_FATAL_FAILURE(create());
    // Holding the pointer keeps the first run alive for the comparison after the second has taken
    // its place in the window.
    const std::shared_ptr<const CompletedRun> saved = frame->ShownRun();
    QTemporaryDir dir;
    const QString path = dir.filePath("variants.json");
    ASSERT_EQ(frame->Commands()->Experiments().SaveExperiment(path), QString());

    // The choice is cleared before opening, so the gains and the cost checked next can come only
    // from the file.
    ASSERT_TRUE(ChooseVariants(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")).empty());
    ASSERT_EQ(frame->Commands()->Experiments().OpenExperiment(path), QString());
    EXPECT_EQ(frame->State().Model.Variants.Gains, (std::vector<double>{0.5, 2}));
    EXPECT_EQ(frame->State().Model.FragmentCost, 50);
    ASSERT_NO_FATAL_FAILURE(create());
    const std::shared_ptr<const CompletedRun> again = frame->ShownRun();
    // A different object shows that Create made a new run and that the opened one is not being
    // compared with itself.
    ASSERT_NE(again, saved);
    // With noise at 20 the samples agree only if the random draws were repeated too, not just the
    // settings.
    EXPECT_EQ(again->Task.Observable.Samples, saved->Task.Observable.Samples);
    EXPECT_EQ(Positions(again->Task.Estimation), Positions(saved->Task.Estimation));
    EXPECT_EQ(again->Cost, saved->Cost);
}

}  // namespace
}  // namespace quorvane
