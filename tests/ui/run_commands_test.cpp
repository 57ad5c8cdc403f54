/*
 * Works the main window's commands as a user would and checks what they leave in the window and on
 * disk. A test types a pattern, lets Create fill in the panel and press its button, and takes the
 * outcome from the frame's ShownRun. That pointer also serves as identity: a new object means a
 * new run, the same one means nothing was replaced. File commands return an empty string on
 * success or cancel and otherwise the reason. A finished run leaves the panel in its results view,
 * which "Set Pattern" leaves again before another pattern is typed.
 */
#include "ui/run_commands.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli.h"
#include "run/presets.h"
#include "study/study_request.h"
#include "tests/support/bounds_driver.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "ui/dialog_templates.h"
#include "ui/paint/summary_picture.h"
#include "ui/seed_dialog.h"
#include "ui/sequence_preview_dialog.h"
#include "ui/study_window.h"

namespace quorvane {
namespace {

class RunCommandsTest : public testing::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Seeded after the window is up, so the first run of each test starts from 777 and the
        // tests can expect that number in the run and in its summary.
        ProgramRandom().Seed(777);
    }

    // Fills in the settings and presses the buttons with real clicks, so the panel's own handlers
    // run. The pattern has to be typed beforehand. An ASSERT in here returns only from this
    // function, which is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE: without it they
    // would go on with no run.
    void Create(const char* params, int noise, bool known) {
        const ControlMap& c = Panel().Controls();
        c.SetText(kIdParams, QString::fromUtf8(params));
        c.SetText(kIdNoise, QString::number(noise));
        QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(known ? kIdKnown : kIdUnknown)), Qt::LeftButton);
        const std::vector<std::string> messages = testing::MessagesDuring(
            [&] { QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdCreate)), Qt::LeftButton); });
        ASSERT_TRUE(messages.empty()) << messages.front();
        ASSERT_NE(frame->ShownRun(), nullptr);
    }

    /** Presses "Create" as it stands; the messages it showed. */
    std::vector<std::string> PressCreate() {
        return testing::MessagesDuring([&] {
            QTest::mouseClick(qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdCreate)), Qt::LeftButton);
        });
    }

    // "Set Pattern" is visible only in the results view, so in the pattern view this does nothing
    // and may be called at any time.
    void LeaveResults() {
        if (!Panel().Controls().Get(kIdSetPattern)->isVisible()) return;
        QTest::mouseClick(qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdSetPattern)), Qt::LeftButton);
    }

    // Runs the command line tool inside the test process: "-" makes it read the request from its
    // input stream, here the JSON text, and the answer is parsed from its output. The check is an
    // EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
    static nlohmann::json CliRun(const nlohmann::json& input) {
        std::istringstream in(input.dump());
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli({"run", "-"}, in, out, err), 0) << err.str();
        return nlohmann::json::parse(out.str());
    }
};

// The signal's positions count from 1, so entry 0 is skipped: with a FragCount of 3 the result
// holds Pos[1], Pos[2] and Pos[3]. The tool's JSON lists can then be compared with it directly.
std::vector<int32_t> Positions(const SeriesSignal& s) {
    return std::vector<int32_t>(s.Pos.begin() + 1, s.Pos.begin() + 1 + s.FragCount);
}

