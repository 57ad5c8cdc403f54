/*
 * Exercises letters of the user's own from loading to use: they are read from a file or cut from a
 * shown run, put in the program state's alphabet, typed as a word, run through the panel and
 * carried into sequences, pictures and experiment files. Most steps call the command objects
 * directly and compare the returned text, where an empty string means there is no error to report.
 * A run becomes `ShownRun`, which the results pane, the exports and the next cut letter read.
 * Letters must be in place before a word is typed, and the word before Create is clicked.
 */
#include "ui/letter_commands.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli.h"
#include "formats/letter_file.h"
#include "formats/sound_file.h"
#include "run/presets.h"
#include "tests/support/bounds_driver.h"
#include "tests/support/completed_run.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/own_letters.h"
#include "ui/dialog_templates.h"
#include "ui/paint/results_view.h"
#include "ui/paint/run_picture.h"
#include "ui/paint/summary_picture.h"
#include "ui/paint/time_ruler.h"
#include "ui/panes.h"
#include "ui/run_commands.h"

namespace quorvane {
namespace {

// Six letters of 32 samples each, a length other than the built-in 20, so a place that still
// assumed 20 would show up.
const std::vector<std::vector<int32_t>> kLetters = testing::OwnLetters(6, 32);
const std::vector<int32_t> kPattern = {4, 1, 6};

// `Pos` is filled from index 1, so element 0 is skipped: with a `FragCount` of 3 the result is
// `Pos[1]` to `Pos[3]`.
std::vector<int32_t> Positions(const SeriesSignal& s) {
    return std::vector<int32_t>(s.Pos.begin() + 1, s.Pos.begin() + 1 + s.FragCount);
}

class LetterCommandsTest : public testing::FrameTest {
protected:
    // The base class goes first because it provides the window. A fatal failure here makes the
    // test body be skipped.
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The window seeds the generator from the clock when it starts, so the fixed seed has to
        // come after it. The comparison with the command-line tool relies on this same 777.
        ProgramRandom().Seed(777);
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Returns the full path so the call can stand as the argument of the command that reads the
    // file; by then the file is closed and its contents are written. A second call with the same
    // name replaces the old contents.
    QString Write(const char* name, const std::string& text) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return Path(name);
    }

    LetterCommands& Letters() const { return *frame->Letters(); }

    QStringList ParamsOffered() const {
        QStringList items;
        auto* box = qobject_cast<QComboBox*>(Panel().Controls().Get(kIdParams));
        // If the control is missing or is not a combo box, the list is empty and the caller's
        // comparison fails instead of crashing.
        for (int i = 0; box != nullptr && i < box->count(); ++i) items << box->itemText(i);
        return items;
    }

    // Create with the panel's own bounds, which the letters of 32 samples admit.
    void CreateOwn(bool known) {
        SeriesTask& task = frame->State().Task;
        // The command-line input in the first test repeats these five values, so a change here
        // must be made there too.
        task.AMid = 95, task.BMid = 420, task.BMax = 480, task.TMin = 45, task.TMax = 150;
        const ControlMap& c = Panel().Controls();
        c.SetText(kIdNoise, QStringLiteral("0"));
        QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(known ? kIdKnown : kIdUnknown)), Qt::LeftButton);
        const std::vector<std::string> messages = testing::MessagesDuring(
            [&] { QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdCreate)), Qt::LeftButton); });
        // `front()` is evaluated only when the assertion fails, that is, when there is a message
        // to show. A failure ends this helper alone, which is why callers wrap it in
        // `ASSERT_NO_FATAL_FAILURE`.
        ASSERT_TRUE(messages.empty()) << messages.front();
        ASSERT_NE(frame->ShownRun(), nullptr);
    }

    // Each test gets its own directory, removed with its files when the fixture is destroyed.
    QTemporaryDir dir;
};

