/*
 * Lets the user change which letters the program works with: read a set from a file, return to the
 * built-in one, save the current one, or cut a new letter out of the shown run's Observable plot.
 * The handlers gather a path or a selection, call the matching method and show any message it
 * returns. Each change builds a complete new Alphabet first and only then hands it to the program
 * state, so a refusal or a cancel leaves the letters in use alone.
 */
#include "ui/letter_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <algorithm>
#include <vector>

#include "formats/letter_file.h"
#include "run/memory_price.h"
#include "ui/file_io.h"
#include "ui/letters_in_use.h"
#include "ui/messages.h"
#include "ui/panes.h"
#include "ui/program_state.h"
#include "ui/run_job.h"
#include "ui/work_with_progress.h"

namespace quorvane {
namespace {

constexpr const char* kLetterFilter = QT_TRANSLATE_NOOP("quorvane::Messages", "Letters (*.csv *.txt);;All files (*)");
// A letter file holds at most kMostLetterSamplesInAll samples, each of at most a dozen characters.
constexpr qint64 kLargestLetterFile = qint64{16} * kMostLetterSamplesInAll;

// Reads and parses the file, touching nothing of the window's: off its thread.
QString ReadLetters(const QString& path, std::vector<std::vector<int32_t>>& letters) {
    // Runs inside WorkWithProgress, so it reports failure through its return value and fills
    // `letters` only once the whole text has parsed.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QCoreApplication::translate("quorvane::Messages", "Cannot open %1: %2")
            .arg(QFileInfo(path).fileName(), file.errorString());
    }
    // Asking for one byte more than the limit shows that a file is too large without reading the
    // rest of it.
    const QByteArray bytes = file.read(kLargestLetterFile + 1);
    if (bytes.size() > kLargestLetterFile) {
        return QCoreApplication::translate("quorvane::Messages", "%1 is too large for a file of letters.")
            .arg(QFileInfo(path).fileName());
    }
    try {
        letters = ParseLetterText(bytes.toStdString());
    } catch (const LetterFileError& e) {
        return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), QString::fromStdString(e.what()));
    }
    return {};
}

}  // namespace

// The window is the QObject parent and so deletes this object; it must not be deleted separately
// while the window still holds it.
LetterCommands::LetterCommands(QWidget* window, ProgramState& state)
    : QObject(window), m_window(window), m_state(state) {}

// Each action goes directly in front of `before`, so the calls below give the menu order and the
// separator lands last, next to `before`. With a null `before` Qt appends them all at the end of
// the menu.
void LetterCommands::AddTo(QMenu* menu, QAction* before) {
    const auto add = [&](const QString& text, void (LetterCommands::*command)()) {
        auto* action = new QAction(text, menu);
        connect(action, &QAction::triggered, this, command);
        menu->insertAction(before, action);
    };
    add(tr("Open &Letters..."), &LetterCommands::OnOpenLetters);
    add(tr("Standard Le&tters"), &LetterCommands::OnStandardLetters);
    add(tr("Save Lette&rs..."), &LetterCommands::OnSaveLetters);
    add(tr("Make Letter from Selection"), &LetterCommands::OnMakeLetter);
    menu->insertSeparator(before);
}

void LetterCommands::UseLetters(std::unique_ptr<Alphabet> alphabet) {
    // The namespace is needed: inside the class the plain name finds this one-argument member, not
    // the free function.
    quorvane::UseLetters(m_state, std::move(alphabet));
}

QString LetterCommands::OpenLetters(const QString& path) {
    std::vector<std::vector<int32_t>> letters;
    QString problem;
    DivisionProgress progress;
    // The state counts as running for as long as the file is being read, and is released before
    // the new letters are put in use.
    m_state.SetRunning(true);
    WorkWithProgress(m_window, tr("Reading %1...").arg(QFileInfo(path).fileName()), progress,
                     [&] { problem = ReadLetters(path, letters); });
    m_state.SetRunning(false);
    // ReadLetters does not look at the cancel request, so a cancel takes effect here, by dropping
    // what was read. The message is then empty unless the reading itself had failed.
    if (!problem.isEmpty() || progress.CancelRequested()) return problem;
    std::unique_ptr<Alphabet> alphabet = OwnAlphabet(letters);
    // The bare file name becomes the name of the set.
    alphabet->Name = QFileInfo(path).fileName().toStdString();
    UseLetters(std::move(alphabet));
    return {};
}

void LetterCommands::UseStandardLetters() {
    // A newly constructed generator is used on each call, so the built-in letters do not depend on
    // numbers drawn earlier.
    Lcg start;
    UseLetters(BuildAlphabet(start));
}

QString LetterCommands::SaveLetters(const QString& path) const {
    if (!m_state.Task.Alphabet) return tr("There are no letters to save.");
    return WriteFileForUser(path, LetterFileText(*m_state.Task.Alphabet));
}