TEST_F(RunCommandsTest, TheWindowsSeedRepeatsTheRunHereAndInTheCommandLineTool) {
    TypeWord({3, 11, 7});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 30, true));
    const std::shared_ptr<const CompletedRun> first = frame->ShownRun();
    ASSERT_TRUE(first->Seed.has_value());
    EXPECT_EQ(*first->Seed, 777u) << "the seed is the generator's state as the run began";

    // The tool gets the same five inputs the window had, with the seed taken from the finished
    // run. Every sequence, the positions and the cost must agree, so a change in the order in
    // which either side draws its random numbers shows up here.
    const nlohmann::json out = CliRun(
        {{"params", kPreset600}, {"pattern", {3, 11, 7}}, {"noise", 30}, {"known", true}, {"seed", *first->Seed}});
    ASSERT_EQ(out["status"], "Completed");
    // A reference into the run, valid to the end of the test because `first` shares ownership of
    // it even after another run is shown.
    const SeriesTask& t = first->Task;
    EXPECT_EQ(out["unobservable"].get<std::vector<int32_t>>(), t.Unobservable.Samples);
    EXPECT_EQ(out["observable"].get<std::vector<int32_t>>(), t.Observable.Samples);
    EXPECT_EQ(out["noise"].get<std::vector<int32_t>>(), t.Noise.Samples);
    EXPECT_EQ(out["positions"].get<std::vector<int32_t>>(), Positions(t.Unobservable));
    EXPECT_EQ(out["estimation"]["positions"].get<std::vector<int32_t>>(), Positions(t.Estimation));
    EXPECT_EQ(out["estimation"]["cost"].get<int64_t>(), *first->Cost);

    // Run with Seed, then Create again from the results view: the same run, bit for bit.
    frame->Commands()->SetNextSeed(*first->Seed);
    // Back to the pattern view; the pattern typed at the start is used again, and the seed set
    // above waits for the next Create.
    testing::MessagesDuring([&] {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdSetPattern)), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 30, true));
    const std::shared_ptr<const CompletedRun> again = frame->ShownRun();
    // A different object proves that a second run was made; otherwise the comparisons below would
    // hold trivially for the first one.
    ASSERT_NE(again, first);
    EXPECT_EQ(again->Seed, first->Seed);
    EXPECT_EQ(again->Task.Observable.Samples, t.Observable.Samples);
    EXPECT_EQ(Positions(again->Task.Estimation), Positions(t.Estimation));
}

TEST_F(RunCommandsTest, TheSeedFieldTakesExactlyTheThirtyTwoBitRange) {
    struct Case {
        const char* text;
        bool accepted;
        uint32_t seed;
    };
    // The edges of the range are 0 and 2^32 - 1 = 4294967295, the latter with spaces around it,
    // which are allowed. One more, a sign, a trailing letter and an empty field are refused; the
    // seed in those rows is not compared.
    const Case cases[] = {{"0", true, 0},           {" 4294967295 ", true, 4294967295u},
                          {"4294967296", false, 0}, {"-1", false, 0},
                          {"12x", false, 0},        {"", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SeedDialog dialog(5, frame);
        std::vector<std::string> messages;
        // exec() blocks, so the dialog is worked from the callback, which gets whichever modal
        // window is open. For "4294967296" it first sees the dialog, sets the text and accepts;
        // the refusal opens a message box, whose text is kept before it is closed. The dialog is
        // then rejected, as it would otherwise stay open and be filled in with the same text
        // again.
        testing::DriveModal([&] { dialog.exec(); },
                            [&](QWidget* modal) {
                                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                                    messages.push_back(box->text().toStdString());
                                    box->accept();
                                    dialog.reject();
                                } else if (modal == &dialog) {
                                    dialog.Field()->setText(QString::fromUtf8(c.text));
                                    dialog.accept();
                                }
                            });
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.Seed(), c.seed);
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{"Please enter an integer between 0 and 4294967295."});
        }
    }
}

TEST_F(RunCommandsTest, TheSummaryNamesTheSeedTheNoiseAndTheCounts) {
    TypeWord({2, 5});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset200, 12, false));
    const std::shared_ptr<const CompletedRun> run = frame->ShownRun();
    const std::vector<std::string> lines = RunFactLines(*run);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Seed = 777");
    EXPECT_EQ(lines[1], "Noise = 12, UnKNOWN");
    // The true count comes from the unobservable signal and the estimated one from the estimation.
    // With an unknown number of fragments the two may differ, so both are read from the run and
    // not written out as numbers.
    EXPECT_EQ(lines[2], "Fragments: true " + std::to_string(run->Task.Unobservable.FragCount) + ", estimated " +
                            std::to_string(run->Task.Estimation.FragCount));
}

// Share of pixels in rows [top, bottom) that are not white.
double InkIn(const QImage& image, int top, int bottom) {
    int64_t ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Compares the whole pixel, alpha included, with opaque white, so a transparent pixel
            // would count as ink as well.
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
        }
    }
    // The rows must not be empty, as their number is the divisor.
    return static_cast<double>(ink) / (static_cast<double>(bottom - top) * image.width());
}

