/*
 * Drives studies through the real main window, from the entry dialog to the saved rows and the
 * replay of a single trial. A study runs in the background after StartStudy returns, so the tests
 * wait on the event loop before they read results. What the window saves is compared with a run of
 * the engine alone, and a replayed trial with the figures its row holds, which works because seeds
 * are derived from the base seed and the trial number. The last tests act from inside a running
 * replay, to check which windows survive it.
 */
#include "ui/study_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/division_bytes.h"
#include "formats/study_csv.h"
#include "formats/study_document.h"
#include "run/memory_price.h"
#include "run/presets.h"
#include "study/study_runner.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "ui/run_commands.h"
#include "ui/study_dialog.h"
#include "ui/study_trial_list.h"

namespace quorvane {
namespace {

// Only a guard so that a broken study fails the test instead of hanging it.
constexpr int kDeadlineMs = 60000;

// Trial numbers run on through the noise levels: with four trials a level, 0 to 3 belong to noise
// 0, 4 to 7 to noise 15 and 8 to 11 to noise 40. Each trial gives one row per count, known and
// unknown. The fixed seed makes two runs of this request comparable.
StudyRequest SmallStudy() {
    StudyRequest request;
    request.Params = kPreset200;
    request.Pattern = {2, 5};
    request.Noise = {0, 15, 40};
    request.Counts = {true, false};
    request.Trials = 4;
    request.Tolerance = 10;
    request.Seed = 4242;
    return request;
}

// Opened without text mode, so comparing two files also compares their line endings. A file that
// does not open fails the test but does not end it.
std::string ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// A newline at the end of the text adds no empty last entry, so the size is the header plus the
// number of rows.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits at every comma, with no regard for quotes. A value left out between two commas comes back
// as an empty string, which keeps the later columns at their header's index.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

/** The study's rows and summary as the engine gives them on one thread, with no window. */
struct EngineStudy {
    // Begins with the header line, so it can be compared with a whole saved file.
    std::string Csv;
    std::string Summary;
};

// Gives the reference result. Each trial goes both to the aggregator and to the CSV text in the
// order RunStudy hands it over, so the text also fixes the order of rows that a run on more
// threads has to reproduce.
EngineStudy RunAlone(const StudyRequest& request) {
    EngineStudy out{StudyCsvHeader(request), {}};
    StudyAggregator aggregator(request);
    StudyRunOptions options;
    options.Threads = 1;
    options.BudgetBytes = MemoryBudgetBytes();
    EXPECT_TRUE(RunStudy(request, options, [&](const TrialRows& trial) {
        aggregator.Add(trial);
        out.Csv += StudyRowsCsv(trial, request.RandomPattern());
    }));
    // Compared as dumped text, so a difference in any dumped figure shows without a comparison
    // field by field.
    out.Summary = StudySummaryJson(aggregator.Summary()).dump();
    return out;
}

/** Double-clicks row `row` of the list's table where it is drawn, as a user would. */
void DoubleClickRow(StudyTrialList* list, int row) {
    QTableWidget* table = list->Table();
    // A failed ASSERT leaves only this helper and the calling test goes on, so callers check
    // afterwards that the trial really opened.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    const QRect cell = table->visualItemRect(table->item(row, 0));
    // The rectangle is valid only for a row that is laid out in the view; without it the click
    // would have no place to land.
    ASSERT_TRUE(cell.isValid()) << "row " << row << " is drawn";
    // As the toolkit delivers a double click: the first press and release, then the double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

class StudyWindowTest : public testing::FrameTest {
protected:
    // Returns while the study is still running. The commands hand back null instead of a window
    // while a replay is working.
    StudyWindow* Start(const StudyRequest& request, int threads) {
        return frame->Commands()->Studies().StartStudy(request, threads);
    }
    // Waiting this way keeps the event loop running, which the window needs to take in results
    // from its threads; a plain sleep would block it. Returns false once the deadline has passed.
    static bool WaitFinished(StudyWindow* study) {
        return QTest::qWaitFor([&] { return !study->Running(); }, kDeadlineMs);
    }
};

TEST_F(StudyWindowTest, TheDialogStartsFromTheCurrentPatternAndRefusesBadEntriesWithoutClosing) {
    // Typed before the defaults are read, because they are taken from the main window's state at
    // the moment of the call.
    TypeWord({3, 11, 7});
    const StudyDefaults defaults = frame->Commands()->Studies().CurrentStudyDefaults();
    EXPECT_EQ(defaults.Pattern, (std::vector<int32_t>{3, 11, 7}));
    EXPECT_EQ(defaults.Params, Panel().ParamsChoice);
    EXPECT_EQ(defaults.Noise, Panel().NoiseLevel);

    struct Case {
        const char* name;
        const char* pattern;
        int from, to, step;
        const char* seed;
        const char* message;  // start of the message; empty when accepted
    };
    // The seeds sit on both sides of the 32-bit limit: 4294967295 is the largest accepted and
    // 4294967296 is one too many. In each refused case the other entries are valid, so the message
    // can only come from the entry under test.
    const Case cases[] = {
        {"accepted", "3 11 7", 0, 20, 10, "4294967295", ""},
        {"no letters", "  ", 0, 20, 10, "1", "The pattern is empty"},
        {"a word among the letters", "3 x 7", 0, 20, 10, "1", "The pattern holds \"x\""},
        {"a letter beyond the alphabet", "3 999", 0, 20, 10, "1", "This study cannot run: The pattern: "},
        {"levels going down", "3", 30, 20, 5, "1", "The noise levels go from 30 to 20"},
        {"a seed beyond 32 bits", "3", 0, 20, 5, "4294967296", "The base seed must be an integer"},
        {"a seed that is no number", "3", 0, 20, 5, "seven", "The base seed must be an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudyDialog dialog(defaults, frame);
        EXPECT_EQ(dialog.PatternField()->text(), "3 11 7");
        std::vector<std::string> messages;
        // exec blocks until the dialog closes, so the entries have to be made from the second
        // callable, which is given the modal widget on show: first the dialog and, if it refuses
        // the entries, the message box over it.
        testing::DriveModal([&] { dialog.exec(); },
                            [&](QWidget* modal) {
                                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                                    messages.push_back(box->text().toStdString());
                                    // The box runs inside the dialog's accept, so it must close
                                    // before that call can return.
                                    box->accept();
                                    // Still open after the message: give up on it here.
                                    EXPECT_TRUE(dialog.isVisible());
                                    // Ends exec; a refused dialog stays open and would otherwise
                                    // hold the test here.
                                    dialog.reject();
                                } else if (modal == &dialog) {
                                    dialog.PatternField()->setText(QString::fromUtf8(c.pattern));
                                    dialog.NoiseFrom()->setValue(c.from);
                                    dialog.NoiseTo()->setValue(c.to);
                                    dialog.NoiseStep()->setValue(c.step);
                                    dialog.SeedField()->setText(QString::fromUtf8(c.seed));
                                    // The third choice stands for the unknown count alone, which
                                    // the accepted case reads back as a single false.
                                    dialog.CountsField()->setCurrentIndex(2);
                                    dialog.TrialsField()->setValue(7);
                                    dialog.accept();
                                }
                            });
        if (std::string(c.message).empty()) {
            ASSERT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(messages.empty());
            const StudyRequest& r = dialog.Request();
            EXPECT_EQ(r.Pattern, (std::vector<int32_t>{3, 11, 7}));
            EXPECT_EQ(r.Noise, (std::vector<int32_t>{0, 10, 20}));
            EXPECT_EQ(r.Counts, std::vector<bool>{false});
            EXPECT_EQ(r.Trials, 7);
            EXPECT_EQ(r.Seed, 4294967295u);
            // No entry above touches the tolerance, so this is the value the dialog starts with.
            EXPECT_EQ(r.Tolerance, kPresetFragLen / 2);
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            ASSERT_EQ(messages.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix; the rest of the message is free to change.
            EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        }
    }
}

TEST_F(StudyWindowTest, EveryTrialTakesTheVariantsAndPriceChosenInTheWindow) {
    SignalModel model;
    model.Variants = {{0.5, 2}, {1}};
    model.FragmentCost = 30;
    // The model is in place before the defaults are taken and the dialog is built, and nothing is
    // entered for it later, so the request can have it only from the window.
    frame->State().Model = model;
    StudyDefaults defaults = frame->Commands()->Studies().CurrentStudyDefaults();
    defaults.Pattern = {3, 11};
    defaults.Params = kPreset600;
    StudyDialog dialog(defaults, frame);
    StudyRequest request;
    // Read returns the problem as text and fills the request; an empty string means that the
    // entries were accepted.
    ASSERT_EQ(dialog.Read(request), QString());
    EXPECT_EQ(request.Model, model);
}

TEST_F(StudyWindowTest, TheDialogShowsEachPresetsOwnBoundsAndOffersARandomPatternAndALevelList) {
    StudyDefaults defaults;
    defaults.Pattern = {3, 11};
    defaults.Params = kParamsAnother;
    // The five values stand in the order of the fields: A+ 100, B- 4000, B 4100, T_min 50 and
    // T_max 150.
    defaults.Geometry = {100, 4000, 4100, 50, 150};
    StudyDialog dialog(defaults, frame);
    const auto shown = [&] {
        std::vector<int> bounds;
        for (int i = 0; i < 5; ++i) bounds.push_back(dialog.GeometryField(i)->value());
        return bounds;
    };
    EXPECT_EQ(shown(), (std::vector<int>{100, 4000, 4100, 50, 150}));
    // The bounds have the names the series parameters dialog gives them.
    auto* form = qobject_cast<QFormLayout*>(dialog.layout());
    ASSERT_NE(form, nullptr);
    const char* const names[5] = {"A+:", "B-:", "B:", "T_min:", "T_max:"};
    for (int i = 0; i < 5; ++i) {
        auto* label = qobject_cast<QLabel*>(form->labelForField(dialog.GeometryField(i)));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(names[i]));
    }
    EXPECT_TRUE(dialog.GeometryField(0)->isEnabled());
    for (const char* preset : {kPreset200, kPreset600, kPreset1200}) {
        SCOPED_TRACE(preset);
        dialog.ParamsField()->setCurrentText(QString::fromUtf8(preset));
        SeriesTask task;
        // The expected bounds are computed from the preset's length and the shared constants, not
        // written out, so they follow a change of the presets.
        task.SetGeometry(PresetLength(preset), kPresetTMin, kPresetTMax, kPresetFragLen);
        EXPECT_EQ(shown(), (std::vector<int>{task.AMid, task.BMid, task.BMax, task.TMin, task.TMax}));
        // With a preset the bounds are only shown. If they could be edited, the request could name
        // a preset and yet carry other bounds.
        EXPECT_FALSE(dialog.GeometryField(0)->isEnabled());
    }
    // The three presets have overwritten the fields by now, so the user's bounds must have been
    // kept apart from what is shown.
    dialog.ParamsField()->setCurrentText(QString::fromUtf8(kParamsAnother));
    EXPECT_EQ(shown(), (std::vector<int>{100, 4000, 4100, 50, 150})) << "the user's own bounds come back";

    dialog.ParamsField()->setCurrentText(QString::fromUtf8(kPreset600));
    // A random length above zero takes the place of the pattern: the letters 3 and 11 from the
    // defaults must not reach the request.
    dialog.RandomLengthField()->setValue(4);
    // Commas and spaces both separate levels, and spaces at either end are ignored. A filled list
    // takes the place of the from, to and step entries.
    dialog.NoiseListField()->setText(QStringLiteral(" 0, 30 90 "));
    StudyRequest request;
    ASSERT_EQ(dialog.Read(request), QString());
    EXPECT_TRUE(request.Pattern.empty());
    EXPECT_EQ(request.RandomPatternLength, 4);
    EXPECT_EQ(request.Noise, (std::vector<int32_t>{0, 30, 90}));
    dialog.NoiseListField()->setText(QStringLiteral("0 -5"));
    EXPECT_TRUE(dialog.Read(request).startsWith(QStringLiteral("The noise levels hold \"-5\"")));
}

TEST_F(StudyWindowTest, ProgressMovesToTheEndAndTheSavedRowsAreTheEnginesOwn) {
    const StudyRequest request = SmallStudy();
    StudyWindow* study = Start(request, 2);
    // The spies are attached after the start, which relies on the signals being emitted only once
    // the wait below runs the event loop.
    QSignalSpy progress(study, &StudyWindow::ProgressMoved);
    QSignalSpy finished(study, &StudyWindow::Finished);
    ASSERT_TRUE(WaitFinished(study));
    ASSERT_EQ(finished.count(), 1);
    // The signal's argument tells whether the study ran to its end; after a cancel it is false.
    EXPECT_TRUE(finished.front().front().toBool());
    ASSERT_GE(progress.count(), 1);
    // Equal neighbours are allowed: the count may be reported twice, but it may not drop.
    for (int i = 1; i < progress.count(); ++i) {
        EXPECT_LE(progress.at(i - 1).front().toLongLong(), progress.at(i).front().toLongLong()) << "never goes back";
    }
    // The last report must reach the total, or a progress bar fed by it would stop short of its
    // end.
    EXPECT_EQ(progress.back().front().toLongLong(), request.TotalTrials());
    EXPECT_EQ(study->TrialsDone(), request.TotalTrials());

    const EngineStudy alone = RunAlone(request);
    EXPECT_EQ(StudySummaryJson(study->Summary()).dump(), alone.Summary);
    QTemporaryDir dir;
    ASSERT_EQ(study->SaveCsv(dir.filePath("study.csv")), QString());
    // Two threads may finish trials in any order, so equal files mean that the window puts the
    // rows back in trial order before it saves them.
    EXPECT_EQ(ReadFile(dir.filePath("study.csv")), alone.Csv) << "two threads write the rows of one";

    ASSERT_EQ(study->SavePicture(dir.filePath("study.png"), {500, 400}), QString());
    const QImage image(dir.filePath("study.png"));
    EXPECT_EQ(image.size(), QSize(500, 400));
    // The same call writes a bitmap or a vector drawing, chosen by the ending of the file name.
    ASSERT_EQ(study->SavePicture(dir.filePath("study.svg"), {500, 400}), QString());
    EXPECT_NE(ReadFile(dir.filePath("study.svg")).find("<svg"), std::string::npos);
    // A failed save comes back as a message for the user, so a non-empty string is the expected
    // result here.
    EXPECT_NE(study->SaveCsv(dir.filePath("no/such/folder/x.csv")), QString());
}

// A study kept in a file comes back in a window of its own: the same summary, rows and points to
// click, while the window it came from stays open; a file without its sidecar is refused.
TEST_F(StudyWindowTest, OpenStudyShowsAKeptStudyAgainBesideTheOthers) {
    const StudyRequest request = SmallStudy();
    StudyWindow* first = frame->Commands()->Studies().StartStudy(request, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(WaitFinished(first));
    EXPECT_TRUE(first->windowTitle().startsWith("Study: " + QString::fromStdString(kPreset200) + ", pattern 2 5"))
        << first->windowTitle().toStdString();
    QTemporaryDir dir;
    ASSERT_EQ(first->SaveCsv(dir.filePath("kept.csv")), QString());
    // The sidecar is named by adding to the full CSV name, and opening the study later needs both
    // files.
    ASSERT_TRUE(QFile::exists(dir.filePath("kept.csv.study.json")));

    ASSERT_EQ(frame->Commands()->Studies().OpenStudy(dir.filePath("kept.csv")), QString());
    // Study gives the window opened last. The guarded pointer turns null when that window is
    // deleted, which the end of this test depends on.
    QPointer<StudyWindow> opened = frame->Commands()->Studies().Study();
    ASSERT_NE(opened, first);
    // An opened study also has to be waited for before its summary and points can be read.
    ASSERT_TRUE(WaitFinished(opened));
    EXPECT_TRUE(opened->Whole());
    EXPECT_EQ(StudySummaryJson(opened->Summary()).dump(), StudySummaryJson(first->Summary()).dump());
    // The worst trial of a point is not compared through the summary, so this checks that the rows
    // were read back trial by trial.
    EXPECT_EQ(opened->TrialAt(1, false), first->TrialAt(1, false));
    EXPECT_TRUE(opened->windowTitle().endsWith("(from kept.csv)")) << opened->windowTitle().toStdString();
    ASSERT_EQ(opened->SaveCsv(dir.filePath("again.csv")), QString());
    EXPECT_EQ(ReadFile(dir.filePath("again.csv")), ReadFile(dir.filePath("kept.csv")));
    EXPECT_TRUE(first->isVisible()) << "an earlier study's window stays";

    // Copies the rows without their sidecar, which is the case to be refused.
    QFile::copy(dir.filePath("kept.csv"), dir.filePath("alone.csv"));
    EXPECT_TRUE(
        frame->Commands()->Studies().OpenStudy(dir.filePath("alone.csv")).startsWith("This study cannot be opened"));
    // A refused file must leave the current window as it was, with no empty study put in its
    // place.
    EXPECT_EQ(frame->Commands()->Studies().Study(), opened.data());
    opened->close();
    // Closing only schedules the deletion, and such events wait for control to return to the event
    // loop. The test never returns to it, so it delivers them by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull()) << "a closed study window is gone with its results";
    // With the newest window gone, the commands fall back to the earlier one and must not keep a
    // pointer to the deleted one.
    EXPECT_EQ(frame->Commands()->Studies().Study(), first);
}

TEST_F(StudyWindowTest, CancelStopsAndKeepsTheFinishedTrials) {
    StudyRequest request = SmallStudy();
    request.Noise = {5, 25};
    // Two levels of 200000 trials are far more than can finish before the click, so the cancel
    // meets a running study.
    request.Trials = 200000;
    StudyWindow* study = Start(request, 2);
    QSignalSpy finished(study, &StudyWindow::Finished);
    // Waits for a few finished trials, since a cancel before the first one would leave nothing to
    // keep.
    ASSERT_TRUE(QTest::qWaitFor([&] { return study->TrialsDone() >= 3; }, kDeadlineMs));
    QPushButton* cancel = nullptr;
    for (QPushButton* button : study->findChildren<QPushButton*>()) {
        if (button->text() == "Cancel") cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // wait sees only signals that arrive after it is called and returns false if Finished came
    // earlier, so the count is checked as well.
    ASSERT_TRUE(finished.wait(kDeadlineMs) || finished.count() == 1);
    EXPECT_FALSE(finished.front().front().toBool());
    const int64_t done = study->TrialsDone();
    EXPECT_GE(done, 3);
    EXPECT_LT(done, request.TotalTrials());
    const StudySummary summary = study->Summary();
    EXPECT_EQ(summary.TrialsDone, done);
    // Two noise levels times two counts give four entries, including those the study did not
    // reach.
    ASSERT_EQ(summary.Levels.size(), 4u);
    // Trials are taken level by level, and the few done lie well below the 200000 of the first
    // level.
    EXPECT_EQ(summary.Levels[0].Trials, done) << "the finished trials are all of the first level";
    EXPECT_TRUE(summary.Levels[0].Recall.Mean.has_value());
    QTemporaryDir dir;
    ASSERT_EQ(study->SaveCsv(dir.filePath("kept.csv")), QString());
    // One header line and two rows per trial, one for each count: 3 finished trials make 7 lines.
    EXPECT_EQ(Lines(ReadFile(dir.filePath("kept.csv"))).size(), static_cast<std::size_t>(1 + 2 * done));
}

TEST_F(StudyWindowTest, AClickOnAPointOpensThatPointsTrialWithItsSeed) {
    // Where the known and unknown points coincide, the click opens the one drawn on top (unknown);
    // a study of one count shows the known one alone.
    struct Case {
        std::vector<bool> counts;
        std::size_t level;
        bool known;
        StudyCurve curve;
    };
    const Case cases[] = {{{true, false}, 1, false, StudyCurve::Recall}, {{true}, 2, true, StudyCurve::Recovered}};
    for (const Case& c : cases) {
        StudyRequest request = SmallStudy();
        request.Counts = c.counts;
        // Each case opens a study window of its own, so the trial list and the spies below belong
        // to this case alone.
        StudyWindow* study = Start(request, 2);
        ASSERT_TRUE(WaitFinished(study));
        QTemporaryDir dir;
        ASSERT_EQ(study->SaveCsv(dir.filePath("rows.csv")), QString());
        const std::vector<std::string> rows = Lines(ReadFile(dir.filePath("rows.csv")));
        const std::vector<std::string> header = Fields(rows.front());
        // Columns are found by their header name, so adding or moving one does not break the test.
        // An unknown name gives the header's size, an index beyond the last field.
        const auto column = [&](const char* name) {
            return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
        };
        SCOPED_TRACE(c.level);
        const std::optional<int64_t> trial = study->TrialAt(c.level, c.known);
        ASSERT_TRUE(trial.has_value());
        // Dividing a trial's number by the trials per level gives its level: with 4 trials,
        // numbers 4 to 7 belong to level 1.
        EXPECT_EQ(*trial / request.Trials, static_cast<int64_t>(c.level)) << "a trial of that noise level";
        // The opened trial is the point's worst: no row of its level and count has a lower recall.
        std::string opened;
        // The first pass finds the opened trial's recall, and the second compares the other rows
        // with it. They cannot be one loop, because rows before the opened trial would have
        // nothing to be compared with.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> f = Fields(rows[i]);
            if (std::stoll(f[column("trial")]) / request.Trials != static_cast<int64_t>(c.level)) continue;
            if (f[column("count")] != (c.known ? "known" : "unknown")) continue;
            if (std::stoll(f[column("trial")]) == *trial) opened = f[column("recall")];
        }
        ASSERT_FALSE(opened.empty());
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> f = Fields(rows[i]);
            if (std::stoll(f[column("trial")]) / request.Trials != static_cast<int64_t>(c.level)) continue;
            // A row without a recall is skipped, since stod throws on an empty string.
            if (f[column("count")] != (c.known ? "known" : "unknown") || f[column("recall")].empty()) continue;
            EXPECT_GE(std::stod(f[column("recall")]), std::stod(opened));
        }

        const std::optional<QPoint> at = study->PointPosition(c.level, c.known, c.curve);
        ASSERT_TRUE(at.has_value());
        // Attached before the click, so that a trial opened by the click itself would be counted.
        QSignalSpy opens(study, &StudyWindow::TrialOpened);
        QTest::mouseClick(study->Plot(), Qt::LeftButton, Qt::NoModifier, *at);
        EXPECT_EQ(opens.count(), 0) << "a click opens the point's list; it repeats nothing by itself";
        StudyTrialList* list = study->TrialList();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->Level(), c.level);
        EXPECT_EQ(list->Known(), c.known);
        ASSERT_EQ(list->Trials().size(), static_cast<std::size_t>(request.Trials));
        EXPECT_EQ(list->Trials().front().Trial, *trial) << "the list starts with the point's worst trial";
        DoubleClickRow(list, 0);
        ASSERT_EQ(opens.count(), 1);
        EXPECT_EQ(opens.front().front().toLongLong(), *trial);
        const std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
        ASSERT_NE(shown, nullptr);
        // The seed depends only on the base seed and the trial's number, so a replay needs nothing
        // from the threads that ran the study.
        EXPECT_EQ(shown->Seed, TrialSeed(request.Seed, static_cast<uint32_t>(*trial)));
        EXPECT_EQ(shown->KnownCount, c.known);
        EXPECT_EQ(shown->Task.NoiseLevel, request.Noise[c.level]);
        ASSERT_TRUE(shown->Metrics.has_value());
        ASSERT_TRUE(shown->Metrics->Recall.has_value());
        // Exact equality is meant: the replay must repeat the run to the last bit, and the CSV
        // must write enough digits to give the same double back.
        EXPECT_EQ(*shown->Metrics->Recall, std::stod(opened)) << "the row's own run, replayed";
        EXPECT_TRUE(frame->GetResultsPane()->isVisible());
    }
}

TEST_F(StudyWindowTest, APointsListGivesItsTrialsWorstFirstAndReplaysTheOneChosen) {
    // Noise loud enough that the point's trials differ; one count, so the list is that count's.
    StudyRequest request = SmallStudy();
    request.Noise = {60};
    request.Counts = {false};
    request.Trials = 6;
    StudyWindow* study = Start(request, 2);
    ASSERT_TRUE(WaitFinished(study));
    StudyTrialList* list = study->ShowTrialList(0, false);
    ASSERT_NE(list, nullptr);
    // A point outside the study gives null, here level 1 of a study with the single level 0, and
    // the list already open is left alone.
    EXPECT_EQ(study->ShowTrialList(1, false), nullptr) << "no such level";
    EXPECT_EQ(study->ShowTrialList(0, true), nullptr) << "no such count";
    const std::vector<PointTrial>& trials = list->Trials();
    ASSERT_EQ(trials.size(), 6u);
    ASSERT_EQ(list->Table()->rowCount(), 6);
    for (std::size_t i = 0; i < trials.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trials[i].Seed, TrialSeed(request.Seed, static_cast<uint32_t>(trials[i].Trial)));
        if (i > 0) {
            // Asked the other way round, so that two trials neither of which is worse may stand
            // next to each other.
            EXPECT_FALSE(WorseTrial(trials[i], trials[i - 1])) << "worst first";
        }
        // The table shows the entries in the list's order: trial, seed, then the figures.
        const int row = static_cast<int>(i);
        EXPECT_EQ(list->Table()->item(row, 0)->text(), QString::number(trials[i].Trial));
        EXPECT_EQ(list->Table()->item(row, 1)->text(), QString::number(trials[i].Seed));
    }
    EXPECT_EQ(list->Table()->columnCount(), 5) << "no word column in a study told its pattern";
    const QString about = list->About();
    EXPECT_TRUE(
        about.contains(QStringLiteral("First: trial %1 (seed %2), for ").arg(trials[0].Trial).arg(trials[0].Seed)))
        << about.toStdString();
    // The reason given compares the first trial with its runner-up, so it depends on the sorted
    // order and not on the study's.
    EXPECT_TRUE(about.contains(WhyFirst(trials[0], &trials[1]))) << about.toStdString();

