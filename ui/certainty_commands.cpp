/*
 * Both commands take the run on show, build a changed copy of it off the window's thread, and put
 * the copy in its place with ReplaceShownRun. The shown record is shared and const, so it stays as
 * it is, and a cancelled job replaces nothing. Neither command starts while the context is busy,
 * since that holds one piece of work at a time.
 */
#include "ui/certainty_commands.h"

#include <optional>
#include <string>

#include "core/stop_request.h"
#include "run/memory_price.h"
#include "run/priced_certainty.h"
#include "run/signal_model.h"
#include "ui/command_context.h"
#include "ui/program_state.h"

namespace quorvane {

CertaintyCommands::CertaintyCommands(CommandContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_window(context.Window()), m_state(context.State()) {}

QString CertaintyCommands::CertifyShownRun() {
    const std::shared_ptr<const CompletedRun> shown = m_state.ShownRun();
    if (!shown) return QString::fromUtf8(kMsgNoRun);
    if (m_context.Busy()) return tr("Other work is under way; ask for the certainty once it has ended.");
    std::shared_ptr<CompletedRun> run;
    std::string failure;
    // The record is copied with its certainty on the worker: a long run's copy takes a while too.
    const bool finished =
        m_context.WorkOffThread(m_window, tr("Working out the certainty..."), [&](DivisionProgress& progress) {
            try {
                // A file divided on a background was divided with it taken away, and so is priced.
                std::optional<SeriesTask> divided;
                // The samples in the record still contain the background, so it is taken from a
                // copy of the task; with no background the record's own task is priced directly.
                if (!shown->Background.empty()) {
                    divided.emplace(CopyTask(shown->Task));
                    TakeBackground(divided->Observable.Samples, shown->Background);
                }
                PricedCertaintyResult certainty =
                    PricedCertainty(divided ? *divided : shown->Task, shown->KnownCount, shown->Cost,
                                    MemoryBudgetFromEnvironment(), &progress, ReadWordOf(*shown));
                // Copied only after the pricing, so a cancel or an exception there leaves `run`
                // null.
                run = CopyCompletedRun(*shown);
                KeepCertainty(*run, std::move(certainty));
            } catch (const WorkCancelled&) {
            } catch (const std::exception& e) {
                failure = e.what();
            }
        });
    // Tested before `failure`: a cancelled job, or one the closing window ended, returns no
    // message even if it also failed.
    if (!finished) return {};
    if (!failure.empty()) return tr("The certainty could not be worked out: %1").arg(QString::fromStdString(failure));
    if (run) m_state.ReplaceShownRun(std::move(run));
    return {};
}

void CertaintyCommands::DropShownCertainty() {
    const std::shared_ptr<const CompletedRun> shown = m_state.ShownRun();
    if (!shown || m_context.Busy()) return;
    std::shared_ptr<CompletedRun> plain;
    if (!m_context.WorkOffThread(m_window, tr("Putting the certainty away..."), [&](DivisionProgress&) {
            plain = CopyCompletedRun(*shown);
            // A run whose certainty did not fit has only the note, so both are cleared.
            plain->Certainty.reset();
            plain->CertaintyNote.clear();
        })) {
        return;
    }
    if (plain) m_state.ReplaceShownRun(std::move(plain));
}

}  // namespace quorvane
