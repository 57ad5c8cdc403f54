/*
 * Plays scripted user input on modal dialogs and checks what they show, which messages they raise
 * and what they leave in the caller's task. Small builders make Steps, and Play runs the dialog's
 * exec through testing::DriveModal, taking one step per callback; Act turns a step into Qt key and
 * mouse events, and message texts come back in Played. Since exec blocks, checks on a dialog that
 * is still open must go into the script as Check steps, while the stored task and the result are
 * examined after Play returns. The pattern length limit and the message box's size are tested
 * without this player.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/series_task.h"
#include "run/admission.h"
#include "run/random_pattern.h"
#include "tests/support/modal_driver.h"
#include "tests/support/task_builders.h"
#include "ui/dialog_templates.h"
#include "ui/messages.h"
#include "ui/pattern_length_dialog.h"
#include "ui/series_params_dialog.h"

namespace quorvane {
namespace {

/** One thing the user does: on the dialog under test, or on the message box it has opened. */
struct Step {
    // Message is the one kind aimed at the message box; the others wait until the dialog under
    // test is itself the active modal window.
    enum Kind { Type, Click, Enter, Escape, CloseBox, Message, Check };
    Kind kind = Check;
    // Stays 0 for CloseBox, Message and Check, which do not use the control that it names.
    int id = 0;                   // the button clicked, the edit field typed into or that gets a key
    QString text;                 // what is typed
    std::function<void()> check;  // runs while the dialog is the active modal window
};

// Replaces the whole content of the field, so an empty text leaves the field empty.
Step Type(int id, const QString& text) {
    return {Step::Type, id, text, {}};
}
Step Click(int id) {
    return {Step::Click, id, {}, {}};
}
Step ClickOk() {
    return Click(kIdOk);
}
// Sends Return to the field `id`, which must be a QLineEdit because the key goes to the pointer
// Act casts to that type.
Step Enter(int id) {
    return {Step::Enter, id, {}, {}};
}
// Like Enter, needs the id of an edit field to receive the key.
Step Escape(int id) {
    return {Step::Escape, id, {}, {}};
}
Step CloseBox() {
    return {Step::CloseBox, 0, {}, {}};
}
/** Waits for a message box, records its text and clicks its OK. */
Step Message() {
    return {Step::Message, 0, {}, {}};
}
// The check runs in a turn of its own, after the steps before it; whatever it captures by
// reference must outlive the Play call.
Step Check(std::function<void()> check) {
    return {Step::Check, 0, {}, std::move(check)};
}

// A result of -1 means exec never returned, as QDialog uses 0 for Rejected and 1 for Accepted. The
// messages are in the order in which the boxes appeared.
struct Played {
    int result = -1;
    QStringList messages;
};

// Performs every kind of step but Message on the dialog itself, which must offer Control(id) and
// close(). The function returns void because ASSERT_NE needs that; a failed assertion ends this
// step only, and the script goes on.
template <class Dlg>
void Act(Dlg& dlg, const Step& step) {
    auto* edit = qobject_cast<QLineEdit*>(dlg.Control(step.id));
    switch (step.kind) {
        case Step::Type:
            ASSERT_NE(edit, nullptr) << step.id;
            edit->setFocus();
            edit->selectAll();
            // Deletes the selected old text explicitly: with an empty step.text, keyClicks sends
            // no key, and the old entry would otherwise remain.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, step.text);
            break;
        case Step::Click:
            QTest::mouseClick(dlg.Control(step.id), Qt::LeftButton);
            break;
        case Step::Enter:
            // A QLineEdit passes Return on to its dialog, which presses the default button, so
            // this tests OK from the keyboard.
            QTest::keyClick(edit, Qt::Key_Return);
            break;
        case Step::Escape:
            QTest::keyClick(edit, Qt::Key_Escape);
            break;
        case Step::CloseBox:
            dlg.close();
            break;
        case Step::Check:
            step.check();
            break;
        // Play handles this kind before it would call Act; the case only keeps the switch
        // complete.
        case Step::Message:
            break;
    }
}

/**
 * Runs `dlg` modally and plays `script` on it through the modal driver, one step per turn of the
 * event loop. The test fails if the dialog closes before the script ends.
 */