    // The third row, double-clicked: that trial is repeated and named as the one on show.
    QSignalSpy opens(study, &StudyWindow::TrialOpened);
    // Rows count from 0 and the text from 1, so row 2 is announced as number 3 of 6.
    DoubleClickRow(list, 2);
    ASSERT_EQ(opens.count(), 1);
    EXPECT_EQ(opens.front().front().toLongLong(), trials[2].Trial);
    std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Seed, trials[2].Seed);
    EXPECT_EQ(shown->Task.NoiseLevel, 60);
    EXPECT_FALSE(shown->KnownCount);
    ASSERT_TRUE(shown->Metrics && shown->Metrics->Recall);
    EXPECT_EQ(*shown->Metrics->Recall, *trials[2].Recall) << "the row's own run, replayed";
    EXPECT_EQ(shown->Metrics->Exact, trials[2].Exact);
    EXPECT_TRUE(list->ShownText().contains(
        QStringLiteral("trial %1 (seed %2), number 3 of 6").arg(trials[2].Trial).arg(trials[2].Seed)))
        << list->ShownText().toStdString();
    EXPECT_TRUE(list->Table()->item(2, 0)->font().bold()) << "the row on show stands out";
    // The mark belongs to the replayed trial alone; without this check, a table all in bold would
    // pass.
    EXPECT_FALSE(list->Table()->item(0, 0)->font().bold());

