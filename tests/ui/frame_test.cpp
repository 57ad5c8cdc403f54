/*
 * Drives a real main window with synthetic clicks, drags and menu triggers, then reads back its
 * state, geometry and messages. The suites are aliases of one fixture, so they differ in name only
 * and share its `frame`, panes and typing helpers. A click in the alphabet pane travels to the
 * dictionary's open word, which the tests read through `Word` and `WordAt`, and a right click in
 * the dictionary pane reports on it. Actions that open a dialog go through `DriveModal`, which
 * takes both the trigger and the callback that answers the dialog.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <ctime>

#include "core/series_task.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "ui/paint/frame_layout.h"

namespace quorvane {
namespace {

using testing::DriveModal;
using testing::FrameTest;
using testing::MessagesDuring;

using MainWindowTest = FrameTest;

TEST_F(MainWindowTest, StartsCaptionedOverTheScreenInTheSelectionView) {
    EXPECT_EQ(frame->windowTitle().toStdString(), kFrameCaption);
    EXPECT_EQ(TheMainWindow(), frame);
    // `frameGeometry` includes the window's own decoration, so it is the outer width that must
    // equal the screen's. The height is not compared.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(frame->frameGeometry().size().width(), screen.width());

    EXPECT_EQ(Alphabet().Id(), 0);
    EXPECT_EQ(Dictionary().Id(), 1);
    EXPECT_EQ(frame->GetPanelHolder()->Id(), 2);
    EXPECT_EQ(frame->GetResultsPane()->Id(), 3);
    EXPECT_EQ(frame->GetSummaryPane()->Id(), 5);
    // The selection view is these three panes; the results and summary panes already exist with
    // their ids but stay hidden.
    EXPECT_TRUE(Alphabet().isVisible());
    EXPECT_TRUE(Dictionary().isVisible());
    EXPECT_TRUE(frame->GetPanelHolder()->isVisible());
    EXPECT_FALSE(frame->GetResultsPane()->isVisible());
    EXPECT_FALSE(frame->GetSummaryPane()->isVisible());
    EXPECT_EQ(frame->GetPanelHolder()->StandardPreset, 1);
    EXPECT_EQ(Dictionary().Dict.WordCount, 0);
}

TEST_F(MainWindowTest, AlphabetComesFromTheStartStateAndTheClockSeedsTheRest) {
    // A default-constructed generator is the fixed start state, so the expected alphabet is the
    // same on every run, whatever the clock says.
    Lcg start;
    const auto expected = BuildAlphabet(start);
    ASSERT_NE(Task().Alphabet, nullptr);
    ASSERT_EQ(Task().Alphabet->LetterCount, 21);
    // `Shapes` is indexed from 1, like the letters stored in words, so the 21 letters are 1 to 21.
    for (int32_t letter = 1; letter <= 21; ++letter) {
        EXPECT_EQ(Task().Alphabet->Shapes[letter]->Samples, expected->Shapes[letter]->Samples) << letter;
    }
    // Seeded from the clock after the alphabet: the state is a recent time, not the start state's successor.
    const auto now = static_cast<int64_t>(std::time(nullptr));
    // The state itself is compared with the time, so a number drawn between seeding and this check
    // would move it away. The 60 seconds leave room for a slow start of the window. `EXPECT_NEAR`
    // works in doubles, which hold a time in seconds exactly.
    EXPECT_NEAR(static_cast<double>(ProgramRandom().State()), static_cast<double>(now), 60.0);
    EXPECT_EQ(Task().N, 200);
    EXPECT_EQ(Task().BMax, 180);
    EXPECT_EQ(Task().AMid, 115);
}

TEST_F(MainWindowTest, PanesFollowTheLayoutOnEverySize) {
    // 700 and 701 differ by one pixel, so an odd and an even height are both laid out at the same
    // width.
    for (const QSize size : {QSize(1000, 700), QSize(1000, 701), QSize(1400, 900)}) {
        // Leaving any maximized or full-screen state first lets the resize take effect; the events
        // must then be processed before the pane positions are read.
        frame->showNormal();
        frame->resize(size);
        QApplication::processEvents();
        const QSize client = frame->centralWidget()->size();
        const int border = frame->GetPanelHolder()->BorderWidth();
        // The holder needs the panel plus a border on both sides, and the gap is added to the
        // height alone. With a border of 4, a panel 300 wide asks for 308.
        const FrameLayout expected = LayOutFrame(client.width(), client.height(), frame->PanelRect.width() + 2 * border,
                                                 frame->PanelRect.height() + 2 * border + kFrameGap);
        const auto at = [](const QWidget* w) { return PaneRect{w->x(), w->y(), w->width(), w->height()}; };
        EXPECT_EQ(at(frame->GetPanelHolder()), expected.Holder);
        EXPECT_EQ(at(&Dictionary()), expected.Dictionary);
        EXPECT_EQ(at(&Alphabet()), expected.Alphabet);
        EXPECT_EQ(at(frame->GetResultsPane()), expected.Results);
        EXPECT_EQ(at(frame->GetSummaryPane()), expected.Summary);
        // The holder's client area is exactly as large as the panel it holds.
        EXPECT_EQ(frame->GetPanelHolder()->ClientRect().size(), frame->PanelRect.size());
    }
}

TEST_F(MainWindowTest, PanelLayoutIsTheLargestThatFitsThisScreen) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const int chosen = frame->PanelTemplateId;
    ASSERT_NE(frame->GetControlPanel(), nullptr);
    EXPECT_EQ(Panel().TemplateId(), chosen);
    // Layout 130 is accepted even on a screen it does not fit, so the fit is demanded of the other
    // layouts only.
    if (chosen != 130) {
        EXPECT_TRUE(
            PanelFitsScreen(frame->PanelRect.width(), frame->PanelRect.height(), screen.width(), screen.height()));
    }
    EXPECT_EQ(frame->GetPanelHolder()->findChildren<ControlPanel*>().size(), 1) << "layouts that did not fit are gone";
}

TEST_F(MainWindowTest, MenuEditIsDisabledAboutOpensAndOkCloses) {
    QStringList titles;
    // The order matters beyond the captions: menus are fetched by index below and in other tests,
    // 0 for File, 1 for Edit, 3 for Word and 4 for Help.
    for (QAction* menu : frame->menuBar()->actions()) titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Word", "&Help"}));
    QMenu* edit = frame->menuBar()->actions()[1]->menu();
    for (QAction* item : edit->actions()) {
        // Separators are actions too and may report themselves enabled, so they are left out of
        // the check.
        EXPECT_FALSE(item->isEnabled() && !item->isSeparator()) << item->text().toStdString();
    }
    QAction* about = frame->menuBar()->actions()[4]->menu()->actions()[0];
    EXPECT_EQ(about->text().toStdString(), "&About quorvane...");
    // An `ASSERT` inside the callback leaves only the callback. The flag, set after the cast
    // succeeded, tells the test body that the right dialog really appeared.
    bool sawAbout = false;
    DriveModal([&] { about->trigger(); },
               [&](QWidget* modal) {
                   auto* dialog = qobject_cast<AboutDialog*>(modal);
                   ASSERT_NE(dialog, nullptr);
                   sawAbout = true;
                   // The same version `quorvane-cli --version` reports, from the build.
                   QStringList labels;
                   for (const QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
                   EXPECT_TRUE(labels.contains(QStringLiteral("quorvane, version %1").arg(QUORVANE_VERSION)))
                       << labels.join(u'|').toStdString();
                   QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
               });
    EXPECT_TRUE(sawAbout);
}

TEST_F(MainWindowTest, WordMenuChoosesHowRunsReadTheWord) {
    QMenu* word = frame->menuBar()->actions()[3]->menu();
    QStringList items;
    for (QAction* item : word->actions()) items << item->text();
    EXPECT_EQ(items, (QStringList{"Pattern Given", "Recognize a Word of L Letters...", "Recognize Any Sequence..."}));
    EXPECT_TRUE(word->actions()[0]->isChecked());
    EXPECT_FALSE(frame->State().Recognize.has_value());
    struct Case {
        int Item;
        const char* Typed;
        bool Accept;
        std::optional<OpenWord> Then;
    };
    // The rows run in order on one window and each builds on the one before: the cancelled row
    // expects the length 4 that the first row stored.
    const Case cases[] = {
        {1, "4", true, OpenWord{OpenWord::Form::Length, 4, 0, {}}},
        {2, "250", false, OpenWord{OpenWord::Form::Length, 4, 0, {}}},  // cancelled: the choice stays
        {2, "250", true, OpenWord{OpenWord::Form::Free, 0, 250, {}}},
        {0, "", true, std::nullopt},
    };
    for (const Case& c : cases) {
        QAction* action = word->actions()[c.Item];
        // The first item takes effect at once, without a dialog, so there is nothing modal to
        // drive.
        if (c.Item == 0) {
            action->trigger();
        } else {
            DriveModal([&] { action->trigger(); },
                       [&](QWidget* modal) {
                           auto* dialog = qobject_cast<QInputDialog*>(modal);
                           ASSERT_NE(dialog, nullptr);
                           dialog->setIntValue(QString::fromUtf8(c.Typed).toInt());
                           c.Accept ? dialog->accept() : dialog->reject();
                       });
        }
        EXPECT_EQ(frame->State().Recognize, c.Then) << c.Item << " " << c.Typed;
        // The check mark must follow the stored choice, not the item last triggered. After the
        // cancelled row the form is still `Length`, so item 1 is expected checked although item 2
        // was chosen.
        const int shown = !c.Then ? 0 : c.Then->Kind == OpenWord::Form::Length ? 1 : 2;
        EXPECT_TRUE(word->actions()[shown]->isChecked()) << c.Item;
    }
}

TEST_F(MainWindowTest, ExitClosesTheFrame) {
    // `QPointer` turns null when its object is destroyed, so it can be asked about the window
    // after the window is gone.
    QPointer<MainWindow> watch(frame);
    // The File menu grew commands on runs above it; Exit stays its last item, as on any desktop.
    QAction* exit = frame->menuBar()->actions()[0]->menu()->actions().last();
    EXPECT_EQ(exit->text().toStdString(), "E&xit");
    exit->trigger();
    QApplication::processEvents();
    // `processEvents` does not deliver deferred deletions, so they are flushed explicitly; without
    // this the window could still be alive at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    frame = nullptr;  // deleted on close
}

TEST_F(MainWindowTest, PanesAreResizedByDraggingTheirBorder) {
    DictionaryPane& pane = Dictionary();
    const QRect before = pane.geometry();
    // The last pixel column of the pane, halfway down, lies on its right border.
    const QPoint edge(pane.width() - 1, pane.height() / 2);
    QTest::mousePress(&pane, Qt::LeftButton, Qt::NoModifier, edge);
    // The event names the left button as held, which is what makes the move a drag; no button
    // caused the move itself, hence `NoButton` before it.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + QPoint(-30, 0)),
                     pane.mapToGlobal(QPointF(edge + QPoint(-30, 0))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &move);
    QTest::mouseRelease(&pane, Qt::LeftButton, Qt::NoModifier, edge + QPoint(-30, 0));
    // Only the right edge moves, by the 30 pixels dragged; position and height stay.
    EXPECT_EQ(pane.geometry(), before.adjusted(0, 0, -30, 0));
    EXPECT_EQ(pane.Dict.WordCount, 0) << "a press on the border is not a click in the pane";
    // At x = 0 the click falls on the left border. The same click inside the pane would bring up
    // the length message.
    EXPECT_TRUE(MessagesDuring([&] {
                    QTest::mouseClick(&pane, Qt::RightButton, Qt::NoModifier, QPoint(0, pane.height() / 2));
                }).empty())
        << "nor is a right click on it";
}

using AlphabetPaneTest = FrameTest;

TEST_F(AlphabetPaneTest, ClickedLettersExtendTheWordAndShiftClosesIt) {
    const QImage before = Dictionary().grab().toImage();
    TypeWord({1, 11, 21});
    EXPECT_EQ(Word(1), (std::vector<int32_t>{1, 11, 21}));
    EXPECT_EQ(Dictionary().Dict.WordOpen, 1);
    QApplication::processEvents();
    EXPECT_NE(Dictionary().grab().toImage(), before) << "the dictionary pane shows the new letters";

    // Shift adds the letter first and closes the word after it, so 4 still belongs to word 1 and
    // the next plain click starts word 2.
    ClickLetter(4, true);
    EXPECT_EQ(Word(1), (std::vector<int32_t>{1, 11, 21, 4}));
    EXPECT_EQ(Dictionary().Dict.WordOpen, 0);
    ClickLetter(7);
    EXPECT_EQ(Dictionary().Dict.WordCount, 2);
    EXPECT_EQ(Word(2), (std::vector<int32_t>{7}));
}

TEST_F(AlphabetPaneTest, PressHighlightsUntilTheReleaseWhichAddsTheLetterUnderIt) {
    QTest::mousePress(&Alphabet(), Qt::LeftButton, Qt::NoModifier, LetterCentre(3));
    EXPECT_EQ(Alphabet().PressedLetter, 3);
    // The release decides: pressed on 3 and let go on 5, the word gets 5 and the highlight is
    // cleared.
    QTest::mouseRelease(&Alphabet(), Qt::LeftButton, Qt::NoModifier, LetterCentre(5));
    EXPECT_EQ(Alphabet().PressedLetter, 0);
    EXPECT_EQ(Word(1), (std::vector<int32_t>{5}));

    // Released outside the pane: nothing added, the letter stays highlighted until the next release over it.
    QTest::mousePress(&Alphabet(), Qt::LeftButton, Qt::NoModifier, LetterCentre(8));
    QTest::mouseRelease(&Alphabet(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    EXPECT_EQ(Alphabet().PressedLetter, 8);
    EXPECT_EQ(Word(1), (std::vector<int32_t>{5}));
}

TEST_F(AlphabetPaneTest, NoClickReachesTheDictionaryWithALetterOutsideTheAlphabet) {
    frame->showNormal();
    // These are heights without the border. 301 and 302 do not divide evenly among 21 letters (21
    // * 14 = 294), and 2 and 1 have fewer pixels than there are letters, so rounding from pixel to
    // letter is tried at its extremes. Each pixel row is clicked, the first and last included.
    for (const int height : {301, 302, 2, 1}) {
        Alphabet().resize(300, height + 2 * Alphabet().BorderWidth());
        const QRect client = Alphabet().ClientRect();
        for (int y = client.top(); y <= client.bottom(); ++y) {
            QTest::mouseClick(&Alphabet(), Qt::LeftButton, Qt::NoModifier, QPoint(client.left() + 1, y));
        }
    }
    const Dictionary::WordSlot& w = Dictionary().Dict.WordAt(1);
    // Letters of a word are stored from index 1 up to and including `Length`.
    for (int32_t j = 1; j <= w.Length; ++j) {
        EXPECT_GE(w.Letters[j], 1);
        EXPECT_LE(w.Letters[j], 21);
    }
}

using DictionaryPaneTest = FrameTest;

TEST_F(DictionaryPaneTest, RightClickTellsTheLongestWordLength) {
    struct Case {
        std::initializer_list<int32_t> letters;
        std::string text;
    };
    // The point (5, 5) has to lie inside the border, since a right click on the border gives no
    // message. With no word typed the length told is 0.
    const std::vector<std::string> empty =
        MessagesDuring([&] { QTest::mouseClick(&Dictionary(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5)); });
    EXPECT_EQ(empty, (std::vector<std::string>{"Длина образца = 0"}));

    TypeWord({2, 3, 4});
    ClickLetter(5, true);  // closing the word makes 4 the longest length
    const std::vector<std::string> four =
        MessagesDuring([&] { QTest::mouseClick(&Dictionary(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5)); });
    EXPECT_EQ(four, (std::vector<std::string>{"Длина образца = 4"}));

    const std::vector<std::string> none =
        MessagesDuring([&] { QTest::mouseClick(&Dictionary(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); });
    EXPECT_TRUE(none.empty()) << "the left button does nothing";
}

}  // namespace
}  // namespace quorvane