TEST_F(RunCommandsTest, SavePictureWritesAPngOfTheChosenSizeWithTheThreeBands) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.png"));
    // Without a run the command has to answer with a reason and not with the empty string that
    // stands for success.
    EXPECT_FALSE(frame->Commands()->Exports().SavePicture(path, PictureContent::Results, {400, 300}).isEmpty())
        << "nothing to save before a run";
    TypeWord({4, 9});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 5, false));
    for (const auto& [content, size] : {std::pair{PictureContent::Results, QSize(400, 300)},
                                        std::pair{PictureContent::ResultsAndSummary, QSize(1000, 500)}}) {
        ASSERT_EQ(frame->Commands()->Exports().SavePicture(path, content, size), QString());
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), size);
        const int third = size.height() / 3;
        for (int band = 0; band < 3; ++band) {
            // Five rows at each edge of a band are skipped, so something drawn along the border
            // cannot stand in for its content. At 400 x 300 a band is 100 rows, 90 of them are
            // looked at, and more than 36 of those 36000 pixels must be inked.
            EXPECT_GT(InkIn(image, band * third + 5, (band + 1) * third - 5), 0.001) << "band " << band;
        }
    }
    // Both sizes were saved to the same path, so exactly one file may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("run.png")})
        << "no temporary file is left behind";
    EXPECT_FALSE(frame->Commands()
                     ->Exports()
                     .SavePicture(dir.filePath("no/such/folder/x.png"), PictureContent::Results, {100, 100})
                     .isEmpty());
}

std::string ReadFile(const QString& path) {
    QFile file(path);
    // An EXPECT because the function returns a value; a file that does not open fails the test and
    // reads as empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

void WriteFile(const QString& path, const std::string& text) {
    // The file is closed, and with that written out, when `file` goes out of scope, so a command
    // can open it as soon as this returns.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// One column under a header line, the plain form that Open Sequence reads back: {4, 7} becomes
// "sample", "4" and "7" on three lines.
std::string SamplesText(const std::vector<int32_t>& samples) {
    std::string text = "sample\n";
    for (int32_t v : samples) text += std::to_string(v) + "\n";
    return text;
}

TEST_F(RunCommandsTest, AnExperimentSavedOpenedAndSavedAgainIsTheSameFile) {
    QTemporaryDir dir;
    const QString first = dir.filePath("first.json"), second = dir.filePath("second.json");
    TypeWord({6, 1});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset1200, 40, true));
    const std::shared_ptr<const CompletedRun> saved = frame->ShownRun();
    ASSERT_EQ(frame->Commands()->Experiments().SaveExperiment(first), QString());

    // Change everything the experiment puts back, then open it.
    Panel().PutBackSettings(3, kPreset200, false);
    ASSERT_EQ(frame->Commands()->Experiments().OpenExperiment(first), QString());
    const std::shared_ptr<const CompletedRun> opened = frame->ShownRun();
    ASSERT_NE(opened, saved);
    EXPECT_EQ(opened->Task.Estimation.Samples, saved->Task.Estimation.Samples);
    // The name of the file without its folder.
    EXPECT_EQ(opened->Source, "first.json");
    EXPECT_EQ(Panel().Controls().Text(kIdNoise), "40");
    EXPECT_EQ(Panel().Controls().Text(kIdParams), "1200 (Standard)");
    EXPECT_TRUE(Panel().Controls().IsChecked(kIdKnown));
    EXPECT_TRUE(frame->GetResultsPane()->isVisible());

    ASSERT_EQ(frame->Commands()->Experiments().SaveExperiment(second), QString());
    // Compared byte for byte. The opened run carries a Source and the saved one was generated
    // here, yet both must write the same text, so nothing about where a run came from may reach
    // the file.
    EXPECT_EQ(ReadFile(second), ReadFile(first));
}

