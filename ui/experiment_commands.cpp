#include "ui/experiment_commands.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "core/lcg.h"
#include "formats/experiment_file.h"
#include "run/memory_price.h"
#include "run/run_request.h"
#include "ui/command_context.h"
#include "ui/file_io.h"
#include "ui/letters_in_use.h"
#include "ui/messages.h"
#include "ui/program_state.h"

namespace quorvane {
namespace {

constexpr const char* kExperimentFilter =
    QT_TRANSLATE_NOOP("quorvane::Messages", "quorvane experiment (*.json);;All files (*)");

// An experiment shows the letters it ran with and leaves them in use, so Create repeats it.
void UseLettersOf(ProgramState& state, CompletedRun& run) {
    Alphabet& letters = *run.Task.Alphabet;
    if (!IsStandardAlphabet(letters) && letters.Name.empty()) letters.Name = run.Source;
    if (state.Task.Alphabet && LettersOf(*state.Task.Alphabet) == LettersOf(letters)) return;
    UseLetters(state, CopyAlphabet(letters));
}

}  // namespace

ExperimentCommands::ExperimentCommands(CommandContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_window(context.Window()), m_state(context.State()) {}

QString ExperimentCommands::SaveExperiment(const QString& path) {
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (!run) return QString::fromUtf8(kMsgNoRun);
    if (!run->Seed) {
        return QStringLiteral(
            "Only a generated run can be saved as an experiment; a divided file's estimation can "
            "be kept with Export Estimation.");
    }
    if (m_context.Busy()) return {};
    QString problem;
    // The record is never changed once made, so the worker reads it while the panes paint it.
    m_context.WorkOffThread(
        m_window, tr("Saving %1...").arg(QFileInfo(path).fileName()), [&](DivisionProgress& progress) {
            try {
                const std::string text = ExperimentDocument(*run).dump(1) + "\n";
                if (progress.CancelRequested()) return;
                problem = WriteFileForUser(path, text);
            } catch (const std::exception& e) {
                problem = tr("Cannot save %1: %2").arg(QFileInfo(path).fileName(), QString::fromStdString(e.what()));
            }
        });
    return problem;
}

QString ExperimentCommands::OpenExperiment(const QString& path) {
    if (m_context.Busy()) return {};
    std::shared_ptr<CompletedRun> run;
    QString problem;
    const bool finished = m_context.WorkOffThread(
        m_window, tr("Opening %1...").arg(QFileInfo(path).fileName()), [&](DivisionProgress& progress) {
            std::string text;
            // The text is held while its tree is built, and both are priced against the budget.
            problem = ReadWholeFile(path, text, MemoryBudgetFromEnvironment());
            if (!problem.isEmpty() || progress.CancelRequested()) return;
            try {
                // A run of the standard letters opens with them; one of one's own brings its letters back.
                Lcg start;
                const std::unique_ptr<Alphabet> standard = BuildAlphabet(start);
                run = ReadExperimentDocument(std::move(text), *standard);
            } catch (const ExperimentFileError& e) {
                problem = QString::fromStdString(e.what());
            } catch (const std::exception& e) {
                problem = tr("Cannot read %1: %2").arg(QFileInfo(path).fileName(), QString::fromStdString(e.what()));
            }
        });
    if (!finished) return {};
    if (!problem.isEmpty() || !run) return problem;
    run->Source = QFileInfo(path).fileName().toStdString();
    // The letters first: changing them empties the Dictionary, which then takes the run's pattern.
    UseLettersOf(m_state, *run);
    m_context.TakeOver(RequestOf(*run), run->Seed.has_value());
    m_context.Show(std::move(run));
    return {};
}

void ExperimentCommands::OnSaveExperiment() {
    if (!m_state.ShownRun()) {
        ShowMessage(m_window, QString::fromUtf8(kMsgNoRun));
        return;
    }
    const QString path = m_context.AskSavePath(tr("Save Experiment"),
                                               QCoreApplication::translate("quorvane::Messages", kExperimentFilter));
    if (path.isEmpty()) return;
    if (const QString problem = SaveExperiment(path); !problem.isEmpty()) ShowMessage(m_window, problem);
}

void ExperimentCommands::OnOpenExperiment() {
    const QString path = m_context.AskOpenPath(tr("Open Experiment"),
                                               QCoreApplication::translate("quorvane::Messages", kExperimentFilter));
    if (path.isEmpty()) return;
    if (const QString problem = OpenExperiment(path); !problem.isEmpty()) ShowMessage(m_window, problem);
}

}  // namespace quorvane