// Letters of one's own are typed, rendered and recovered exactly at noise 0, with the answer the
// command-line tool gives for the same run.
TEST_F(LetterCommandsTest, OwnLettersAreTypedRunAndRecoveredAsTheToolDoes) {
    ASSERT_EQ(Letters().OpenLetters(Write("syllables.csv", LetterFileText(*OwnAlphabet(kLetters)))), QString());
    EXPECT_EQ(LettersOf(*frame->State().Task.Alphabet), kLetters);
    EXPECT_EQ(ParamsOffered(), QStringList{QStringLiteral("Another")}) << "the presets are for 20-sample letters";
    TypeWord(kPattern);
    EXPECT_EQ(Word(1), kPattern);
    ASSERT_NO_FATAL_FAILURE(CreateOwn(true));
    // The shared pointer keeps this run alive after later sequences replace it in the window; it
    // is the reference for everything below.
    const std::shared_ptr<const CompletedRun> run = frame->ShownRun();
    EXPECT_EQ(run->Task.FragLen, 32);
    // Without noise the estimated positions must equal the true ones, not merely come near them.
    EXPECT_EQ(Positions(run->Task.Estimation), Positions(run->Task.Unobservable));
    EXPECT_EQ(RunFactLines(*run).back(), "Letters: syllables.csv, 6 of 32 samples");

    // Seed, bounds, letters, pattern and noise repeat the window's run. Equal results also need
    // the window to draw nothing from the generator between seeding and Create.
    const nlohmann::json input = {
        {"params", "Another"}, {"geometry", {{"AMid", 95}, {"BMid", 420}, {"BMax", 480}, {"TMin", 45}, {"TMax", 150}}},
        {"letters", kLetters}, {"pattern", kPattern},
        {"noise", 0},          {"known", true},
        {"seed", 777}};
    std::istringstream in(input.dump());
    std::ostringstream out, err;
    ASSERT_EQ(cli::RunCli({"run", "-"}, in, out, err), 0) << err.str();
    const nlohmann::json tool = nlohmann::json::parse(out.str());
    EXPECT_EQ(tool.at("estimation").at("positions").get<std::vector<int32_t>>(), Positions(run->Task.Estimation));
    // Equal samples show that both programs made the same sequence, so the equal positions above
    // are not two different runs agreeing by chance.
    EXPECT_EQ(tool.at("observable").get<std::vector<int32_t>>(), run->Task.Observable.Samples);

    // The same samples brought as a file are divided with the letters in use.
    std::string samples;
    for (const int32_t v : run->Task.Observable.Samples) samples += std::to_string(v) + "\n";
    ASSERT_EQ(testing::AcceptingBounds([&] {
                  return frame->Commands()->Sequences().OpenSequence(Write("seq.txt", samples), QString(), true,
                                                                     run->Task.FragNum);
              }),
              QString());
    EXPECT_EQ(Positions(frame->ShownRun()->Task.Estimation), Positions(run->Task.Unobservable));

    // And as a sound file of two channels, the second chosen.
    std::vector<int16_t> sound;
    // The two channels are interleaved: a sample of 7 is written as 0, 7. The first channel is
    // silent, so reading it by mistake could not give the expected positions.
    for (const int32_t v : run->Task.Observable.Samples) {
        sound.push_back(0);
        sound.push_back(static_cast<int16_t>(v));
    }
    WriteSoundFile(Path("seq.wav").toStdString(), sound, 2, 16000);
    // Channels count from 1 here, as the fact line "channel 2 of 2" shows. The choice has to be
    // made before the file is opened.
    frame->Commands()->Sequences().SetSoundReading(2, 0);
    ASSERT_EQ(testing::AcceptingBounds([&] {
                  return frame->Commands()->Sequences().OpenSequence(Path("seq.wav"), QString(), true,
                                                                     run->Task.FragNum);
              }),
              QString());
    EXPECT_EQ(Positions(frame->ShownRun()->Task.Estimation), Positions(run->Task.Unobservable));
    const std::vector<std::string> facts = RunFactLines(*frame->ShownRun());
    EXPECT_NE(std::find(facts.begin(), facts.end(), "Sound: seq.wav, channel 2 of 2, 16000 Hz"), facts.end());
    // The record keeps the file's rate, so the time axis reads in seconds too, in the window and
    // in a saved picture; a text file's sequence has samples only.
    EXPECT_EQ(TimingOf(*frame->ShownRun()), (SampleTiming{16000, 1}));
    ASSERT_EQ(frame->Commands()->Exports().SavePicture(Path("seq.svg"), PictureContent::Results, {1600, 600}),
              QString());
    QFile svg(Path("seq.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains(" s</text>"));
    ResultsPane& pane = *frame->GetResultsPane();
    const QPoint middle = pane.ClientRect().center();
    // No button is held, so this is hovering rather than dragging, and the pane answers with a
    // readout in the status bar.
    QMouseEvent move(QEvent::MouseMove, middle, pane.mapToGlobal(middle), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &move);
    const std::string readout = frame->statusBar()->currentMessage().toStdString();
    EXPECT_NE(readout.find(" s: unobservable "), std::string::npos) << readout;
    // Opening the text file after the sound file shows that the rate belongs to the run: the new
    // one has no timing, although a sound was read just before.
    ASSERT_EQ(testing::AcceptingBounds([&] {
                  return frame->Commands()->Sequences().OpenSequence(Write("seq.txt", samples), QString(), true,
                                                                     run->Task.FragNum);
              }),
              QString());
    EXPECT_EQ(TimingOf(*frame->ShownRun()), std::nullopt);

    Letters().UseStandardLetters();
    EXPECT_TRUE(IsStandardAlphabet(*frame->State().Task.Alphabet));
    // The presets come back with the built-in letters: four entries instead of the single
    // "Another".
    EXPECT_EQ(ParamsOffered().size(), 4);
}

TEST_F(LetterCommandsTest, SaveAndOpenExperimentBringTheLettersBack) {
    ASSERT_EQ(Letters().OpenLetters(Write("own.txt", LetterFileText(*OwnAlphabet(kLetters)))), QString());
    TypeWord(kPattern);
    ASSERT_NO_FATAL_FAILURE(CreateOwn(false));
    const std::shared_ptr<const CompletedRun> run = frame->ShownRun();
    ASSERT_EQ(frame->Commands()->Experiments().SaveExperiment(Path("own.json")), QString());
    // The letters are saved apart from the experiment while they are still in use, since the next
    // step sets them aside.
    ASSERT_EQ(Letters().SaveLetters(Path("saved.csv")), QString());

    // With the built-in letters back in place, the letters found after opening can have come only
    // from the experiment file.
    Letters().UseStandardLetters();
    ASSERT_EQ(frame->Commands()->Experiments().OpenExperiment(Path("own.json")), QString());
    EXPECT_EQ(LettersOf(*frame->State().Task.Alphabet), kLetters);
    EXPECT_EQ(Positions(frame->ShownRun()->Task.Estimation), Positions(run->Task.Estimation));
    EXPECT_EQ(ParamsOffered(), QStringList{QStringLiteral("Another")});

    QFile saved(Path("saved.csv"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The letters were read from a .txt and saved as a .csv, and parsing the saved text must give
    // back the same numbers.
    EXPECT_EQ(ParseLetterText(saved.readAll().toStdString()), kLetters);
}

TEST_F(LetterCommandsTest, BadLetterFilesAndSelectionsChangeNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"ragged.csv", "1,2,3\n4,5\n", "ragged.csv: Line 2: this letter has 2 samples"},
        {"words.txt", "a,b\n", "words.txt: Line 1: \"a\" is not a whole number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the beginning is compared: file name, line and cause. The rest of the wording is
        // free to change.
        EXPECT_TRUE(Letters().OpenLetters(Write(c.name, c.text)).startsWith(QString::fromUtf8(c.message)));
        EXPECT_TRUE(IsStandardAlphabet(*frame->State().Task.Alphabet));
    }
    EXPECT_FALSE(Letters().MakeLetterFromSelection(0, 31).isEmpty()) << "no run shown yet";

    TypeWord({3, 11});
    const ControlMap& c = Panel().Controls();
    c.SetText(kIdParams, QString::fromUtf8(kPreset200));
    testing::MessagesDuring(
        [&] { QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdCreate)), Qt::LeftButton); });
    ASSERT_NE(frame->ShownRun(), nullptr);
    // The first selection starts a set of one's own, once agreed to; the next must be as long.
    Letters().SetConfirm([](const QString&) { return true; });
    // This refers to samples inside the shown run, so no other run may be shown while it is in
    // use.
    const std::vector<int32_t>& observable = frame->ShownRun()->Task.Observable.Samples;
    // Both ends of a selection count: 10 to 41 is 32 samples, so the matching iterator range ends
    // at 42.
    ASSERT_EQ(Letters().MakeLetterFromSelection(10, 41), QString());
    EXPECT_EQ(LettersOf(*frame->State().Task.Alphabet),
              (std::vector<std::vector<int32_t>>{{observable.begin() + 10, observable.begin() + 42}}));
    // 50 to 60 holds 60 - 50 + 1 = 11 samples. The first letter fixed the length at 32, which 100
    // to 131 below meets.
    EXPECT_EQ(Letters().MakeLetterFromSelection(50, 60),
              QStringLiteral("The selection holds 11 samples, but the letters in use have 32."));
    ASSERT_EQ(Letters().MakeLetterFromSelection(100, 131), QString());
    EXPECT_EQ(frame->State().Task.Alphabet->LetterCount, 2);
}