template <class Dlg>
Played Play(Dlg& dlg, const std::vector<Step>& script) {
    Played played;
    size_t next = 0;
    // exec blocks in the first function while the driver calls the second with the active modal
    // widget. A call may find the wrong window on top; it then returns without advancing `next`,
    // and the same step is tried again on a later turn.
    const bool inTime = testing::DriveModal([&] { played.result = dlg.exec(); },
                                            [&](QWidget* modal) {
                                                // Once the script is used up nothing more is sent,
                                                // so the last step has to be one that closes the
                                                // dialog; otherwise only the deadline ends the run.
                                                if (next >= script.size()) return;
                                                const Step& step = script[next];
                                                if (step.kind == Step::Message) {
                                                    auto* box = qobject_cast<QMessageBox*>(modal);
                                                    if (box == nullptr) return;
                                                    // The text has to be read before OK is clicked,
                                                    // since the click closes the box that holds it.
                                                    ++next;
                                                    played.messages << box->text();
                                                    EXPECT_EQ(box->windowTitle(), QString::fromUtf8(kAppName));
                                                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                                                    return;
                                                }
                                                // An unexpected message box over the dialog stops
                                                // the script here, and the test then fails on the
                                                // deadline with the number of the waiting step.
                                                if (modal != &dlg) return;
                                                // Advances before acting: a click that opens a
                                                // message box can keep Act from returning until the
                                                // box is closed, and the turns served meanwhile must
                                                // see the next step, not this one again.
                                                ++next;
                                                Act(dlg, step);
                                            });
    // `next` counts from 0 and names the first step not yet started. With a script of three steps,
    // a dialog that closes during the first one leaves `next` at 1 and fails the second check.
    if (!inTime) {
        ADD_FAILURE() << "the deadline passed at step " << next;
    } else if (next < script.size()) {
        ADD_FAILURE() << "the dialog closed before step " << next;
    }
    return played;
}

// `id` must name an edit field, as the cast is used without a check.
QString Shown(const SeriesParamsDialog& dlg, int id) {
    return qobject_cast<QLineEdit*>(dlg.Control(id))->text();
}

// Builds the expected geometry apart from any dialog. Only B- and B move with `n`: they are n -
// 135 and n - 20, so 200 gives 65 and 180, while A+ stays 115 and T stays 40 to 135.
SeriesTask PresetTask(int32_t n) {
    SeriesTask task;
    task.SetGeometry(n, kPresetTMin, kPresetTMax, kPresetFragLen);
    task.FragNum = 3;
    return task;
}

// The start of every refusal that comes from the checks on the bounds. Most cases add the name of
// the value at fault; a TMin of 0 expects this text alone.
const QString kBad = QStringLiteral("Параметры некорректны");

// The preset is written to the task by the constructor, before the user confirms anything, and OK
// or Return on unchanged fields must then succeed without a message.
TEST(SeriesParamsDialogTest, PresetIsAppliedAndShownAndAcceptedUnchanged) {
    struct Case {
        int32_t presetN;
        const char* shown[5];  // A+, B-, B, T_min, T_max
        bool byEnter;
    };
    const Case cases[] = {
        {200, {"115", "65", "180", "40", "135"}, false},
        {600, {"115", "465", "580", "40", "135"}, true},
        {1200, {"115", "1065", "1180", "40", "135"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presetN);
        SeriesTask task = PresetTask(600);
        // None of these values agrees with a preset's, so a bound that the dialog failed to
        // overwrite would show up in the comparison below.
        task.SetBounds(420, 10, 300, 50, 100, 20);  // the user's own bounds, replaced by the preset
        int32_t standardPreset = 1;
        SeriesParamsDialog dlg(task, c.presetN, standardPreset);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Series Parametres"));
        const SeriesTask preset = PresetTask(c.presetN);
        EXPECT_EQ(TaskGeometry::Of(task), TaskGeometry::Of(preset)) << "applied on opening";
        // Must keep the order of Case::shown, because the loop pairs the two by index.
        const int ids[] = {kIdAMid, kIdBMid, kIdBMax, kIdTMin, kIdTMax};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(dlg, ids[i]), QString::fromUtf8(c.shown[i])) << ids[i];

        const Played played = Play(dlg, {c.byEnter ? Enter(kIdTMax) : ClickOk()});
        EXPECT_EQ(played.result, QDialog::Accepted);
        EXPECT_TRUE(played.messages.isEmpty()) << played.messages.join(" | ").toStdString();
        EXPECT_EQ(TaskGeometry::Of(task), TaskGeometry::Of(preset));
        // Accepting clears the flag even though the bounds still equal the preset's.
        // RandomPatternMaxLength, tested below, then goes by the task's bounds instead of the
        // preset's name.
        EXPECT_EQ(standardPreset, 0);
    }
}