    // The first row chosen and Replay pressed: the list says it was first, and why.
    list->Table()->selectRow(0);
    QTest::mouseClick(list->ReplayButton(), Qt::LeftButton);
    ASSERT_EQ(opens.count(), 2);
    EXPECT_EQ(opens.back().front().toLongLong(), trials[0].Trial);
    shown = frame->ShownRun();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Seed, trials[0].Seed);
    EXPECT_TRUE(
        list->ShownText().contains(QStringLiteral("first in the list: %1").arg(WhyFirst(trials[0], &trials[1]))))
        << list->ShownText().toStdString();
    // Closing the study closes its list too.
    EXPECT_TRUE(study->close());
    // No events are processed between the close and this check, so a deletion that the close has
    // scheduled has not happened yet and the pointer can still be used.
    EXPECT_FALSE(list->isVisible());
}

TEST_F(StudyWindowTest, AStudyThatReadsWordsListsWordErrorsAndItsWordPointsOpenTheirLists) {
    StudyRequest request = SmallStudy();
    request.Noise = {0, 40};
    request.Counts = {false};
    request.Trials = 3;
    // Setting Recognize turns on the reading of words, and with it the word figures in the
    // summary, the picture and the list.
    request.Recognize = OpenWord{OpenWord::Form::Length, 2, 0, {2, 5, 9}};
    StudyWindow* study = Start(request, 2);
    ASSERT_TRUE(WaitFinished(study));
    ASSERT_TRUE(study->Summary().WithWord);
    // The word row's point of the louder level, where the picture draws it, opens that level's list.
    const std::optional<QPoint> at = study->PointPosition(1, false, StudyCurve::WordsRight);
    ASSERT_TRUE(at.has_value());
    // The word point must stand clear of the others, or the click below could open a list through
    // another curve. kStudyCurves cannot include WordsRight, since its distance to itself is 0 and
    // would fail here.
    for (const StudyCurve curve : kStudyCurves) {
        const std::optional<QPoint> other = study->PointPosition(1, false, curve);
        // A curve may have no point at this level, and then there is nothing to keep clear of.
        if (other) {
            EXPECT_GT((*other - *at).manhattanLength(), 10) << "a point of its own";
        }
    }
    QTest::mouseClick(study->Plot(), Qt::LeftButton, Qt::NoModifier, *at);
    StudyTrialList* list = study->TrialList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Level(), 1u);
    ASSERT_EQ(list->Table()->columnCount(), 6);
    EXPECT_EQ(list->Table()->horizontalHeaderItem(5)->text(), QStringLiteral("Word errors"));
    ASSERT_EQ(list->Table()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const PointTrial& t = list->Trials()[static_cast<std::size_t>(row)];
        ASSERT_TRUE(t.WordErrors.has_value());
        EXPECT_EQ(list->Table()->item(row, 5)->text(), QString::number(*t.WordErrors));
    }
    // Repeated, the trial reads the same word as its row did.
    DoubleClickRow(list, 0);
    const std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->Recognized && shown->Metrics && shown->Metrics->WordErrors);
    EXPECT_EQ(*shown->Metrics->WordErrors, *list->Trials().front().WordErrors);
}

