#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <functional>

#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "ui/control_panel.h"
#include "ui/dialog_templates.h"
#include "ui/letter_commands.h"
#include "ui/messages.h"
#include "ui/paint/readout.h"
#include "ui/paint/run_picture.h"
#include "ui/paint/summary_picture.h"
#include "ui/panes.h"
#include "ui/run_commands.h"
#include "ui/template_builder.h"
#include "ui/translation.h"
#include "ui/variants_dialog.h"

namespace quorvane {

namespace {

MainWindow* g_mainFrame = nullptr;

/** The frame's client area: lays the panes out whenever it changes size. */
class FrameClient : public QWidget {
public:
    FrameClient(MainWindow* frame) : QWidget(frame), m_frame(frame) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_frame->LayOut(event->size().width(), event->size().height());
    }

private:
    MainWindow* m_frame;
};

void Place(QWidget* pane, const PaneRect& r) {
    if (pane == nullptr) return;
    pane->setGeometry(r.X, r.Y, std::max(0, r.Width), std::max(0, r.Height));
    pane->update();
}

QSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size() : QSize(1024, 768);
}

}  // namespace

MainWindow* TheMainWindow() {
    return g_mainFrame;
}
void SetTheMainWindow(MainWindow* frame) {
    g_mainFrame = frame;
}

MainWindow::MainWindow() {
    setWindowTitle(tr(kFrameCaption));
    setAttribute(Qt::WA_DeleteOnClose);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    // The panes and the panel refer to the state, a member that goes before the window's children
    // would: they go first.
    delete m_client;
    if (g_mainFrame == this) g_mainFrame = nullptr;
}

bool MainWindow::Create() {
    qApp->installEventFilter(this);
    CreateMenu();
    m_client = new FrameClient(this);
    setCentralWidget(m_client);

    m_alphabet = new AlphabetPane(m_client, m_state);
    m_dictionary = new DictionaryPane(m_client, m_state);
    m_state.Task.Alphabet = BuildAlphabet(m_state.Random);
    m_state.Task.SetGeometry(200, kPresetTMin, kPresetTMax, kPresetFragLen);
    m_holder = new PanelHolder(m_client, m_state);
    m_results = new ResultsPane(m_client, m_state);
    m_results->hide();
    m_summary = new SummaryPane(m_client, m_state);
    m_summary->hide();
    m_certainty = new CertaintyPane(m_client, m_state);
    m_certainty->hide();
    connect(m_results, &ResultsPane::ViewChanged, m_certainty, &CertaintyPane::SetView);
    connect(m_results, &ResultsPane::SampleUnderPointer, this, &MainWindow::ShowReadout);
    connect(m_results, &ResultsPane::SelectionDragged, this,
            [this](const QString& status) { statusBar()->showMessage(status); });
    m_commands->Attach(m_results, m_summary);
    m_letters->Attach(m_results);
    connect(&m_state, &ProgramState::LettersChanged, m_alphabet, qOverload<>(&QWidget::update));
    connect(&m_state, &ProgramState::RunShown, this, &MainWindow::OnRunShown);
    connect(&m_state, &ProgramState::ShownRunChanged, this, &MainWindow::OnShownRunChanged);
    connect(&m_state, &ProgramState::DictionaryChanged, m_dictionary, qOverload<>(&QWidget::update));
    connect(&m_state, &ProgramState::RunningChanged, this, &MainWindow::SetRunning);
    connect(&m_state, &ProgramState::SelectionViewRequested, this, &MainWindow::ShowSelectionView);
    const QSize screen = PrimaryScreenSize();
    CreateControlPanel(screen.width(), screen.height());
    return m_state.Panel != nullptr;
}

void MainWindow::CreateControlPanel(int screenW, int screenH) {
    ControlPanel* candidate = nullptr;
    PanelTemplateId = ChoosePanelTemplate(
        screenW, screenH,
        [&](int templateId) {
            candidate = new ControlPanel(templateId, m_holder);
            PanelRect = candidate->frameGeometry();
            return std::pair{PanelRect.width(), PanelRect.height()};
        },
        [&](int) {
            delete candidate;
            candidate = nullptr;
        });
    FitPanel();
}

void MainWindow::FitPanel() {
    ControlPanel* panel = m_state.Panel;
    if (panel == nullptr) return;
    PanelRect = panel->frameGeometry();
    panel->move(m_holder->ClientRect().topLeft());
    if (m_client != nullptr) LayOut(m_client->width(), m_client->height());
}

