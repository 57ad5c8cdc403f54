#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "cli/study_files.h"
#include "core/input_error.h"
#include "formats/study_csv.h"
#include "formats/study_document.h"
#include "run/admission.h"
#include "study/study_runner.h"
#include "study/study_session.h"
#include "study/study_summary.h"
#include "study/study_threads.h"

namespace quorvane::cli {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The rows an earlier, interrupted run of the same study and shard left in the file, summed into
// `aggregator`; returns the shard's trials done and the bytes they fill (0: start the file anew).
std::pair<int64_t, uint64_t> ResumeFrom(const std::string& csvPath, const StudyRequest& request,
                                        const StudyShard& shard, StudyTally& tally, uint64_t budget) {
    std::error_code ec;
    if (!std::filesystem::exists(csvPath, ec)) {
        return {0, 0};
    }
    const std::string sidecarPath = StudySidecarPath(csvPath);
    if (!std::filesystem::exists(sidecarPath, ec)) {
        throw InputError("file " + Quote(sidecarPath) + ": missing, so the rows of " + Quote(csvPath) +
                         " cannot be told to be this study's; remove them or drop --resume");
    }
    if (Slurp(sidecarPath) != StudySidecarText(request, shard)) {
        throw InputError("file " + Quote(sidecarPath) + ": names another study or shard than this one; --resume " +
                         "continues only the same study with the same --shard");
    }
    std::ifstream in(csvPath, std::ios::binary);
    StudyCsvReader reader(in, csvPath, request, shard);
    RowReplayCheck replay(request, csvPath, budget);
    while (const std::optional<TrialRows> trial = reader.Next()) {
        replay.Check(*trial);
        tally.Add(*trial);
    }
    return {reader.Trials(), reader.WholeBytes()};
}

}  // namespace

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
    int64_t skip = 0;
    std::optional<AppendFile> csv;
    if (options.Csv) {
        RequireWritable(*options.Csv);
        std::error_code ec;
        const bool existed = std::filesystem::exists(*options.Csv, ec);
        csv.emplace(*options.Csv);
        uint64_t keep = 0;
        if (options.Resume && existed) {
            std::tie(skip, keep) = ResumeFrom(*options.Csv, request, options.Shard, tally, budget);
        }
        csv->KeepOnly(keep);
        WriteWholeFile(StudySidecarPath(*options.Csv), StudySidecarText(request, options.Shard));
        if (keep == 0) {
            csv->Append(StudyCsvHeader(request));
        }
    }

    ProgressLine progress(err, options.Progress || errIsTerminal, errIsTerminal, skip);
    // Each worker holds a trial's sequences and divisions: as many run side by side as the budget
    // holds at once, so the threads asked for never take the study past it.
    if (threads.Running < threads.Asked) {
        err << "quorvane-cli: study: " << threads.Running << " of " << threads.Asked
            << " threads fit in the memory budget of " << Mebibytes(budget) << "; running " << threads.Running << '\n';
    }
    StudySessionOptions run;
    run.Shard = options.Shard;
    run.SkipTrials = skip;
    run.Cancel = cancel;
    run.Progress = [&](int64_t done, int64_t total) { progress.Update(done, total); };
    run.BudgetBytes = budget;
    int64_t done = skip;
    const bool whole = RunStudySession(request, threads, run, tally, [&](const TrialRows& trial) {
        if (csv) {
            csv->Append(StudyRowsCsv(trial, request.RandomPattern()));
        }
        ++done;
    });
    progress.Finish();
    if (csv) {
        csv->Close();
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
