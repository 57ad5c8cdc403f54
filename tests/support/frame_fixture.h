/*
 * Gives each test a newly seeded generator and an exposed main window, then drives it with
 * synthesised mouse clicks. Set-up stores the window in `frame`, which the accessors dereference
 * unchecked, so they work only until tear-down deletes it. A word is typed as one click per
 * letter, and dictionary words can be read back as plain vectors.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdint>
#include <vector>

#include "core/lcg.h"
#include "ui/control_panel.h"
#include "ui/main_window.h"
#include "ui/panes.h"

namespace quorvane::testing {

/** A fresh program: generator at its start state, one main frame started as the program starts it. */
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramRandom().Seed(1);
        frame = StartMainWindow();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    void TearDown() override {
        delete frame;
        EXPECT_EQ(TheMainWindow(), nullptr);
    }

    AlphabetPane& Alphabet() const { return *frame->GetAlphabetPane(); }
    DictionaryPane& Dictionary() const { return *frame->GetDictionaryPane(); }
    ControlPanel& Panel() const { return *frame->GetControlPanel(); }

    /** The widget position of the centre of `letter`'s cell in the alphabet pane. */
    QPoint LetterCentre(int32_t letter) const {
        const QRect client = Alphabet().ClientRect();
        // Letters count from 1 across 3 rows of 7; letter 9 gives row 1, column 1, so its centre
        // lies at 3/14 of the width and 3/6 of the height.
        const int row = (letter - 1) / 7;
        const int column = (letter - 1) % 7;
        return client.topLeft() + QPoint((2 * column + 1) * client.width() / 14, (2 * row + 1) * client.height() / 6);
    }

    void ClickLetter(int32_t letter, bool shift = false) {
        QTest::mouseClick(&Alphabet(), Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier,
                          LetterCentre(letter));
    }

    void TypeWord(const std::vector<int32_t>& letters) {
        for (const int32_t letter : letters) ClickLetter(letter);
    }

    std::vector<int32_t> Word(int32_t i) const {
        const Dictionary::WordSlot& w = Dictionary().Dict.WordAt(i);
        // A word's letters start at index 1, so element 0 is skipped.
        return std::vector<int32_t>(w.Letters.begin() + 1, w.Letters.begin() + 1 + w.Length);
    }

    MainWindow* frame = nullptr;
};

}  // namespace quorvane::testing
