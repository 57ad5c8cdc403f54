/*
 * Drives the program's control panel as a user would, with mouse clicks, key presses and typed
 * texts, and checks the messages, the visible view, the Dictionary and the task afterwards. A
 * typical test types a word, sets preset and noise, presses Create and expects the results view;
 * Set Pattern leads back to selection. Dialogs and message boxes are modal, so they are answered
 * from callbacks that run while the click is still being handled. Two states are kept apart
 * throughout: the live task, which the next command may change, and the shown run, which must stay
 * as it was completed.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <ostream>
#include <utility>
#include <vector>

#include "core/series_task.h"
#include "run/completed_run.h"
#include "run/experiment.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/recording_surface.h"
#include "ui/dialog_templates.h"
#include "ui/paint/summary_picture.h"
#include "ui/pattern_length_dialog.h"
#include "ui/series_params_dialog.h"

namespace quorvane {
namespace {

using testing::DriveModal;
using testing::MessagesDuring;

// Adds shorthands for the panel's controls to the frame fixture. Controls are addressed by the ids
// of the dialog templates, so the tests do not depend on which panel layout is in use.
class ControlPanelTest : public testing::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The program seeds from the clock; the tests' runs must repeat.
        ProgramRandom().Seed(20261214);
    }

    QWidget* Control(int id) const { return Panel().Controls().Get(id); }
    QString Text(int id) const { return Panel().Controls().Text(id); }
    void SetText(int id, const QString& text) const { Panel().Controls().SetText(id, text); }
    // Sends a mouse click instead of calling a handler, so the button's own wiring is tested too.
    // The id must belong to a button, since the cast yields null for other widgets.
    void Click(int id) const { QTest::mouseClick(qobject_cast<QAbstractButton*>(Control(id)), Qt::LeftButton); }
    // Fills in the settings without starting anything; the panel reads them when a command is
    // pressed.
    void Choose(const char* params, int noise, bool known) {
        SetText(kIdParams, QString::fromUtf8(params));
        SetText(kIdNoise, QString::number(noise));
        Click(known ? kIdKnown : kIdUnknown);
    }
    /** Clicks a button and answers every message box with OK; returns their texts. */
    std::vector<std::string> Press(int id) {
        return MessagesDuring([&] { Click(id); });
    }
    /**
     * Opens "Show/Change Parameters", types `fields` (control id, text) into the dialog and clicks its
     * OK; fails if no parameters dialog opens.
     */
    void AcceptParameters(const std::vector<std::pair<int, QString>>& fields) {
        bool opened = false;
        DriveModal([&] { Click(kIdShowParams); },
                   [&](QWidget* modal) {
                       auto* dialog = qobject_cast<SeriesParamsDialog*>(modal);
                       // The callback may be given other modal windows, or this one again. The
                       // flag makes sure the fields are typed and OK is clicked once.
                       if (dialog == nullptr || opened) return;
                       opened = true;
                       for (const auto& [id, text] : fields) {
                           qobject_cast<QLineEdit*>(dialog->Control(id))->setText(text);
                       }
                       QTest::mouseClick(qobject_cast<QPushButton*>(dialog->Control(kIdOk)), Qt::LeftButton);
                   });
        // Without this check a click that opens nothing would pass unnoticed, as the callback
        // would not have run.
        EXPECT_TRUE(opened) << "the parameters dialog opened";
    }
    // Not the negation of InSelectionView: a mixture, such as results shown beside the Alphabet,
    // makes both false. Tests therefore assert the view they expect.
    bool InResultsView() const {
        return frame->GetResultsPane()->isVisible() && frame->GetSummaryPane()->isVisible() &&
               !Alphabet().isVisible() && !Dictionary().isVisible();
    }
    bool InSelectionView() const {
        return !frame->GetResultsPane()->isVisible() && !frame->GetSummaryPane()->isVisible() &&
               Alphabet().isVisible() && Dictionary().isVisible();
    }
};