// Shift+drag on the results selects samples; a plain drag still pans.
TEST_F(LetterCommandsTest, ShiftDragSelectsSamplesOfTheShownRun) {
    TypeWord({3, 11});
    const ControlMap& c = Panel().Controls();
    testing::MessagesDuring(
        [&] { QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdCreate)), Qt::LeftButton); });
    ASSERT_NE(frame->ShownRun(), nullptr);
    ResultsPane& results = *frame->GetResultsPane();
    const QRect client = results.ClientRect();
    const int y = client.center().y();
    QTest::mousePress(&results, Qt::LeftButton, Qt::ShiftModifier, QPoint(client.left() + client.width() / 4, y));
    // The hand-made move carries both the held left button and Shift, so the pane sees the same
    // drag that the press began.
    QMouseEvent move(QEvent::MouseMove, QPointF(client.left() + client.width() / 2, y), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&results, &move);
    QTest::mouseRelease(&results, Qt::LeftButton, Qt::ShiftModifier, QPoint(client.left() + client.width() / 2, y));
    ASSERT_TRUE(results.Selection().has_value());
    // Converts a pixel counted from the left of the client area into the nearest sample, through
    // the pane's own current view.
    const auto sampleAt = [&](int x) { return std::lround(SampleAtPixel(results.View(), x, client.width())); };
    EXPECT_EQ(results.Selection()->First, sampleAt(client.width() / 4));
    EXPECT_EQ(results.Selection()->Last, sampleAt(client.width() / 2));
    EXPECT_LT(results.Selection()->First, results.Selection()->Last);
    // Panning would have shifted the view; it must still span the whole 200 samples.
    EXPECT_EQ(results.View(), WholeSequence(200)) << "a Shift+drag does not pan";
}