TEST_F(RunCommandsTest, FilesThatCannotBeOpenedSayWhyAndChangeNothing) {
    QTemporaryDir dir;
    TypeWord({2, 8});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 10, false));
    const std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
    const QString samples = dir.filePath("samples.txt");
    WriteFile(samples, SamplesText(shown->Task.Observable.Samples));
    struct Case {
        const char* name;
        std::string text;
        bool experiment;
        const char* starts;
    };
    // Each row spoils one thing: no JSON at all, a foreign alphabet, a word among numbers, a
    // number beyond 32 bits, too few samples, no samples. Only the start of the message is
    // compared, so the rest of the wording may change freely.
    const Case cases[] = {
        {"words.json", "hello", true, "This file is not a quorvane experiment"},
        {"other.json", R"({"format":"quorvane experiment","version":1,"alphabet":[[1]]})", true,
         "This experiment comes from a different alphabet"},
        {"letters.txt", "1\n2\nthree\n", false, "Line 3: \"three\" is not a whole number."},
        {"wide.csv", "1,2,9999999999\n", false, "Line 1, column 3: \"9999999999\" is beyond the 32-bit range"},
        {"short.txt", "1\n2\n3\n", false, "short.txt holds 3 samples, too few to divide"},
        {"empty.txt", "", false, "The file holds no samples."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        WriteFile(path, c.text);
        // `experiment` chooses the command that opens the file. AcceptingBounds runs the call it
        // is given and hands back what that returned, so the problem text arrives the same way
        // from both.
        const QString problem =
            c.experiment ? frame->Commands()->Experiments().OpenExperiment(path) : testing::AcceptingBounds([&] {
                return frame->Commands()->Sequences().OpenSequence(path, {}, false, 0);
            });
        EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.starts))) << problem.toStdString();
        // The same pointer, not just an equal run: a failed open must not touch what is shown.
        EXPECT_EQ(frame->ShownRun(), shown);
    }
    EXPECT_TRUE(
        frame->Commands()->Experiments().OpenExperiment(dir.filePath("missing.json")).startsWith("Cannot open"));
    // Here the samples are good and the truth file is missing, which has to stop the whole command
    // before anything is replaced.
    EXPECT_TRUE(testing::AcceptingBounds([&] {
                    return frame->Commands()->Sequences().OpenSequence(samples, dir.filePath("missing.csv"), false, 0);
                }).startsWith("Cannot open"));
    EXPECT_EQ(frame->ShownRun(), shown);
    // A device tells no size and never ends: it is read up to the budget's bound and refused.
    ::setenv("QUORVANE_MEMORY_BUDGET_MIB", "64", 1);
    // The budget is set for the whole process and taken back below, or later tests would run under
    // it. The checks in between are EXPECTs, so that line is reached even when one of them fails.
    EXPECT_EQ(testing::AcceptingBounds([&] {
                  return frame->Commands()->Sequences().OpenSequence("/dev/zero", {}, false, 0);
              }).toStdString(),
              "zero is too large: at most 64 MB can be read.");
    EXPECT_EQ(frame->Commands()->Experiments().OpenExperiment("/dev/zero").toStdString(),
              "zero is too large: at most 64 MB can be read.");
    ::unsetenv("QUORVANE_MEMORY_BUDGET_MIB");
    EXPECT_EQ(frame->ShownRun(), shown);
}

