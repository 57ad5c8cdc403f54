/*
 * Sends Backspace and Ctrl+Backspace to different widgets and checks what happens to the
 * dictionary. From the alphabet or dictionary pane the keys erase the last letter or the whole
 * dictionary; in a text box they edit the box, and in the results view they change nothing. The
 * fixture supplies the frame and the helpers that enter letters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "tests/support/frame_fixture.h"
#include "ui/dialog_templates.h"

namespace quorvane {
namespace {

using testing::FrameTest;

class TypingKeysTest : public FrameTest {
protected:
    /** A key pressed with the focus on `target`, as the user would type it. */
    void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
        // Lets events posted by the key press run before the test looks at the result.
        QApplication::processEvents();
    }
    bool Enabled(int id) const { return Panel().Controls().Get(id)->isEnabled(); }
};

TEST_F(TypingKeysTest, BackspaceErasesTheLastTypedLetterWordByWord) {
    TypeWord({3, 4});
    ClickLetter(5, true);
    ClickLetter(7);  // a second word, which the pane does not show
    ASSERT_EQ(Dictionary().Dict.WordCount, 2);
    // Remembered so that the end of the test can show the keys left the buttons' enabled states
    // alone.
    const bool unselectLast = Enabled(kIdUnselectLast);
    const bool unselectAll = Enabled(kIdUnselectAll);

    Press(&Alphabet(), Qt::Key_Backspace);
    EXPECT_EQ(Dictionary().Dict.WordCount, 1) << "the one-letter second word goes";
    EXPECT_EQ(Word(1), (std::vector<int32_t>{3, 4, 5}));
    // Word 1 was ended before word 2 began, yet Backspace now takes its 5 away, and the letter 9
    // clicked next joins it instead of starting a word.
    Press(&Dictionary(), Qt::Key_Backspace);
    EXPECT_EQ(Word(1), (std::vector<int32_t>{3, 4}));
    ClickLetter(9);
    EXPECT_EQ(Word(1), (std::vector<int32_t>{3, 4, 9})) << "typing goes on in word 1";
    EXPECT_EQ(Dictionary().Dict.WordCount, 1);
    // The buttons keep the states the panel gave them.
    EXPECT_EQ(Enabled(kIdUnselectLast), unselectLast);
    EXPECT_EQ(Enabled(kIdUnselectAll), unselectAll);
}

TEST_F(TypingKeysTest, CtrlBackspaceEmptiesTheDictionary) {
    TypeWord({3, 4});
    ClickLetter(5, true);
    TypeWord({1, 2});
    Press(&Alphabet(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(Dictionary().Dict.WordCount, 0);
    EXPECT_EQ(Dictionary().Dict.MaxWordLength, 0);
    // After the clearing, a letter starts again at word 1.
    ClickLetter(6);
    EXPECT_EQ(Word(1), (std::vector<int32_t>{6}));
}

TEST_F(TypingKeysTest, TextBoxesKeepTheirOwnBackspaceAndTheResultsViewIgnoresIt) {
    TypeWord({3, 4});
    ASSERT_EQ(Word(1), (std::vector<int32_t>{3, 4}));
    auto* noise = Panel().Controls().Get(kIdNoise);
    // The combo box is editable, and the key has to go to the line edit inside it, where typing
    // takes place.
    auto* edit = noise->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("45"));
    // Puts the cursor at the end without selecting, so Backspace removes just the 5 of "45".
    edit->end(false);
    Press(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text().toStdString(), "4");
    EXPECT_EQ(Word(1), (std::vector<int32_t>{3, 4})) << "after Backspace";
    edit->setText(QStringLiteral("12 34"));
    edit->end(false);
    Press(edit, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(edit->text().toStdString(), "12 ") << "Ctrl+Backspace erased the word before the cursor";
    EXPECT_EQ(Word(1), (std::vector<int32_t>{3, 4})) << "the keys edited the box, not the Dictionary";

    // Both keys are tried while the results are shown; the view is then switched back before the
    // word is checked.
    frame->ShowResultsView();
    Press(frame->GetResultsPane(), Qt::Key_Backspace);
    Press(frame->GetResultsPane(), Qt::Key_Backspace, Qt::ControlModifier);
    frame->ShowSelectionView();
    EXPECT_EQ(Word(1), (std::vector<int32_t>{3, 4}));
}

}  // namespace
}  // namespace quorvane