TEST_F(ControlPanelTest, StartsEditingWithTheDefaultSettings) {
    EXPECT_EQ(Text(kIdNoise), "0");
    EXPECT_EQ(Text(kIdParams), "200 (Standard)");
    EXPECT_TRUE(Panel().Controls().IsChecked(kIdUnknown));
    EXPECT_FALSE(Panel().Controls().IsChecked(kIdKnown));
    EXPECT_TRUE(Panel().Controls().IsChecked(kIdNew));
    EXPECT_FALSE(Control(kIdSetPattern)->isVisible());
    EXPECT_TRUE(Control(kIdUnselectLast)->isVisible());
    EXPECT_TRUE(Control(kIdUnselectAll)->isVisible());
    EXPECT_FALSE(Control(kIdUnselectLast)->isEnabled());
    EXPECT_FALSE(Control(kIdUnselectAll)->isEnabled());
    // At the start, before any random length exists, this choice is enabled in template 130 and
    // disabled in the other layouts.
    EXPECT_EQ(Control(kIdNewSameL)->isEnabled(), Panel().TemplateId() == 130);
    // The panel also keeps the settings in fields of its own, which have to agree with the control
    // texts from the start.
    EXPECT_EQ(Panel().NoiseLevel, 0);
    EXPECT_EQ(Panel().ParamsChoice, "200 (Standard)");
}

// One row of the Create test: the settings to choose, the word to type and the sequence length N
// the preset must produce.
struct CreateCase {
    const char* params;
    bool known;
    std::vector<int32_t> pattern;
    int32_t n;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CreateCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CreateCase& c, std::ostream* os) {
    *os << c.params << (c.known ? " KNOWN" : " UnKNOWN") << ", " << c.pattern.size() << " letters";
}

/** One fresh program per row, so a row that fails leaves the others their own start. */
class CreateRowTest : public ControlPanelTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateRowTest, CreateShowsTheResultsAndRecoversTheTruthAtNoiseZero) {
    const CreateCase& c = GetParam();
    TypeWord(c.pattern);
    Choose(c.params, 0, c.known);
    // An empty list means that no message box appeared, so the run was not refused.
    EXPECT_TRUE(Press(kIdCreate).empty());
    EXPECT_TRUE(InResultsView());
    EXPECT_FALSE(Control(kIdUnselectLast)->isVisible());
    EXPECT_FALSE(Control(kIdUnselectAll)->isVisible());
    EXPECT_TRUE(Control(kIdSetPattern)->isVisible());
    EXPECT_TRUE(Control(kIdSetPattern)->isEnabled());
    const SeriesTask& task = Task();
    EXPECT_EQ(task.N, c.n);
    ASSERT_NE(task.Pattern, nullptr);
    EXPECT_EQ(task.Pattern->Count, static_cast<int32_t>(c.pattern.size()));
    // Noise 0: the division gives back exactly the true fragments.
    ASSERT_EQ(task.Estimation.FragCount, task.Unobservable.FragCount);
    // Fragments count from 1, so slot 0 is not compared. The equal counts asserted above keep the
    // index within both lists.
    for (int32_t f = 1; f <= task.Unobservable.FragCount; ++f) {
        EXPECT_EQ(task.Estimation.Pos[f], task.Unobservable.Pos[f]) << "fragment " << f;
    }
    EXPECT_EQ(task.Estimation.Samples, task.Unobservable.Samples);
}

// Each preset runs once with KNOWN and once with UnKNOWN. The words have one to five letters and
// include a repeated letter and 21, the last letter of the standard alphabet.
INSTANTIATE_TEST_SUITE_P(EveryPresetAndCount, CreateRowTest,
                         ::testing::Values(CreateCase{kPreset200, false, {3, 11}, 200},
                                           CreateCase{kPreset200, true, {1, 2, 3, 4, 5}, 200},
                                           CreateCase{kPreset600, false, {7, 8, 9}, 600},
                                           CreateCase{kPreset600, true, {21}, 600},
                                           CreateCase{kPreset1200, false, {4, 4, 16, 2, 9}, 1200},
                                           CreateCase{kPreset1200, true, {12, 13}, 1200}));

TEST_F(ControlPanelTest, CreateAgainAfterSetPatternRunsTheNewWord) {
    TypeWord({3, 11});
    ASSERT_TRUE(Press(kIdCreate).empty());
    ASSERT_TRUE(InResultsView());
    EXPECT_TRUE(Press(kIdSetPattern).empty());
    // Set Pattern reopens the old word for extension. Without the reset, 21 would be appended to
    // {3, 11} instead of forming a word of its own.
    Dictionary().Dict.Reset();
    TypeWord({21});
    Choose(kPreset600, 0, true);
    EXPECT_TRUE(Press(kIdCreate).empty());
    EXPECT_TRUE(InResultsView());
    EXPECT_EQ(Task().N, 600);
    ASSERT_NE(Task().Pattern, nullptr);
    EXPECT_EQ(Task().Pattern->Count, 1);
    EXPECT_EQ(Task().Pattern->Items[1], 21);
}