TEST_F(RunCommandsTest, OpenSequenceDividesAFileAsTheRunThatWroteIt) {
    QTemporaryDir dir;
    TypeWord({5, 9, 13});
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known ? "KNOWN" : "UnKNOWN");
        // The second pass starts in the results view the first one ended in, and has to leave it
        // before Create is pressed with the other setting.
        if (frame->ShownRun()) {
            testing::MessagesDuring([&] {
                QTest::mouseClick(qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdSetPattern)),
                                  Qt::LeftButton);
            });
        }
        ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 25, known));
        const std::shared_ptr<const CompletedRun> run = frame->ShownRun();
        const QString samples = dir.filePath("samples.csv"), truth = dir.filePath("truth.csv");
        WriteFile(samples, SamplesText(run->Task.Observable.Samples));

        // The file holds nothing but the observable samples. The pattern is still the typed one,
        // and the fragment count is handed over for the KNOWN case. Equal positions, end and cost
        // then show that dividing a file gives what the run itself estimated, with no help from
        // the generated truth.
        ASSERT_EQ(testing::AcceptingBounds([&] {
                      return frame->Commands()->Sequences().OpenSequence(samples, {}, known, run->Task.FragNum);
                  }),
                  QString());
        const std::shared_ptr<const CompletedRun> divided = frame->ShownRun();
        // No truth file was named, so there is nothing to measure against and the metrics stay
        // unset, which the summary line below puts into words.
        EXPECT_FALSE(divided->HasTruth);
        EXPECT_FALSE(divided->Metrics.has_value());
        EXPECT_EQ(Positions(divided->Task.Estimation), Positions(run->Task.Estimation));
        EXPECT_EQ(divided->Task.Estimation.SeriesEnd, run->Task.Estimation.SeriesEnd);
        EXPECT_EQ(divided->Cost, run->Cost);
        const std::vector<std::string> lines = RunFactLines(*divided);
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "Fragments: estimated " + std::to_string(run->Task.Estimation.FragCount) + ", no truth"),
                  lines.end());

        // The estimation of the sequence alone exported as the truth: everything found, nothing to gain.
        ASSERT_EQ(frame->Commands()->Exports().ExportEstimation(truth), QString());
        // The shown estimation, just written to `truth`, now goes in as the truth for the same
        // samples. Dividing them again gives the same answer, so it has to count as recovered with
        // a cost gap of exactly 0.
        ASSERT_EQ(testing::AcceptingBounds([&] {
                      return frame->Commands()->Sequences().OpenSequence(samples, truth, known, run->Task.FragNum);
                  }),
                  QString());
        ASSERT_TRUE(frame->ShownRun()->Metrics.has_value());
        EXPECT_TRUE(frame->ShownRun()->Metrics->Recovered);
        EXPECT_EQ(frame->ShownRun()->Metrics->CostGap, 0);
    }
}

/**
 * Writes four hundred thousand samples and gives the task bounds of the user's own that fit them:
 * long enough for Open Sequence to be caught working.
 */
QString WriteLongSequence(const QTemporaryDir& dir) {
    SeriesTask& task = Task();
    // The numbers hang together: BMid + TMax = 399845 + 135 = 399980 = BMax, which is 20 short of
    // the 400000 samples written below. Another number of samples needs BMid and BMax moved with
    // it.
    task.AMid = 115, task.BMid = 399845, task.BMax = 399980, task.TMin = 40, task.TMax = 135;
    const QString samples = dir.filePath("long.txt");
    std::string text = "sample\n";
    for (int i = 0; i < 400000; ++i) text += std::to_string(i % 97) + "\n";
    WriteFile(samples, text);
    return samples;
}

TEST_F(RunCommandsTest, OpenSequenceWorksOffTheWindowsThreadAndACancelChangesNothing) {
    QTemporaryDir dir;
    TypeWord({3, 8});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset200, 10, false));
    const std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
    const QString samples = WriteLongSequence(dir);
    // Taken after WriteLongSequence, which changes the task's bounds itself; what must survive the
    // cancel is the state just before the open.
    const TaskGeometry geometry = TaskGeometry::Of(Task());

    bool cancelled = false, inputsDisabled = false;
    QTimer watch;
    // The division itself is quick now; reading the file keeps the worker busy long enough to be
    // caught. The dialog's Cancel button asks for the same CancelWork (the run job's tests press it).
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Fires every 10 ms but acts once, the first time the commands are busy. The inputs are
        // looked at before the cancel, since afterwards they are enabled again.
        if (cancelled || !frame->Commands()->Busy()) return;
        inputsDisabled = !Panel().isEnabled() && !frame->menuBar()->isEnabled();
        cancelled = true;
        frame->Commands()->CancelWork();
    });
    watch.start(10);
    // The call returns only when the work has ended, but the window's events are still handled
    // meanwhile, which is what lets the timer above reach CancelWork.
    const QString problem =
        testing::AcceptingBounds([&] { return frame->Commands()->Sequences().OpenSequence(samples, {}, false, 0); });
    watch.stop();
    // An empty answer alone would not tell a cancel from a success, so the test first makes sure
    // that the cancel took place, and then that the shown run is still the old one.
    ASSERT_TRUE(cancelled) << "the file was read and divided before the window saw it working: "
                           << problem.toStdString();
    EXPECT_TRUE(inputsDisabled) << "the window's inputs are disabled while the file is divided";
    EXPECT_EQ(problem, QString()) << "a cancel says nothing";
    EXPECT_FALSE(frame->Commands()->Busy());
    EXPECT_EQ(frame->ShownRun(), shown);
    EXPECT_TRUE(frame->GetResultsPane()->isVisible());
    EXPECT_TRUE(Panel().isEnabled());
    EXPECT_TRUE(frame->menuBar()->isEnabled());
    EXPECT_EQ(TaskGeometry::Of(Task()), geometry);
    EXPECT_EQ(Panel().Controls().Text(kIdNoise), "10");
}