// The whole way from a run to letters of one's own: the status bar tells the lengths while
// dragging, the built-in letters are set aside only when the user agrees, zeros are refused, the
// selection then keeps the letters' length, adding a letter keeps the words, and clicks type
// letters after every command.
TEST_F(LetterCommandsTest, LettersAreMadeFromTheResultsStepByStep) {
    TypeWord({3, 11});
    // A run of the 200-sample preset with samples 60..99 silent, to cut a letter of zeros from.
    auto silent = std::make_shared<CompletedRun>();
    // The run is built directly and not through the panel, because its samples are changed before
    // the window gets to see it.
    silent->Task = testing::CompletedRun({3, 11}, true, 0, kPreset200, 5);
    std::fill(silent->Task.Observable.Samples.begin() + 60, silent->Task.Observable.Samples.begin() + 100, 0);
    frame->State().ShowRun(silent);
    const std::vector<int32_t>& observable = silent->Task.Observable.Samples;
    ProgramState& state = frame->State();

    ResultsPane& results = *frame->GetResultsPane();
    const QRect client = results.ClientRect();
    const int y = client.center().y();
    const auto sampleAt = [&](int x) { return std::lround(SampleAtPixel(results.View(), x, client.width())); };
    // Returns the status text as it stood between the move and the release, since that is what the
    // user reads while dragging.
    const auto drag = [&](int fromX, int toX) {
        QTest::mousePress(&results, Qt::LeftButton, Qt::ShiftModifier, QPoint(client.left() + fromX, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(client.left() + toX, y), QPointF(), Qt::NoButton, Qt::LeftButton,
                         Qt::ShiftModifier);
        QApplication::sendEvent(&results, &move);
        const QString status = frame->statusBar()->currentMessage();
        QTest::mouseRelease(&results, Qt::LeftButton, Qt::ShiftModifier, QPoint(client.left() + toX, y));
        return status;
    };

    // With the built-in letters the drag is free, and the status bar says both lengths.
    const int from = client.width() / 4, to = client.width() / 2;
    const QString free = drag(from, to);
    ASSERT_TRUE(results.Selection().has_value());
    // Both ends belong to the selection, hence the + 1.
    const int64_t freeLength = results.Selection()->Last - results.Selection()->First + 1;
    EXPECT_EQ(results.Selection()->First, sampleAt(from));
    EXPECT_EQ(results.Selection()->Last, sampleAt(to));
    EXPECT_TRUE(free.contains(QStringLiteral("%1 samples;").arg(freeLength))) << free.toStdString();
    EXPECT_TRUE(free.contains(QStringLiteral("built-in letters have 20"))) << free.toStdString();

    std::vector<QString> questions;
    bool answer = false;
    // The callback refers to `questions` and `answer`, so changing `answer` later changes the
    // reply, and the list tells how often the user was asked.
    Letters().SetConfirm([&](const QString& q) {
        questions.push_back(q);
        return answer;
    });
    const auto unchanged = [&] {
        EXPECT_TRUE(IsStandardAlphabet(*state.Task.Alphabet));
        EXPECT_EQ(Word(1), (std::vector<int32_t>{3, 11}));
    };
    // Zeros are refused before anything is asked.
    EXPECT_EQ(Letters().MakeLetterFromSelection(60, 91),
              QStringLiteral("Samples 60 to 91 are all 0: a letter of zeros cannot be told apart from no letter."));
    EXPECT_TRUE(questions.empty());
    unchanged();
    // Setting the built-in letters aside is asked first; a No changes nothing.
    EXPECT_EQ(Letters().MakeLetterFromSelection(10, 41), QString());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Start a set of your own letters of 32 samples")));
    unchanged();
    answer = true;
    ASSERT_EQ(Letters().MakeLetterFromSelection(10, 41), QString());
    EXPECT_EQ(LettersOf(*state.Task.Alphabet),
              (std::vector<std::vector<int32_t>>{{observable.begin() + 10, observable.begin() + 42}}));
    EXPECT_EQ(state.Dict.WordCount, 0) << "words in the built-in letters name nothing now";

    // Set Pattern then a click types the letter: no open word without a word.
    Panel().OnSetPattern();
    // The set now holds a single letter, so 1 is the one letter there is to click.
    ClickLetter(1);
    EXPECT_EQ(Word(1), (std::vector<int32_t>{1}));

    // Now a drag either way keeps the letters' 32 samples from where it started, inside the sequence.
    frame->State().ShowRun(silent);
    // Rightwards, leftwards, by a single pixel, and at either end of the pane, where a range of 32
    // samples cannot extend from the start in the dragged direction.
    const struct {
        int fromX, toX;
    } drags[] = {{from, to}, {to, from}, {from, from + 1}, {1, 0}, {client.width() - 2, client.width() - 1}};
    for (const auto& d : drags) {
        SCOPED_TRACE(::testing::Message() << d.fromX << " to " << d.toX);
        const QString snapped = drag(d.fromX, d.toX);
        ASSERT_TRUE(results.Selection().has_value());
        const SampleRange s = *results.Selection();
        EXPECT_EQ(s.Last - s.First + 1, 32);
        EXPECT_GE(s.First, 0);
        EXPECT_LT(s.Last, static_cast<int64_t>(observable.size()));
        const int64_t anchor = sampleAt(d.fromX);
        // The starting sample stays an end of the range only if 31 more samples fit on either
        // side. Of 200 samples that is 31 to 168: from 50 a drag right gives 50 to 81 and a drag
        // left 19 to 50. Nearer the ends the range is moved inside, and only its length and limits
        // are checked.
        if (anchor >= 31 && anchor + 31 < static_cast<int64_t>(observable.size())) {
            EXPECT_EQ(d.toX >= d.fromX ? s.First : s.Last, anchor);
        }
        EXPECT_TRUE(snapped.contains(QStringLiteral("32 samples; your letters have 32"))) << snapped.toStdString();
    }

    // Adding a letter asks nothing and keeps the word and its open state.
    state.Dict.AppendLetter(1, false);
    ASSERT_EQ(Word(1), (std::vector<int32_t>{1, 1}));
    ASSERT_EQ(state.Dict.WordOpen, 1);
    // Takes its samples from the range the last drag left selected, so the loop above has to end
    // with a valid selection.
    Letters().OnMakeLetter();
    // Still the two questions from before, the one answered No and the one answered Yes: the set
    // is already the user's own, so nothing is set aside.
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(state.Task.Alphabet->LetterCount, 2);
    EXPECT_EQ(Word(1), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(state.Dict.WordOpen, 1);
    // Clicking letter 2 proves that the new letter can be typed, and that it continues the
    // existing word instead of starting another.
    ClickLetter(2, true);
    EXPECT_EQ(Word(1), (std::vector<int32_t>{1, 1, 2}));

    // After the other letter commands too a click types a letter.
    Letters().UseStandardLetters();
    Panel().OnSetPattern();
    // Letter 5 exists only in the built-in set, as the set of one's own had two letters.
    ClickLetter(5);
    EXPECT_EQ(Word(1), (std::vector<int32_t>{5}));
}

}  // namespace
}  // namespace quorvane