void MainWindow::CreateMenu() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* exit = file->addAction(tr("E&xit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    m_commands = new RunCommands(this, m_state);
    m_commands->AddTo(file, exit);
    m_letters = new LetterCommands(this, m_state);
    m_letters->AddTo(file, exit);
    AddVariantsCommand(file, exit);

    // The Edit commands have no handler anywhere, so they stay disabled and their keys do nothing.
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    const auto addDisabled = [this](QMenu* menu, const QString& text, QList<QKeySequence> keys) {
        QAction* action = menu != nullptr ? menu->addAction(text) : new QAction(text, this);
        action->setShortcuts(keys);
        action->setEnabled(false);
        if (menu == nullptr) addAction(action);
    };
    addDisabled(edit, tr("&Undo"),
                {QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence(QStringLiteral("Alt+Backspace"))});
    edit->addSeparator();
    addDisabled(edit, tr("Cu&t"), {QKeySequence(QStringLiteral("Ctrl+X")), QKeySequence(QStringLiteral("Shift+Del"))});
    addDisabled(edit, tr("&Copy"), {QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Ins"))});
    addDisabled(edit, tr("&Paste"),
                {QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Ins"))});
    addDisabled(nullptr, tr("Next Pane"), {QKeySequence(QStringLiteral("F6"))});
    addDisabled(nullptr, tr("Previous Pane"), {QKeySequence(QStringLiteral("Shift+F6"))});

    CreateTypingKeys();

    QMenu* view = menuBar()->addMenu(tr("&View"));
    AddNavigation(view);
    view->addSeparator();
    AddCertaintyToggle(view);
    AddOverlayToggle(view);

    AddWordMenu(menuBar()->addMenu(tr("&Word")));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About quorvane..."));
    connect(about, &QAction::triggered, this, &MainWindow::ShowAbout);
    AddLanguageMenu(help);
}

void MainWindow::AddLanguageMenu(QMenu* help) {
    QMenu* menu = help->addMenu(tr("&Language"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    // Each language is named in itself, so a reader of either finds his own.
    const std::pair<QString, Language> choices[] = {{QStringLiteral("Русский"), Language::Russian},
                                                    {QStringLiteral("English"), Language::English}};
    for (const auto& [name, language] : choices) {
        QAction* action = menu->addAction(name);
        action->setCheckable(true);
        action->setChecked(CurrentLanguage() == language);
        action->setData(static_cast<int>(language));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, language = language, group] {
            if (!ChooseLanguage(language)) {
                ShowMessage(this, tr("The English texts could not be loaded; the window stays in Russian."));
            }
            for (QAction* a : group->actions()) a->setChecked(a->data().toInt() == static_cast<int>(CurrentLanguage()));
        });
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setWindowTitle(tr(kFrameCaption));
    QMainWindow::changeEvent(event);
}

void MainWindow::CreateTypingKeys() {
    // Window-wide keys, so they work whichever pane has the focus; a text box that edits with the
    // same keys keeps them, as it claims them before any shortcut.
    const auto add = [this](const QString& text, const QKeySequence& key, void (MainWindow::*command)()) {
        auto* action = new QAction(text, this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, command);
        addAction(action);
    };
    add(tr("Erase Last Letter"), QKeySequence(Qt::Key_Backspace), &MainWindow::EraseLastLetter);
    add(tr("Empty Dictionary"), QKeySequence(Qt::CTRL | Qt::Key_Backspace), &MainWindow::EmptyDictionary);
}

namespace {

/**
 * A text box with the focus edits with these keys itself: Backspace erases a character, Ctrl with
 * it the word before the cursor. Qt lets a box claim Backspace before any shortcut but not
 * Ctrl+Backspace, so the edit is done here. True when there was a box to edit.
 */
bool EditedTextBox(QWidget* window, bool wholeWord) {
    QWidget* focus = window->focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(focus);
    // An editable drop-down keeps the focus itself and types into its own box.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo != nullptr) edit = combo->lineEdit();
    if (edit == nullptr) return false;
    if (edit->isReadOnly()) return true;
    if (wholeWord && !edit->hasSelectedText()) edit->cursorWordBackward(true);
    if (edit->hasSelectedText()) {
        edit->del();
    } else {
        edit->backspace();
    }
    return true;
}

}  // namespace

void MainWindow::EraseLastLetter() {
    if (EditedTextBox(this, false)) return;
    if (m_dictionary == nullptr || !m_dictionary->isVisible() || !m_dictionary->isEnabled()) return;
    m_state.Dict.EraseLastLetter();
    m_state.DictionaryEdited();
}

void MainWindow::EmptyDictionary() {
    if (EditedTextBox(this, true)) return;
    if (m_dictionary == nullptr || !m_dictionary->isVisible() || !m_dictionary->isEnabled()) return;
    m_state.Dict.RemoveAllWords();
    m_state.DictionaryEdited();
}

void MainWindow::LayOut(int cx, int cy) {
    if (m_holder == nullptr) return;
    const int border = m_holder->BorderWidth();
    // The frame's layout keeps a gap above the summary by taking it off the holder's height; the
    // holder is grown by as much, so the panel's bottom row of buttons is never cut by it.
    const FrameLayout layout = LayOutFrame(cx, cy, PanelRect.width() + 2 * border,
                                           PanelRect.height() + 2 * border + kFrameGap, CertaintyStripShown());
    Place(m_holder, layout.Holder);
    Place(m_dictionary, layout.Dictionary);
    Place(m_alphabet, layout.Alphabet);
    Place(m_results, layout.Results);
    Place(m_summary, layout.Summary);
    Place(m_certainty, layout.Certainty);
}

void MainWindow::SetRunning(bool running) {
    for (QWidget* input : {static_cast<QWidget*>(m_holder), static_cast<QWidget*>(m_alphabet),
                           static_cast<QWidget*>(m_dictionary), static_cast<QWidget*>(menuBar())}) {
        if (input != nullptr) input->setEnabled(!running);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A run, a file's division or a study's replay of a trial works in a loop of its own, on the
    // stack below this event: the window (and the study window it owns) must outlive it, so the
    // work is cancelled and the window closes once it has stopped.
    ControlPanel* panel = m_state.Panel;
    const bool creating = panel != nullptr && panel->Busy();
    const bool working = m_commands != nullptr && m_commands->Busy();
    if (creating || working) {
        m_state.CloseRequested = true;
        if (creating) panel->CancelRun();
        if (working) m_commands->CancelWork();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && m_endsTheProgram) m_state.LeaveRecordsToSystem();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_releaseExamined = false;
            break;
        case QEvent::MouseButtonRelease:
            // A release that a widget ignores is handed on to its parents as further deliveries;
            // only the first, to the widget the toolkit gave the mouse to, is the user's release.
            if (watched->isWidgetType() && !m_releaseExamined) {
                m_releaseExamined = true;
                AddLetterReleasedOver(static_cast<QWidget*>(watched), *static_cast<QMouseEvent*>(event));
            }
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::AddLetterReleasedOver(QWidget* receiver, const QMouseEvent& release) {
    if (release.button() != Qt::LeftButton || m_alphabet == nullptr || receiver->window() != this) return;
    // A press on the pane itself keeps the mouse there: the pane's own release handler decides.
    if (receiver == m_alphabet || m_alphabet->isAncestorOf(receiver)) return;
    if (!m_alphabet->isVisible() || !m_alphabet->isEnabled()) return;
    const QPoint global = release.globalPosition().toPoint();
    // Only where the pane is what the user sees: not under another window, not on its border.
    if (QApplication::widgetAt(global) != m_alphabet) return;
    const QPoint at = m_alphabet->mapFromGlobal(global);
    if (!m_alphabet->ClientRect().contains(at)) return;
    m_alphabet->ReleaseAt(at, release.modifiers());
}

void MainWindow::OnRunShown() {
    // A zoom belongs to the run it was made on.
    m_results->ResetZoom();
    m_summary->update();
    ShowResultsView();
}

void MainWindow::ShowResultsView() {
    m_resultsView = true;
    m_alphabet->hide();
    m_dictionary->hide();
    m_results->update();
    m_results->show();
    m_summary->update();
    m_summary->show();
    OnShownRunChanged();
}

void MainWindow::ShowSelectionView() {
    m_resultsView = false;
    m_results->hide();
    m_alphabet->show();
    m_dictionary->show();
    m_summary->hide();
    m_certainty->hide();
}

bool MainWindow::CertaintyStripShown() const {
    const std::shared_ptr<const CompletedRun>& run = m_state.ShownRun();
    return m_resultsView && run && run->CertaintyAsked();
}

void MainWindow::OnShownRunChanged() {
    if (m_certaintyToggle != nullptr) {
        // The mark says what the next run draws: a run opened with or without its strip leaves that as it was.
        m_certaintyToggle->setChecked(m_state.Certainty != CertaintyChoice::Never);
    }
    if (m_client != nullptr) LayOut(m_client->width(), m_client->height());
    m_certainty->setVisible(CertaintyStripShown());
    m_certainty->update();
    m_summary->update();
}

void MainWindow::AddNavigation(QMenu* view) {
    // The same steps as the wheel, + and -, Home and the arrows over the plots, found in a menu.
    const auto add = [&](const QString& text, const QKeySequence& key, std::function<void(ResultsPane&)> step) {
        QAction* action = view->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, step = std::move(step)] {
            if (m_results != nullptr && m_results->isVisible()) step(*m_results);
        });
        m_navigation.push_back(action);
    };
    add(tr("Zoom &In"), QKeySequence::ZoomIn, [](ResultsPane& p) { p.ZoomIn(); });
    add(tr("Zoom &Out"), QKeySequence::ZoomOut, [](ResultsPane& p) { p.ZoomOut(); });
    add(tr("Show &All"), QKeySequence(QStringLiteral("Ctrl+0")), [](ResultsPane& p) { p.ResetZoom(); });
    add(tr("Pan &Left"), QKeySequence(QStringLiteral("Alt+Left")), [](ResultsPane& p) { p.PanLeft(); });
    add(tr("Pan &Right"), QKeySequence(QStringLiteral("Alt+Right")), [](ResultsPane& p) { p.PanRight(); });
    // Asked for by number; not among the steps above, which need no answer.
    QAction* goToSample = view->addAction(tr("Go to &Sample..."));
    goToSample->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    connect(goToSample, &QAction::triggered, this, &MainWindow::AskGoToSample);
    QAction* goToFragment = view->addAction(tr("Go to &Fragment..."));
    goToFragment->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+G")));
    connect(goToFragment, &QAction::triggered, this, &MainWindow::AskGoToFragment);
}

void MainWindow::AskGoToSample() {
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (!run || m_results == nullptr || !m_results->isVisible() || run->Task.N < 1) return;
    const SampleRange view = m_results->View();
    bool ok = false;
    const int sample = QInputDialog::getInt(this, tr("Go to Sample"), tr("Sample (0 to %1):").arg(run->Task.N - 1),
                                            static_cast<int>((view.First + view.Last) / 2), 0, run->Task.N - 1, 1, &ok);
    if (ok) m_results->GoToSample(sample);
}

void MainWindow::AskGoToFragment() {
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (!run || m_results == nullptr || !m_results->isVisible()) return;
    const int32_t count = run->Task.Estimation.FragCount;
    if (count < 1) {
        ShowMessage(this, tr("The estimation has no fragments."));
        return;
    }
    bool ok = false;
    const int f = QInputDialog::getInt(this, tr("Go to Fragment"), tr("Estimated fragment (1 to %1):").arg(count), 1, 1,
                                       count, 1, &ok);
    if (ok) m_results->GoToFragment(f);
}

void MainWindow::ShowReadout(qint64 sample) {
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (!run || sample < 0) {
        statusBar()->clearMessage();
        return;
    }
    std::string text = ReadoutAt(run->Task, sample, run->HasTruth, TimingOf(*run));
    if (run->Recognized && !text.empty()) {
        text += ReadLetterAt(run->Task.Estimation, run->Recognized->FragmentLetters, sample, run->Task.FragLen);
    }
    statusBar()->showMessage(QString::fromStdString(text));
}

void MainWindow::AddWordMenu(QMenu* word) {
    auto* group = new QActionGroup(word);
    group->setExclusive(true);
    QAction* given = word->addAction(tr("Pattern Given"));
    QAction* length = word->addAction(tr("Recognize a Word of L Letters..."));
    QAction* any = word->addAction(tr("Recognize Any Sequence..."));
    for (QAction* action : {given, length, any}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    given->setChecked(true);
    // The choice the menu shows is the state's; a dialog cancelled leaves both as they were.
    const auto showChoice = [this, given, length, any] {
        const std::optional<OpenWord>& open = m_state.Recognize;
        (!open ? given : open->Kind == OpenWord::Form::Length ? length : any)->setChecked(true);
    };
    connect(given, &QAction::triggered, this, [this] { m_state.Recognize.reset(); });
    connect(length, &QAction::triggered, this, [this, showChoice] {
        bool ok = false;
        const int current =
            m_state.Recognize && m_state.Recognize->Kind == OpenWord::Form::Length ? m_state.Recognize->Length : 2;
        const int l = QInputDialog::getInt(this, QStringLiteral("quorvane"), tr("Letters in the word (L):"), current, 1,
                                           99, 1, &ok);
        if (ok) {
            m_state.Recognize = OpenWord{OpenWord::Form::Length, l, 0, {}};
        }
        showChoice();
    });
    connect(any, &QAction::triggered, this, [this, showChoice] {
        bool ok = false;
        const int current = m_state.Recognize && m_state.Recognize->Kind == OpenWord::Form::Free
                                ? static_cast<int>(m_state.Recognize->SwitchCost)
                                : 0;
        const int c = QInputDialog::getInt(this, QStringLiteral("quorvane"),
                                           tr("Switch cost (added for every series after the first):"), current, 0,
                                           2147483647, 1, &ok);
        if (ok) {
            m_state.Recognize = OpenWord{OpenWord::Form::Free, 0, c, {}};
        }
        showChoice();
    });
}

void MainWindow::AddVariantsCommand(QMenu* menu, QAction* before) {
    m_variants = new QAction(tr("&Variants..."), menu);
    menu->insertAction(before, m_variants);
    menu->insertSeparator(before);
    m_variants->setCheckable(true);
    // Checked, with the choice in its tip, while runs try more than each letter's own shape or price fragments.
    const auto showChoice = [this] {
        const std::string note = SignalModelText(m_state.Model);
        m_variants->setChecked(!note.empty());
        m_variants->setStatusTip(note.empty() ? tr("Each letter as it is, no price per fragment")
                                              : QString::fromStdString(note));
        m_variants->setToolTip(m_variants->statusTip());
    };
    showChoice();
    // An opened experiment or a replayed trial puts its own choice back.
    connect(menu, &QMenu::aboutToShow, this, showChoice);
    connect(m_variants, &QAction::triggered, this, [this, showChoice] {
        VariantsDialog dialog(m_state.Model, m_state.Task.Alphabet.get(), this);
        if (dialog.exec() == QDialog::Accepted) m_state.Model = dialog.Model();
        showChoice();
    });
}

void MainWindow::AddCertaintyToggle(QMenu* view) {
    m_certaintyToggle = view->addAction(tr("&Certainty Strip"));
    m_certaintyToggle->setCheckable(true);
    m_certaintyToggle->setChecked(m_state.Certainty != CertaintyChoice::Never);
    connect(m_certaintyToggle, &QAction::triggered, this, &MainWindow::OnCertaintyToggled);
}

void MainWindow::AddOverlayToggle(QMenu* view) {
    m_overlayToggle = view->addAction(tr("&Estimated Samples Overlay"));
    m_overlayToggle->setCheckable(true);
    m_overlayToggle->setChecked(m_state.Look.EstimatedOverlay);
    connect(m_overlayToggle, &QAction::toggled, this, [this](bool checked) {
        m_state.Look.EstimatedOverlay = checked;
        if (m_results != nullptr) m_results->update();
    });
    // Additions to the results picture, off until asked for so the plots stay as they are.
    const auto addLook = [&](const QString& text, bool ResultsLook::*flag) {
        QAction* action = view->addAction(text);
        action->setCheckable(true);
        action->setChecked(m_state.Look.*flag);
        connect(action, &QAction::toggled, this, [this, flag](bool checked) {
            m_state.Look.*flag = checked;
            if (m_results != nullptr) m_results->update();
        });
    };
    addLook(tr("Value &Axes"), &ResultsLook::ValueAxes);
    addLook(tr("Re&sidual"), &ResultsLook::Residual);
    addLook(tr("Light &Envelope"), &ResultsLook::Envelope);
    addLook(tr("O&verview"), &ResultsLook::Overview);
}

void MainWindow::OnCertaintyToggled(bool checked) {
    m_state.Certainty = checked ? CertaintyChoice::Always : CertaintyChoice::Never;
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (run && checked && !run->CertaintyAsked()) {
        if (const QString problem = m_commands->Certainty().CertifyShownRun(); !problem.isEmpty())
            ShowMessage(this, problem);
    } else if (run && !checked && run->CertaintyAsked()) {
        m_commands->Certainty().DropShownCertainty();
    }
    OnShownRunChanged();
}

void MainWindow::ShowAbout() {
    AboutDialog about(this);
    about.exec();
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(TemplateText(AboutTemplate().Caption));
    const ControlMap controls = BuildDialog(this, AboutTemplate());
    if (auto* ok = qobject_cast<QPushButton*>(controls.Get(kIdOk))) {
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    setFixedSize(size());
}

MainWindow* StartMainWindow() {
    auto* frame = new MainWindow();
    SetTheMainWindow(frame);
    if (!frame->Create()) {
        delete frame;
        return nullptr;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) frame->setGeometry(screen->geometry());
    frame->showMaximized();
    return frame;
}

}  // namespace quorvane