TEST_F(RunCommandsTest, ClosingTheWindowWhileASequenceIsDividedCancelsAndThenCloses) {
    QTemporaryDir dir;
    TypeWord({3, 8});
    const QString samples = WriteLongSequence(dir);
    // Becomes null by itself when the window is deleted, so it can be asked after `frame` no
    // longer points to anything.
    QPointer<MainWindow> watch(frame);
    bool refused = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Closing is asked for once, while the work runs, and close() returns false because the
        // window refuses. It is not asked again: the window has to remember the request and go by
        // itself when the work has stopped.
        if (!refused && frame->Commands()->Busy()) refused = !frame->close();
    });
    closer.start(10);
    EXPECT_EQ(
        testing::AcceptingBounds([&] { return frame->Commands()->Sequences().OpenSequence(samples, {}, false, 0); }),
        QString());
    closer.stop();
    EXPECT_TRUE(refused) << "the window waits for the division to stop";
    // processEvents does not carry out deferred deletions by itself, so they are sent explicitly.
    // The loop gives the window up to fifty turns and ends as soon as it is gone.
    for (int i = 0; i < 50 && !watch.isNull(); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(watch.isNull());
    frame = nullptr;  // deleted on close
}

TEST_F(RunCommandsTest, SavePictureAsSvgHoldsTheThreeTitles) {
    QTemporaryDir dir;
    TypeWord({1, 21});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset200, 0, false));
    const QString path = dir.filePath("run.svg");
    ASSERT_EQ(frame->Commands()->Exports().SavePicture(path, PictureContent::ResultsAndSummary, {900, 500}), QString());
    const std::string svg = ReadFile(path);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    // Text is kept as text in the SVG, so the titles and the summary's seed line can be searched
    // for literally.
    for (const char* title : {"Unobservable Sequence", "Observable Sequence", "Estimation", "Seed = 777"}) {
        EXPECT_NE(svg.find(title), std::string::npos) << title;
    }
    EXPECT_NE(svg.find("font-size=\"12\""), std::string::npos);
    // A large picture's text grows with it, so it reads the same at its size.
    ASSERT_EQ(frame->Commands()->Exports().SavePicture(path, PictureContent::ResultsAndSummary, {2000, 1200}),
              QString());
    const std::string large = ReadFile(path);
    // The same path is written again, so this reads the large picture only: size 12 may no longer
    // occur in it and 20 must.
    EXPECT_EQ(large.find("font-size=\"12\""), std::string::npos);
    EXPECT_NE(large.find("font-size=\"20\""), std::string::npos);
}

TEST_F(RunCommandsTest, FileItemsThatNeedARunWaitForOne) {
    QMenu* file = frame->menuBar()->actions().front()->menu();
    // Finds an item by its full text, including the & of its shortcut letter and the dots. A
    // missing item is reported as a failure of its own, because the false returned for it would
    // otherwise pass as "disabled" in the first loop below.
    const auto enabled = [&](const char* text) {
        for (QAction* action : file->actions()) {
            if (action->text() == QString::fromUtf8(text)) return action->isEnabled();
        }
        ADD_FAILURE() << "no item " << text;
        return false;
    };
    const char* needRun[] = {"&Save Experiment...", "Save &Picture...", "Export &Estimation..."};
    const char* always[] = {"&Open Experiment...", "Open Se&quence...", "Run with S&eed...", "&Study..."};
    for (const char* text : needRun) EXPECT_FALSE(enabled(text)) << text;
    for (const char* text : always) EXPECT_TRUE(enabled(text)) << text;
    TypeWord({2, 6});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset200, 10, false));
    // Only the items that need a run are asked again; one finished run must enable all three.
    for (const char* text : needRun) EXPECT_TRUE(enabled(text)) << text;
}