// Both ends are inclusive sample positions counted from 0 in the shown run, so 100 to 149 makes a
// letter of 50 samples. All checks and the question to the user come before the state is touched.
QString LetterCommands::MakeLetterFromSelection(int64_t first, int64_t last) {
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (!run) return tr("There is no Observable plot to cut a letter from yet.");
    const Signal& observable = run->Task.Observable;
    const int64_t n = static_cast<int64_t>(observable.Samples.size());
    // An empty range such as 0 to -1 is refused here too; OnMakeLetter relies on that when nothing
    // is selected.
    if (first < 0 || last >= n || first > last) {
        return tr("Select the letter's samples on the Observable plot with Shift+drag first.");
    }
    const int64_t length = last - first + 1;
    const Alphabet* current = m_state.Task.Alphabet.get();
    // True only when the letters in use are the user's own. With the built-in letters, or none,
    // the copy below starts empty and the selection begins a new set.
    const bool own = current != nullptr && !IsStandardAlphabet(*current);
    std::vector<std::vector<int32_t>> letters = own ? LettersOf(*current) : std::vector<std::vector<int32_t>>{};
    // All letters of a set share one length, so a set that already exists dictates the length of
    // the next one.
    if (own && length != current->LetterLength) {
        return tr("The selection holds %1 samples, but the letters in use have %2.")
            .arg(length)
            .arg(current->LetterLength);
    }
    if (length < kFewestLetterSamples || length > kMostLetterSamples) {
        return tr("A letter holds %1 to %2 samples; the selection holds %3.")
            .arg(kFewestLetterSamples)
            .arg(kMostLetterSamples)
            .arg(length);
    }
    // Counts the set as it would be with the new letter: 9 letters of 50 samples become (9 + 1) *
    // 50 = 500, which is held against the total. The sums are done in 64 bits.
    if (static_cast<int64_t>(letters.size()) >= kMostOwnLetters ||
        (static_cast<int64_t>(letters.size()) + 1) * length > kMostLetterSamplesInAll) {
        return tr("There is no room for another letter: at most %1 letters of %2 samples in all.")
            .arg(kMostOwnLetters)
            .arg(kMostLetterSamplesInAll);
    }
    // The range is half open, hence the + 1 that takes in the last selected sample. The iterators
    // stay valid because `run` keeps the record alive.
    const auto from = observable.Samples.begin() + first;
    const auto to = observable.Samples.begin() + last + 1;
    // A letter of zeros adds nothing to any fragment: every count of it costs the same.
    if (std::all_of(from, to, [](int32_t v) { return v == 0; })) {
        return tr("Samples %1 to %2 are all 0: a letter of zeros cannot be told apart from no letter.")
            .arg(first)
            .arg(last);
    }
    // Only starting a new set asks first, because it replaces the letters in use; adding to one's
    // own set does not. Declining returns an empty string, so no message follows.
    if (!own) {
        const QString question =
            QStringLiteral(
                "Start a set of your own letters of %1 samples with this one?\n\nThe %2 built-in "
                "letters are set aside (Standard Letters brings them back), and the words typed in "
                "them are dropped.")
                .arg(length)
                .arg(current != nullptr ? current->LetterCount : kStandardLetterCount);
        if (!Confirm(question)) return {};
    }
    // Appending at the end leaves the earlier letters in their places, which AddLetter below
    // depends on.
    letters.emplace_back(from, to);
    std::unique_ptr<Alphabet> alphabet = OwnAlphabet(letters);
    // `current` points into the state's alphabet, so its name has to be copied before that
    // alphabet is replaced. A new set starts without a name.
    alphabet->Name = own ? current->Name : std::string();
    if (own) {
        // The letters already there keep their numbers and shapes, so the words typed in them stay.
        AddLetter(m_state, std::move(alphabet));
    } else {
        UseLetters(std::move(alphabet));
    }
    return {};
}

bool LetterCommands::Confirm(const QString& question) const {
    // A callback, when one is set, answers in place of the message box, so the question can be
    // settled without a dialog. In the box anything but Yes counts as a refusal.
    if (m_confirm) return m_confirm(question);
    return QMessageBox::question(m_window, QString::fromUtf8(kAppName), question) == QMessageBox::Yes;
}

void LetterCommands::OnOpenLetters() {
    const QString path = QFileDialog::getOpenFileName(m_window, tr("Open Letters"), QString(),
                                                      QCoreApplication::translate("quorvane::Messages", kLetterFilter));
    if (path.isEmpty()) return;
    if (const QString problem = OpenLetters(path); !problem.isEmpty()) ShowMessage(m_window, problem);
}

void LetterCommands::OnStandardLetters() {
    UseStandardLetters();
}

void LetterCommands::OnSaveLetters() {
    const QString path = QFileDialog::getSaveFileName(m_window, tr("Save Letters"), QString(),
                                                      QCoreApplication::translate("quorvane::Messages", kLetterFilter));
    if (path.isEmpty()) return;
    if (const QString problem = SaveLetters(path); !problem.isEmpty()) ShowMessage(m_window, problem);
}

void LetterCommands::OnMakeLetter() {
    // A missing results pane is treated like a missing selection.
    const std::optional<SampleRange> selection =
        m_results != nullptr ? m_results->Selection() : std::optional<SampleRange>();
    // The deliberately empty range 0 to -1 lets MakeLetterFromSelection choose the message: that
    // there is no plot yet, or how to select samples on it.
    const QString problem =
        selection ? MakeLetterFromSelection(selection->First, selection->Last) : MakeLetterFromSelection(0, -1);
    if (!problem.isEmpty()) ShowMessage(m_window, problem);
}

}  // namespace quorvane
