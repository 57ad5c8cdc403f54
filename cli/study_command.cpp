#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "cli/study_files.h"
#include "core/input_error.h"
#include "formats/study_document.h"
#include "formats/study_rows_file.h"
#include "io/files/append_file.h"
#include "run/admission.h"
#include "run/memory_price.h"
#include "study/study_runner.h"
#include "study/study_session.h"
#include "study/study_summary.h"

namespace quorvane::cli {

OutJson StudyCommand(const nlohmann::json& input, const StudyOptions& options, std::ostream& err, bool errIsTerminal,
                     const std::atomic<bool>* cancel) {
    const StudyRequest request = ReadStudyRequest(input);
    const uint64_t budget = MemoryBudgetFromEnvironment();
    const StudyThreadsAdmitted threads = AdmitStudyRun(request, options.Threads, budget);
    StudyTally tally(request);
    // Every file the study will write is known writable before any trial runs, and its CSV file is
    // held locked before anything is read from it or written beside it.
    if (options.Svg) {
        RequireWritable(*options.Svg);
    }
    std::optional<StudyRowsFile> rows;
    if (options.Csv) {
        rows.emplace(*options.Csv, request, options.Shard, options.Resume, tally, budget);
    }
    const int64_t skip = rows ? rows->Kept() : 0;

    ProgressLine progress(err, options.Progress || errIsTerminal, errIsTerminal, skip);
    // Each worker holds a trial's sequences and divisions: as many run side by side as the budget
    // holds at once, so the threads asked for never take the study past it.
    if (threads.Running < threads.Asked) {
        err << "quorvane-cli: study: " << threads.Running << " of " << threads.Asked
            << " threads fit in the memory budget of " << Mebibytes(budget) << "; running " << threads.Running << '\n';
    }
    StudyRunOptions run;
    run.Shard = options.Shard;
    run.SkipTrials = skip;
    run.Cancel = cancel;
    run.Progress = [&](int64_t done, int64_t total) { progress.Update(done, total); };
    run.BudgetBytes = budget;
    int64_t done = skip;
    const bool whole = RunStudySession(request, threads, run, tally, [&](const TrialRows& trial) {
        if (rows) {
            rows->Add(trial);
        }
        ++done;
    });
    progress.Finish();
    if (rows) {
        rows->Close();
    }
    if (!whole) {
        const std::string kept = options.Csv ? std::to_string(done) + " of " +
                                                   std::to_string(ShardTrialCount(request, options.Shard)) +
                                                   " trials kept in " + Quote(*options.Csv) + "; --resume continues"
                                             : "nothing kept without --csv";
        throw Interrupted("interrupted: " + kept, StopSignal());
    }
    const StudySummary summary = tally.Summary();
    WriteStudySvg(summary, options.Svg);
    return StudySummaryJson(summary);
}

}  // namespace quorvane::cli