TEST_F(RunCommandsTest, ATableOfTimeAndValueIsPreviewedAndDividedByItsValues) {
    QTemporaryDir dir;
    TypeWord({5, 9});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 20, false));
    const std::shared_ptr<const CompletedRun> run = frame->ShownRun();
    const std::vector<int32_t>& values = run->Task.Observable.Samples;
    const QString table = dir.filePath("table.csv"), plain = dir.filePath("plain.txt");
    std::string text = "time,value\n";
    // The first column is just the row number from 0, so dividing by the wrong column would give
    // other samples than `values`.
    for (std::size_t i = 0; i < values.size(); ++i) text += std::to_string(i) + "," + std::to_string(values[i]) + "\n";
    WriteFile(table, text);
    WriteFile(plain, SamplesText(values));

    SequencePreview preview;
    QString problem;
    ASSERT_TRUE(frame->Commands()->Sequences().PreviewSequence(table, preview, problem)) << problem.toStdString();
    const SequencePreviewDialog look(preview, QStringLiteral("table.csv"), frame);
    // N counts the rows of values without the header line.
    EXPECT_EQ(look.Facts(), QStringLiteral("Header: time,value; columns: 2; N = %1").arg(values.size()));
    EXPECT_TRUE(look.Lines()->toPlainText().startsWith(QStringLiteral("time,value\n0,")));
    // Columns count from 1, so 2 is the value column of this table, and the number can be passed
    // on to OpenSequence as it is.
    EXPECT_EQ(look.Column(), 2) << "the last column by default";

    ASSERT_EQ(
        testing::AcceptingBounds([&] { return frame->Commands()->Sequences().OpenSequence(plain, {}, false, 0); }),
        QString());
    const std::shared_ptr<const CompletedRun> fromPlain = frame->ShownRun();
    // The same samples from a plain file and from the chosen column must lead to the same
    // division.
    ASSERT_EQ(testing::AcceptingBounds(
                  [&] { return frame->Commands()->Sequences().OpenSequence(table, {}, false, 0, look.Column()); }),
              QString());
    EXPECT_EQ(frame->ShownRun()->Task.Observable.Samples, values);
    EXPECT_EQ(Positions(frame->ShownRun()->Task.Estimation), Positions(fromPlain->Task.Estimation));
    EXPECT_EQ(testing::AcceptingBounds([&] {
                  return frame->Commands()->Sequences().OpenSequence(table, {}, false, 0, 3);
              }).toStdString(),
              "Line 2: there is no column 3 (the line holds 2).");
}

// Items counts from 1 like the positions, so entry 0 is skipped and Count entries are taken.
std::vector<int32_t> PatternOf(const SeriesTask& task) {
    return std::vector<int32_t>(task.Pattern->Items.begin() + 1, task.Pattern->Items.begin() + 1 + task.Pattern->Count);
}