TEST_F(ControlPanelTest, RefusedNoiseTextsChangeNothing) {
    TypeWord({1, 2});
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"abc", "Please enter an integer."},
        {"", "Please enter an integer."},
        {"12x", "Please enter an integer."},
        {"-5", "Please enter an integer between 0 and 2147483647."},
        {"99999999999", "Please enter an integer between 0 and 2147483647."},
    };
    // Kept to compare addresses later: a run gives the task a new pattern, so an unchanged pointer
    // shows that none began. The type is qualified because Word alone names the fixture's function
    // here.
    const quorvane::Word* pattern = Task().Pattern.get();
    for (const Case& c : cases) {
        SetText(kIdNoise, QString::fromUtf8(c.text));
        // All three commands read the noise text, and each must refuse it before doing anything
        // else, including closing the open word.
        for (const int command : {kIdCreate, kIdShowParams, kIdRandomPattern}) {
            // Exactly one message is expected. Text that is no integer gets the first wording; -5
            // and 99999999999 are integers outside the range and get the second.
            EXPECT_EQ(Press(command), (std::vector<std::string>{c.message})) << c.text << " on " << command;
            EXPECT_TRUE(InSelectionView());
            EXPECT_EQ(Task().Pattern.get(), pattern) << "no run started";
            EXPECT_EQ(Dictionary().Dict.WordOpen, 1) << "the word is still open";
        }
    }
    // 2147483647 is the largest 32-bit signed value, so the upper bound itself belongs to the
    // range.
    SetText(kIdNoise, "2147483647");
    EXPECT_TRUE(Press(kIdCreate).empty()) << "the largest level is accepted";
    EXPECT_TRUE(InResultsView());
}