// While a point's trial is repeated, the main window and the study window are on the stack below
// the replay's loop; in its first half-second no progress dialog blocks the other windows yet.
// Closing the main window, or starting another study, must then wait or be refused: either used to
// delete the study window under the replay (a bad free of its progress dialog under the sanitizers).
class StudyReplayTest : public StudyWindowTest {
protected:
    /** A finished one-trial study whose replay takes long enough to be caught working. */
    StudyWindow* FinishedStudy() {
        StudyRequest request = SmallStudy();
        request.Params = kParamsAnother;
        // The bounds can be set freely only with kParamsAnother. The high values 19845 and 19980
        // for B- and B make one run long, while the others come from the current task.
        request.Geometry = SeriesParams{Task().AMid, 19845, 19980, Task().TMin, Task().TMax};
        request.Noise = {10};
        request.Counts = {true};
        request.Trials = 1;
        StudyWindow* study = Start(request, 1);
        EXPECT_TRUE(WaitFinished(study));
        return study;
    }

    /** Opens the trial and, once the replay is working, calls `during` from the window's thread. */
    QString ReplayAndThen(StudyWindow* study, const std::function<void()>& during) {
        // OpenTrial returns only when the replay is over, but it runs an event loop meanwhile. A
        // timer with no delay fires inside that loop and so gives the test a way to act during the
        // replay.
        QTimer watch;
        bool acted = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!acted && study->Replaying()) {
                // Set before the call, because `during` may process events and let the timer fire
                // again while it is still running.
                acted = true;
                during();
            }
        });
        watch.start(0);
        const QString problem = study->OpenTrial(0, true);
        EXPECT_TRUE(acted) << "the replay ended before it could be caught working";
        EXPECT_FALSE(study->Replaying());
        return problem;
    }
};