// The panel must be left in the results view with the shown run's pattern, settings and seed, or
// Create refuses ("Не выбран образец."), drops letters the user cannot see, or runs another pattern.
TEST_F(RunCommandsTest, AfterAnOpenOrAReplayCreateRepeatsTheRunShown) {
    QTemporaryDir dir;
    const QString experiment = dir.filePath("shown.json"), samples = dir.filePath("shown.csv");
    TypeWord({3, 11});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 30, true));
    // Kept for the sequence cases: the file of samples does not tell how many fragments it holds,
    // so the known count is passed along with it.
    const int32_t fragments = frame->ShownRun()->Task.FragNum;
    ASSERT_EQ(frame->Commands()->Experiments().SaveExperiment(experiment), QString());
    WriteFile(samples, SamplesText(frame->ShownRun()->Task.Observable.Samples));

    SeriesTask bounds;
    bounds.SetGeometry(600, kPresetTMin, kPresetTMax, kPresetFragLen);
    StudyRequest request;
    request.Params = kParamsAnother;
    // BMid is 7 less than the preset's, so these bounds match no plain 600 run. If a replay put
    // back only the preset, the comparison of the bounds at the end would fail.
    request.Geometry = SeriesParams{bounds.AMid, bounds.BMid - 7, bounds.BMax, bounds.TMin, bounds.TMax};
    request.Pattern = {4, 9, 2};
    request.Noise = {45};
    request.Counts = {false};
    request.Trials = 1;
    request.Seed = 99;
    StudyWindow* study = frame->Commands()->Studies().StartStudy(request, 1);
    ASSERT_NE(study, nullptr);
    // The study works in the background, and its trial can be replayed only when it has finished;
    // a minute is the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !study->Running(); }, 60000));

    enum class How { Experiment, Sequence, Replay };
    struct Case {
        const char* name;
        How how;
        bool fromResults;
    };
    const Case cases[] = {
        {"experiment, from the pattern view", How::Experiment, false},
        {"experiment, from the results view", How::Experiment, true},
        {"sequence, from the pattern view", How::Sequence, false},
        {"sequence, from the results view", How::Sequence, true},
        {"replay, from the pattern view", How::Replay, false},
        {"replay, from the results view", How::Replay, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Elsewhere first: another pattern (the sequence is divided with the typed one), other settings.
        LeaveResults();
        // Clears what the last case left, so that the single word expected later can only be the
        // pattern of the run shown.
        frame->EmptyDictionary();
        // A file of samples brings no pattern, so the sequence cases need the right one typed. The
        // others get a wrong one that the open or the replay has to replace.
        TypeWord(c.how == How::Sequence ? std::vector<int32_t>{3, 11} : std::vector<int32_t>{5, 7, 9});
        // Both ways set noise 60 and an unknown count, which differ from the run to come. From the
        // results view a whole run is made first; from the pattern view the fields are only filled
        // in.
        if (c.fromResults) {
            ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 60, false));
        } else {
            Panel().Controls().SetText(kIdNoise, QStringLiteral("60"));
            Panel().Controls().CheckRadioButton(kIdUnknown, kIdKnown, kIdUnknown);
        }
        switch (c.how) {
            case How::Experiment:
                ASSERT_EQ(frame->Commands()->Experiments().OpenExperiment(experiment), QString());
                break;
            case How::Sequence:
                ASSERT_EQ(testing::AcceptingBounds([&] {
                              return frame->Commands()->Sequences().OpenSequence(samples, {}, true, fragments);
                          }),
                          QString());
                break;
            case How::Replay:
                ASSERT_EQ(study->OpenTrial(0, false), QString());
                break;
        }
        const std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
        EXPECT_TRUE(frame->GetResultsPane()->isVisible());
        EXPECT_TRUE(Panel().Controls().Get(kIdSetPattern)->isVisible());
        EXPECT_FALSE(Panel().Controls().Get(kIdUnselectLast)->isVisible());
        // One word, and the right one: a word typed before and left in the dictionary would make
        // the next Create run something else than what is shown.
        EXPECT_EQ(Dictionary().Dict.WordCount, 1);
        EXPECT_EQ(Word(1), PatternOf(shown->Task));

        // Nothing is typed or set between the open and this press, so the new run can only use
        // what the command left in the panel.
        const std::vector<std::string> messages = PressCreate();
        ASSERT_TRUE(messages.empty()) << messages.front();
        const std::shared_ptr<const CompletedRun> again = frame->ShownRun();
        ASSERT_NE(again, shown);
        const SeriesTask& was = shown->Task;
        const SeriesTask& is = again->Task;
        EXPECT_EQ(PatternOf(is), PatternOf(was));
        EXPECT_EQ(again->KnownCount, shown->KnownCount);
        // All six bounds are compared at once, which also covers the replayed run with bounds of
        // its own.
        EXPECT_EQ(std::tie(is.N, is.TMin, is.TMax, is.AMid, is.BMid, is.BMax),
                  std::tie(was.N, was.TMin, was.TMax, was.AMid, was.BMid, was.BMax));
        // Create generates new samples, while the opened sequence came from a file, so for it only
        // the pattern, the count setting and the bounds can agree.
        if (c.how == How::Sequence) continue;
        // A generated run comes back bit for bit from its own seed.
        EXPECT_EQ(again->Seed, shown->Seed);
        EXPECT_EQ(is.NoiseLevel, was.NoiseLevel);
        EXPECT_EQ(is.Observable.Samples, was.Observable.Samples);
        EXPECT_EQ(Positions(is.Estimation), Positions(was.Estimation));
    }
}

}  // namespace
}  // namespace quorvane