TEST(SeriesParamsDialogTest, AnotherShowsTheTaskAndClosingStoresNothing) {
    // Opening with 600 leaves the 600 preset in the task whichever way the dialog is closed;
    // opening with 0 ("Another") applies nothing. Entries typed before closing are dropped.
    SeriesTask own = PresetTask(200);
    // The dialog shows these as A+ 10, B- 300, B 400 and T 50 to 100; B is not passed in but
    // follows as 420 - 20.
    own.SetBounds(420, 10, 300, 50, 100, 20);
    struct Case {
        int32_t presetN;
        Step close;
    };
    // Both openings are tried with each of three ways out: the Cancel button, Escape in a field
    // and closing the window.
    const Case cases[] = {
        {600, Click(kIdCancel)}, {600, Escape(kIdTMin)}, {600, CloseBox()},
        {0, Click(kIdCancel)},   {0, Escape(kIdAMid)},   {0, CloseBox()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.presetN << " close " << c.close.kind << " " << c.close.id);
        SeriesTask task = PresetTask(200);
        task.SetBounds(420, 10, 300, 50, 100, 20);
        int32_t standardPreset = 1;
        SeriesParamsDialog dlg(task, c.presetN, standardPreset);
        // `own` is a separate task that no dialog has touched, so it still holds the values from
        // before the opening.
        const TaskGeometry expected = c.presetN == 0 ? TaskGeometry::Of(own) : TaskGeometry::Of(PresetTask(600));
        if (c.presetN == 0) {
            EXPECT_EQ(Shown(dlg, kIdAMid), "10");
            EXPECT_EQ(Shown(dlg, kIdBMid), "300");
            EXPECT_EQ(Shown(dlg, kIdBMax), "400");
            EXPECT_EQ(Shown(dlg, kIdTMin), "50");
            EXPECT_EQ(Shown(dlg, kIdTMax), "100");
        }
        // 45 and 20 differ from the TMin and AMid of both expected geometries (40 and 115, or 50
        // and 10), so an entry that leaked into the task would be noticed.
        const Played played = Play(dlg, {Type(kIdTMin, "45"), Type(kIdAMid, "20"), c.close});
        EXPECT_EQ(played.result, QDialog::Rejected);
        EXPECT_TRUE(played.messages.isEmpty());
        EXPECT_EQ(TaskGeometry::Of(task), expected);
        EXPECT_EQ(standardPreset, 1);
    }
}