TEST_F(ControlPanelTest, EveryRunRefusalIsShownAndLeavesTheViews) {
    // No word.
    EXPECT_EQ(Press(kIdCreate), (std::vector<std::string>{kMsgNoPattern}));
    // Two words.
    ClickLetter(1, true);
    // The first letter was entered as a finished word, so this one begins a second. Two words are
    // refused with the same message as none, because a run takes exactly one.
    ClickLetter(2);
    EXPECT_EQ(Press(kIdCreate), (std::vector<std::string>{kMsgNoPattern}));
    // One word longer than the 200 preset's five fragments.
    Dictionary().Dict.Reset();
    // Entered as a new word, six letters fail the word-length check. The same length reached by
    // extending a shorter word gets kMsgPatternTooLong instead, as the Set Pattern test shows.
    TypeWord({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(Press(kIdCreate), (std::vector<std::string>{kMsgWordsTooLong}));
    EXPECT_TRUE(InSelectionView());
    EXPECT_FALSE(Control(kIdSetPattern)->isVisible());
}

TEST_F(ControlPanelTest, StoppedRunLeavesThePreviousResultsOnScreen) {
    // Ten letters fit the 1200 preset but not the 200 one, so changing the preset alone is enough
    // to make the next run stop.
    TypeWord({5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    Choose(kPreset1200, 30, true);
    ASSERT_TRUE(Press(kIdCreate).empty());
    ASSERT_TRUE(InResultsView());
    const std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
    ASSERT_NE(shown, nullptr);
    // Copies, because the shared pointer would still compare equal if the run behind it were
    // modified in place.
    const std::vector<int32_t> shownPos = shown->Task.Unobservable.Pos;
    const std::vector<int32_t> shownObservable = shown->Task.Observable.Samples;

    // The 200 preset has room for five series only: the run stops after applying it.
    SetText(kIdParams, kPreset200);
    // The Dictionary still holds the ten-letter word, so this Create tries the same word again
    // under the smaller preset.
    EXPECT_EQ(Press(kIdCreate), (std::vector<std::string>{kMsgWordsTooLong}));
    EXPECT_TRUE(InResultsView());
    EXPECT_EQ(frame->GetPanelHolder()->StandardPreset, 1);
    // The task is what the stopped run made of it, as in the command-line tool: the preset
    // applied stays, and the pattern is a fresh word without letters.
    const SeriesTask& task = Task();
    EXPECT_EQ(task.N, 200);
    EXPECT_EQ(task.BMax, 180);
    ASSERT_NE(task.Pattern, nullptr);
    // A negative Count marks a word that has not been given letters, unlike 0, which is an empty
    // word.
    EXPECT_LT(task.Pattern->Count, 0);
    // The panes keep drawing the last completed run, untouched.
    ASSERT_EQ(frame->ShownRun(), shown);
    EXPECT_EQ(shown->Task.N, 1200);
    EXPECT_EQ(shown->Task.Pattern->Count, 10);
    EXPECT_EQ(shown->Task.Unobservable.Pos, shownPos);
    EXPECT_EQ(shown->Task.Observable.Samples, shownObservable);
    testing::RecordingSurface summary(300, 600);
    // Paints from the shown run, whose N is 1200, while the live task already says 200. Finding
    // the old N proves that the two are separate.
    PaintSummary(summary, shown->Task);
    const std::vector<std::string> texts = summary.Texts();
    // The search compares whole strings, so the trailing space that the picture writes after N is
    // needed.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "N = 1200 "), texts.end());
}

TEST_F(ControlPanelTest, NewParametersDoNotChangeTheShownRun) {
    TypeWord({3, 4});
    ASSERT_TRUE(Press(kIdCreate).empty());
    const std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
    ASSERT_NE(shown, nullptr);
    // Accepting the dialog writes to the live task at once, without a run. The shown run must keep
    // its own TMin of 40, or the panes would describe its samples with parameters that did not
    // produce them.
    AcceptParameters({{kIdTMin, "60"}});
    EXPECT_EQ(Task().TMin, 60);
    EXPECT_EQ(frame->ShownRun(), shown);
    EXPECT_EQ(shown->Task.TMin, 40);
    EXPECT_EQ(shown->Task.Observable.Length, shown->Task.N);
}

TEST_F(ControlPanelTest, RunTooLargeForMemoryIsRefusedAndTheResultsStay) {
    TypeWord({3, 4});
    ASSERT_TRUE(Press(kIdCreate).empty());
    const std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
    // Parameters of the user's own for a sequence of two billion samples, with a last window wide
    // enough for few fragments, so the generator could place them: the dialog accepts them.
    AcceptParameters({{kIdBMax, "2147483640"}});
    // Confirms that the dialog took the value. Had it refused, the Create presses below would run
    // with the preset and test nothing about size.
    ASSERT_EQ(Text(kIdParams), "Another");
    for (const int count : {kIdKnown, kIdUnknown}) {
        SCOPED_TRACE(count == kIdKnown ? "KNOWN" : "UnKNOWN");
        Click(count);
        const std::vector<std::string> messages = Press(kIdCreate);
        EXPECT_EQ(messages.size(), 1u);
        for (const std::string& m : messages) {
            // A prefix test: rfind from position 0 can match only at the start, so the rest of the
            // message is left open.
            EXPECT_EQ(m.rfind("Слишком длинная последовательность", 0), 0u) << m;
        }
        EXPECT_TRUE(InResultsView());
        // Unlike a run stopped for its word length, this refusal leaves the live task as it was: N
        // stays at 200.
        EXPECT_EQ(Task().N, 200);
        EXPECT_EQ(frame->ShownRun(), shown);
    }
}

TEST_F(ControlPanelTest, SetPatternReturnsToEditingAndExtendsTheWord) {
    TypeWord({2, 3});
    ASSERT_TRUE(Press(kIdCreate).empty());
    ASSERT_TRUE(InResultsView());
    EXPECT_EQ(Dictionary().Dict.WordOpen, 0) << "the run closed the word";

    EXPECT_TRUE(Press(kIdSetPattern).empty());
    EXPECT_TRUE(InSelectionView());
    EXPECT_FALSE(Control(kIdSetPattern)->isVisible());
    EXPECT_FALSE(Control(kIdSetPattern)->isEnabled());
    EXPECT_TRUE(Control(kIdUnselectLast)->isVisible());
    EXPECT_TRUE(Control(kIdUnselectLast)->isEnabled());
    EXPECT_TRUE(Control(kIdUnselectAll)->isEnabled());
    TypeWord({4, 5, 6, 7});
    EXPECT_EQ(Dictionary().Dict.WordCount, 1);
    // The closed word was opened again, so the new letters follow 2 and 3 in one word instead of
    // starting a second.
    EXPECT_EQ(Word(1), (std::vector<int32_t>{2, 3, 4, 5, 6, 7}));

    // Six letters with the shortest word still counted as two: the pattern itself is too long.
    EXPECT_EQ(Press(kIdCreate), (std::vector<std::string>{kMsgPatternTooLong}));

    // Removing the 7 leaves five letters, the most the 200 preset takes, so the next Create
    // succeeds.
    EXPECT_TRUE(Press(kIdUnselectLast).empty());
    EXPECT_EQ(Word(1), (std::vector<int32_t>{2, 3, 4, 5, 6}));
    EXPECT_TRUE(Press(kIdCreate).empty());
    EXPECT_TRUE(InResultsView());

    EXPECT_TRUE(Press(kIdSetPattern).empty());
    // After this the Dictionary is empty, and pressing either Unselect button again must be
    // harmless and silent.
    EXPECT_TRUE(Press(kIdUnselectAll).empty());
    EXPECT_EQ(Dictionary().Dict.WordCount, 0);
    EXPECT_TRUE(Press(kIdUnselectAll).empty()) << "an empty Dictionary stays empty";
    EXPECT_TRUE(Press(kIdUnselectLast).empty());
    EXPECT_EQ(Dictionary().Dict.WordCount, 0);
}

TEST_F(ControlPanelTest, EnterAndEscapeNeverCloseThePanel) {
    for (const int id : {kIdNoise, kIdParams}) {
        auto* combo = qobject_cast<QComboBox*>(Control(id));
        combo->setFocus();
        // An editable QComboBox can insert its text as a new item on Enter, so the count is
        // compared after the keys.
        const int items = combo->count();
        QTest::keyClick(combo, Qt::Key_Return);
        QTest::keyClick(combo, Qt::Key_Escape);
        // Qt reports the keypad's Enter separately from Return, so both are sent.
        QTest::keyClick(combo, Qt::Key_Enter);
        EXPECT_TRUE(Panel().isVisible());
        EXPECT_EQ(combo->count(), items) << "Enter adds no item";
    }
    EXPECT_TRUE(InSelectionView());
}

TEST_F(ControlPanelTest, ShowParametersNeedsAWord) {
    EXPECT_EQ(Press(kIdShowParams), (std::vector<std::string>{"Не выбран словарь!!!"}));
    TypeWord({1});
    EXPECT_EQ(Dictionary().Dict.WordOpen, 1);
    SetText(kIdParams, kPreset600);
    bool opened = false;
    DriveModal([&] { Click(kIdShowParams); },
               [&](QWidget* modal) {
                   auto* dialog = qobject_cast<SeriesParamsDialog*>(modal);
                   // A fatal assertion leaves only the callback, not the test; the opened flag
                   // checked afterwards is what reports a dialog that never came.
                   ASSERT_NE(dialog, nullptr);
                   opened = true;
                   // 465 belongs to the 600 preset, so the chosen preset was applied before the
                   // dialog read its values.
                   EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->Control(kIdBMid))->text(), "465");
                   dialog->reject();
               });
    EXPECT_TRUE(opened);
    // Cancelling does not undo the preparation: the word stays closed and the task keeps the
    // preset, which still counts as a standard one.
    EXPECT_EQ(Dictionary().Dict.WordOpen, 0) << "the word was closed before the dialog";
    EXPECT_EQ(Task().N, 600) << "cancelled, the preset stays applied";
    EXPECT_EQ(Text(kIdParams), "600 (Standard)");
    EXPECT_EQ(frame->GetPanelHolder()->StandardPreset, 1);
}

TEST_F(ControlPanelTest, AcceptedParametersAreTheNextRunsOwn) {
    TypeWord({1, 2});
    AcceptParameters({{kIdBMax, "380"}, {kIdBMid, "265"}});
    EXPECT_EQ(Text(kIdParams), "Another");
    EXPECT_EQ(frame->GetPanelHolder()->StandardPreset, 0);
    EXPECT_TRUE(Press(kIdCreate).empty());
    EXPECT_TRUE(InResultsView());
    // N is not typed in. With BMax 380 it becomes 400, which is 20 above BMax, just as the 200
    // preset has BMax 180.
    EXPECT_EQ(Task().N, 400);
    EXPECT_EQ(Task().BMax, 380);
}

/** Runs Random Pattern, answering the length dialog with `length` (nullptr: Escape). */
std::vector<std::string> RandomPattern(testing::FrameTest&, QAbstractButton* button, const char* length,
                                       std::string* prompt = nullptr) {
    std::vector<std::string> messages;
    DriveModal([&] { QTest::mouseClick(button, Qt::LeftButton); },
               [&](QWidget* modal) {
                   // One callback serves both kinds of window, because cancelling the length
                   // dialog can be followed by a message box. The box must be closed here, or the
                   // click would not return.
                   if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                       messages.push_back(box->text().toStdString());
                       box->accept();
                   } else if (auto* dialog = qobject_cast<PatternLengthDialog*>(modal)) {
                       // Read before the dialog is answered, while its controls are still there.
                       if (prompt != nullptr)
                           *prompt = qobject_cast<QLineEdit*>(dialog->Control(kIdPrompt))->text().toStdString();
                       // Null means cancel, which is different from an empty string: that would be
                       // typed in and confirmed with OK.
                       if (length == nullptr) {
                           dialog->reject();
                           return;
                       }
                       qobject_cast<QLineEdit*>(dialog->Control(kIdLength))->setText(QString::fromUtf8(length));
                       QTest::mouseClick(qobject_cast<QPushButton*>(dialog->Control(kIdOk)), Qt::LeftButton);
                   }
               });
    return messages;
}

TEST_F(ControlPanelTest, RandomPatternNewAsksForALengthThenRuns) {
    auto* button = qobject_cast<QAbstractButton*>(Control(kIdRandomPattern));
    std::string prompt;
    EXPECT_EQ(RandomPattern(*this, button, nullptr, &prompt), (std::vector<std::string>{kMsgNoPatternLength}))
        << "cancelled before any length: nothing runs";
    // With the standard 200 preset the limit is five letters, one for each of its fragments.
    EXPECT_EQ(prompt, "Длина образца должна быть не больше 5.");
    EXPECT_TRUE(InSelectionView());

    EXPECT_TRUE(RandomPattern(*this, button, "4").empty());
    EXPECT_TRUE(InResultsView());
    EXPECT_EQ(Task().RandomPatternLength, 4);
    EXPECT_EQ(Dictionary().Dict.WordCount, 1);
    // Copied, since the next random pattern replaces the word in the Dictionary.
    const std::vector<int32_t> first = Word(1);
    ASSERT_EQ(first.size(), 4u);
    for (const int32_t letter : first) {
        EXPECT_GE(letter, 1);
        EXPECT_LE(letter, 21);
    }
    // Asking for the same length makes sense only once a length has been accepted, so the choice
    // becomes available here.
    EXPECT_TRUE(Control(kIdNewSameL)->isEnabled());
    EXPECT_EQ(Task().Pattern->Count, 4);

    // Same length: new letters, same length, and a run at once.
    Click(kIdNewSameL);
    // No length is supplied this time: the 4 stored by the previous run has to be enough. The word
    // count of 1 below shows that the new word replaces the old one.
    EXPECT_TRUE(RandomPattern(*this, button, nullptr).empty());
    EXPECT_EQ(Word(1).size(), 4u);
    EXPECT_EQ(Dictionary().Dict.WordCount, 1);
    EXPECT_TRUE(InResultsView());
}

TEST_F(ControlPanelTest, RandomPatternOffersTheUsersOwnLimit) {
    TypeWord({1});
    // Nothing is typed, yet clicking OK alone turns the preset's values into the user's own and
    // clears StandardPreset.
    AcceptParameters({});
    ASSERT_EQ(frame->GetPanelHolder()->StandardPreset, 0);
    std::string prompt;
    auto* button = qobject_cast<QAbstractButton*>(Control(kIdRandomPattern));
    EXPECT_TRUE(RandomPattern(*this, button, "3", &prompt).empty());
    // The limit is 4 here, against 5 under the untouched preset, although no parameter was
    // changed. The length 3 given above stays below it, so the run goes ahead.
    EXPECT_EQ(prompt, "Длина образца должна быть не больше 4.");
    EXPECT_TRUE(InResultsView());
}

}  // namespace
}  // namespace quorvane