TEST_F(StudyReplayTest, ClosingTheMainWindowCancelsTheReplayAndThenCloses) {
    StudyWindow* study = FinishedStudy();
    // Guarded pointers, because both windows may be deleted during this test and a plain pointer
    // could not tell.
    QPointer<MainWindow> watch(frame);
    QPointer<StudyWindow> watchStudy(study);
    // The refused close also asks the replay to stop. The empty result shows that a cancel is not
    // reported as a problem.
    EXPECT_EQ(ReplayAndThen(study, [&] { EXPECT_FALSE(frame->close()) << "the window waits for the replay"; }),
              QString());
    ASSERT_FALSE(watchStudy.isNull()) << "the study window outlived the replay";
    EXPECT_EQ(frame->ShownRun(), nullptr) << "a cancelled replay shows nothing";
    // The close that was put off follows later through posted events. The number of rounds is
    // limited, so a window that stays open fails the check below instead of hanging the test.
    for (int i = 0; i < 50 && !watch.isNull(); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(watch.isNull()) << "the window closed once the replay had stopped";
    frame = nullptr;  // deleted on close
}

TEST_F(StudyReplayTest, ANewStudyWaitsUntilTheReplayHasEnded) {
    StudyWindow* study = FinishedStudy();
    const StudyRequest next = SmallStudy();
    // The new study is refused with null, not queued: another one has to be asked for after the
    // replay.
    ReplayAndThen(study, [&] { EXPECT_EQ(frame->Commands()->Studies().StartStudy(next, 1), nullptr); });
    EXPECT_EQ(frame->Commands()->Studies().Study(), study) << "the replaying window was kept";
    // In contrast to closing the main window, a refused study must not cancel the replay.
    EXPECT_NE(frame->ShownRun(), nullptr) << "the replay went on to the end and was shown";
    StudyWindow* another = frame->Commands()->Studies().StartStudy(next, 1);
    ASSERT_NE(another, nullptr) << "once the replay has ended, a new study starts";
    EXPECT_TRUE(WaitFinished(another));
    EXPECT_TRUE(study->isVisible()) << "beside the first";
}

}  // namespace
}  // namespace quorvane