// OK works in two stages: the exchange turns the texts into integers and stops at the first bad
// field, then the checks judge the values together. A refusal at either stage must leave the task
// and the flag as they were and the dialog open.
TEST(SeriesParamsDialogTest, EntriesAreExchangedAndCheckedInOrder) {
    // Every case starts from the 200 preset (115, 65, 180, 40, 135) and changes some fields.
    struct Case {
        std::vector<std::pair<int, QString>> edits;
        QString message;  // empty: accepted
        // Left at 0 when the refusal comes from the checks, and the focus is not examined then.
        int focusId = 0;  // the field refused by the exchange
    };
    const QString integer = QString::fromUtf8(kMsgEnterInteger);
    // Limits come in pairs around the edge: TMin 20 is refused and 21 accepted, TMax 180 accepted
    // and 181 refused. Surrounding spaces and a plus sign are allowed. "18O" ends in a letter, not
    // a zero, and 4294967296 is 2 to the power 32, which a conversion that wraps to 32 bits would
    // read as 0.
    const Case cases[] = {
        {{{kIdTMin, "20"}}, kBad + ": значение TMin недопустимо"},
        {{{kIdTMin, "21"}}, ""},
        {{{kIdTMax, "180"}}, ""},
        {{{kIdTMax, "181"}}, kBad + ": значение TMax недопустимо"},
        {{{kIdAMid, "-1"}}, kBad + ": значение AMid недопустимо"},
        {{{kIdBMid, "181"}}, kBad + ": значение BMid недопустимо"},
        {{{kIdTMin, "0"}}, kBad},
        {{{kIdAMid, "0"}, {kIdBMid, "100"}, {kIdBMax, "100"}, {kIdTMin, "45"}, {kIdTMax, "45"}},
         kBad + ": множество допустимых значений пусто "},
        {{{kIdAMid, " 10 "}, {kIdBMid, "+300"}, {kIdBMax, "400"}, {kIdTMin, "50"}, {kIdTMax, "100"}}, ""},
        {{{kIdTMin, ""}}, integer, kIdTMin},
        {{{kIdBMax, "18O"}}, integer, kIdBMax},
        {{{kIdBMax, "4294967296"}}, integer, kIdBMax},
        // Two bad fields: the first in exchange order (TMin, TMax, AMid, BMid, BMax) is refused.
        {{{kIdAMid, "x"}, {kIdTMax, "y"}}, integer, kIdTMax},
        {{{kIdBMid, "x"}, {kIdAMid, "1.5"}}, integer, kIdAMid},
        // Bounds the checks above pass, but with more fragments than the generator can place.
        {{{kIdBMax, "9999980"}, {kIdBMid, "9999845"}},
         QString::fromStdString(CheckPlacement({115, 9999845, 9999980, 40, 135}))},
    };
    // The last message is computed by CheckPlacement. Were it empty, the case would silently turn
    // into one that expects acceptance.
    ASSERT_FALSE(cases[std::size(cases) - 1].message.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "first edit " << c.edits[0].first << " = " << c.edits[0].second.toStdString());
        SeriesTask task = PresetTask(200);
        int32_t standardPreset = 1;
        SeriesParamsDialog dlg(task, 200, standardPreset);
        const TaskGeometry opened = TaskGeometry::Of(task);
        std::vector<Step> script;
        for (const auto& [id, text] : c.edits) script.push_back(Type(id, text));
        script.push_back(ClickOk());
        if (!c.message.isEmpty()) {
            script.push_back(Message());
            // Runs after the box has been dismissed and before Escape, the only moment at which
            // the refused entries can still be seen in the fields.
            script.push_back(Check([&] {
                EXPECT_TRUE(dlg.isVisible());
                EXPECT_EQ(TaskGeometry::Of(task), opened);
                EXPECT_EQ(standardPreset, 1);
                for (const auto& [id, text] : c.edits) EXPECT_EQ(Shown(dlg, id), text) << "entries are kept";
                if (c.focusId != 0) {
                    auto* field = qobject_cast<QLineEdit*>(dlg.Control(c.focusId));
                    EXPECT_EQ(dlg.focusWidget(), field);
                    // The whole entry is selected, so the user's next key replaces it.
                    EXPECT_EQ(field->selectedText(), field->text());
                }
            }));
            // A refused dialog stays open, so the script has to close it itself; this is where the
            // Rejected result comes from.
            script.push_back(Escape(kIdAMid));
        }
        const Played played = Play(dlg, script);
        if (c.message.isEmpty()) {
            EXPECT_EQ(played.result, QDialog::Accepted);
            EXPECT_TRUE(played.messages.isEmpty()) << played.messages.join(" | ").toStdString();
            // Starts from the geometry at opening and overlays just the edited fields, so a change
            // to any other bound fails the comparison.
            TaskGeometry stored = opened;
            for (const auto& [id, text] : c.edits) {
                // Reads the text as the dialog is expected to: " 10 " gives 10 and "+300" gives
                // 300.
                const int32_t v = text.trimmed().toInt();
                switch (id) {
                    case kIdAMid:
                        stored.AMid = v;
                        break;
                    case kIdBMid:
                        stored.BMid = v;
                        break;
                    case kIdBMax:
                        stored.BMax = v;
                        break;
                    case kIdTMin:
                        stored.TMin = v;
                        break;
                    case kIdTMax:
                        stored.TMax = v;
                        break;
                    default:
                        break;
                }
            }
            EXPECT_EQ(TaskGeometry::Of(task), stored) << "only the five bounds change";
            EXPECT_EQ(standardPreset, 0);
        } else {
            EXPECT_EQ(played.result, QDialog::Rejected);
            // Exactly one message, also when two fields are bad: the exchange does not go on to
            // the second.
            EXPECT_EQ(played.messages, QStringList{c.message});
            EXPECT_EQ(TaskGeometry::Of(task), opened);
            EXPECT_EQ(standardPreset, 1);
        }
    }
}

// The same dialog object must recover from a refusal: 20 is turned down, 21 typed over it goes
// through, and the second attempt adds no message.
TEST(SeriesParamsDialogTest, CorrectedEntriesAreAcceptedAfterARefusal) {
    SeriesTask task = PresetTask(200);
    int32_t standardPreset = 1;
    SeriesParamsDialog dlg(task, 200, standardPreset);
    const Played played = Play(dlg, {Type(kIdTMin, "20"), ClickOk(), Message(), Type(kIdTMin, "21"), Enter(kIdTMin)});
    EXPECT_EQ(played.result, QDialog::Accepted);
    EXPECT_EQ(played.messages, QStringList{kBad + ": значение TMin недопустимо"});
    EXPECT_EQ(task.TMin, 21);
    EXPECT_EQ(standardPreset, 0);
}

// The dialog proposes 1 and states the limit it was constructed with. The prompt is itself an edit
// field, read-only, which is why it is cast to QLineEdit.
TEST(PatternLengthDialogTest, OpensWithOneAndTheLimitInThePrompt) {
    SeriesTask task;
    PatternLengthDialog dlg(task, 5);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Number of series"));
    EXPECT_EQ(dlg.ChosenLength, 1);
    EXPECT_EQ(dlg.Prompt, QStringLiteral("Длина образца должна быть не больше 5."));
    auto* prompt = qobject_cast<QLineEdit*>(dlg.Control(kIdPrompt));
    auto* length = qobject_cast<QLineEdit*>(dlg.Control(kIdLength));
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(prompt->text(), dlg.Prompt);
    EXPECT_TRUE(prompt->isReadOnly());
    EXPECT_EQ(length->text(), "1");
}

TEST(PatternLengthDialogTest, LengthIsExchangedWithinOneToTheLimit) {
    struct Case {
        QString typed;    // nothing typed when null: the field keeps its 1
        QString message;  // empty: accepted
        int32_t patLen;   // the task's RandomPatternLength afterwards; it starts at 7
    };
    const QString between = QStringLiteral("Please enter an integer between 1 and 5.");
    // The minus sign of "-3" is swallowed while typing, leaving 3. A number too large for 32 bits
    // gets the range message here, whereas the series dialog answers such an entry with the
    // integer message; only an empty field gets that one here.
    const Case cases[] = {
        {{}, "", 1},
        {"5", "", 5},
        {"-3", "", 3},  // the field takes digits only
        {"6", between, 7},
        {"0", between, 7},
        {"99999999999", between, 7},
        {"", QString::fromUtf8(kMsgEnterInteger), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        SeriesTask task;
        // 7 lies outside 1 to 5, so it cannot be mistaken for a length the dialog accepted.
        task.RandomPatternLength = 7;
        PatternLengthDialog dlg(task, 5);
        std::vector<Step> script;
        // Null and empty differ: the `{}` case types nothing and confirms the 1 already there,
        // while "" clears the field first.
        if (!c.typed.isNull()) script.push_back(Type(kIdLength, c.typed));
        script.push_back(Enter(kIdLength));
        if (!c.message.isEmpty()) {
            script.push_back(Message());
            script.push_back(Check([&] {
                EXPECT_TRUE(dlg.isVisible());
                EXPECT_EQ(task.RandomPatternLength, 7);
                auto* field = qobject_cast<QLineEdit*>(dlg.Control(kIdLength));
                EXPECT_EQ(dlg.focusWidget(), field);
                EXPECT_EQ(field->selectedText(), field->text());
            }));
            script.push_back(Escape(kIdLength));
        }
        const Played played = Play(dlg, script);
        EXPECT_EQ(played.result, c.message.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(played.messages, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(task.RandomPatternLength, c.patLen);
    }
}

// A corrected length is stored both in the task and in ChosenLength. Escape and closing the window
// drop a valid entry of 3 and leave the 7.
TEST(PatternLengthDialogTest, OkAfterARefusalAndClosingWithoutOk) {
    {
        SeriesTask task;
        PatternLengthDialog dlg(task, 5);
        const Played played = Play(dlg, {Type(kIdLength, "6"), ClickOk(), Message(), Type(kIdLength, "4"), ClickOk()});
        EXPECT_EQ(played.result, QDialog::Accepted);
        EXPECT_EQ(played.messages, QStringList{"Please enter an integer between 1 and 5."});
        EXPECT_EQ(task.RandomPatternLength, 4);
        EXPECT_EQ(dlg.ChosenLength, 4);
    }
    for (const Step& close : {Escape(kIdLength), CloseBox()}) {
        SeriesTask task;
        task.RandomPatternLength = 7;
        PatternLengthDialog dlg(task, 5);
        const Played played = Play(dlg, {Type(kIdLength, "3"), close});
        EXPECT_EQ(played.result, QDialog::Rejected);
        EXPECT_EQ(task.RandomPatternLength, 7);
    }
}

TEST(RandomPatternMaxLengthTest, PresetsThenTheTasksOwnBounds) {
    struct Case {
        int32_t standardPreset;
        std::string choice;
        int32_t bMax, aMin, tMin;
        int32_t expected;
    };
    // BMax - AMin leaves the 32-bit range in two cases: kIntMax - (-1) must still end at the cap
    // of 99, and kIntMin - 1 at kIntMin rather than wrap to a positive number.
    constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
    // The three known presets give 5, 15 and 30 whatever the bounds are. Otherwise the result is
    // (BMax - AMin) / TMin without its fraction and at most 99: 199 / 40 gives 4, 200 / 40 gives
    // 5, and 4000 / 40 = 100 becomes 99. There is no floor at 0, as -80 / 40 gives -2, but a TMin
    // of 0 or less gives 0. An unknown name such as "300 (Standard)" counts as the task's own
    // bounds.
    const Case cases[] = {
        {1, "200 (Standard)", 1000, 0, 21, 5},
        {1, "600 (Standard)", 1000, 0, 21, 15},
        {1, "1200 (Standard)", 1000, 0, 21, 30},
        {0, "200 (Standard)", 180, 0, 40, 4},  // the user's own parameters, whatever the box says
        {1, "Another", 180, 0, 40, 4},
        {1, "300 (Standard)", 180, 0, 40, 4},
        {0, "Another", 180, 10, 40, 4},
        {0, "Another", 199, 0, 40, 4},
        {0, "Another", 200, 0, 40, 5},
        {0, "Another", 3960, 0, 40, 99},
        {0, "Another", 4000, 0, 40, 99},
        {0, "Another", 100000, 0, 21, 99},
        {0, "Another", kIntMax, -1, 1, 99},
        {0, "Another", 30, 0, 40, 0},
        {0, "Another", -80, 0, 40, -2},
        {0, "Another", kIntMin, 1, 1, kIntMin},
        {0, "Another", 180, 0, 0, 0},
        {0, "Another", 180, 0, -40, 0},
    };
    for (const Case& c : cases) {
        SeriesTask task;
        task.BMax = c.bMax;
        task.AMin = c.aMin;
        task.TMin = c.tMin;
        EXPECT_EQ(RandomPatternMaxLength(c.standardPreset, c.choice, task), c.expected)
            << c.standardPreset << " " << c.choice << " " << c.bMax << " " << c.aMin << " " << c.tMin;
    }
}

TEST(MessageBoxTest, CaptionFitsAndLongTextsWrap) {
    const QString longText = QString(QStringLiteral("Не выбран образец. ")).repeated(30);
    const struct {
        QString text;
        bool wide;
    } cases[] = {{QStringLiteral("Длина образца = 0"), false}, {longText, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        // Both are filled in while the box is open, because it can't be measured once ShowMessage
        // has returned.
        int width = 0;
        int lines = 0;
        testing::DriveModal([&] { ShowMessage(nullptr, c.text); },
                            [&](QWidget* modal) {
                                width = modal->width();
                                // The object name Qt itself gives to the text label of a
                                // QMessageBox.
                                const auto* label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                                lines = label != nullptr ? label->height() / label->fontMetrics().lineSpacing() : 0;
                                // Closes the box so that ShowMessage can return.
                                qobject_cast<QMessageBox*>(modal)->accept();
                            });
        // Measured in the font Qt keeps for MDI title bars, not in the font of the box's text.
        const int caption =
            QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(QString::fromUtf8(kAppName));
        EXPECT_GE(width, caption + kTitleBarExtras) << "room for the caption beside the title bar's buttons";
        EXPECT_EQ(lines > 1, c.wide);
        if (c.wide) {
            // Half the width of the text set on a single line; a box that did not wrap would be
            // wider than the whole line.
            EXPECT_LT(width, QFontMetrics(QApplication::font()).horizontalAdvance(c.text) / 2)
                << "the long text wraps instead of widening the box";
        }
    }
}

}  // namespace
}  // namespace quorvane
