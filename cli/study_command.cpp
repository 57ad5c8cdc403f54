#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "cli/study_files.h"
#include "core/input_error.h"
#include "core/processors.h"
#include "formats/study_csv.h"
#include "formats/study_document.h"
#include "formats/study_replay.h"
#include "io/files/append_file.h"
#include "run/admission.h"
#include "study/study_runner.h"
#include "study/study_session.h"
#include "study/study_summary.h"

namespace quorvane::cli {
namespace {

struct Resumed {
    int64_t Trials = 0;
    uint64_t Bytes = 0;   // of the header and the whole trials kept (0: start the file anew)
    std::string Digests;  // of the rows kept
};

// The rows an earlier, interrupted run of the same study and shard left in the file, summed into
// `tally`, each held to its digest in the sidecar.
Resumed ResumeFrom(const std::string& csvPath, const StudyRequest& request, const StudyShard& shard, StudyTally& tally,
                   uint64_t budget) {
    std::error_code ec;
    if (!std::filesystem::exists(csvPath, ec)) {
        return {};
    }
    const std::string sidecarPath = StudySidecarPath(csvPath);
    if (!std::filesystem::exists(sidecarPath, ec)) {
        throw InputError("file " + Quote(sidecarPath) + ": missing, so the rows of " + Quote(csvPath) +
                         " cannot be told to be this study's; remove them or drop --resume");
    }
    const StudySidecar sidecar = ReadStudySidecar(sidecarPath);
    if (StudySidecarText(sidecar.Request, sidecar.Shard, "") != StudySidecarText(request, shard, "")) {
        throw InputError("file " + Quote(sidecarPath) + ": names another study or shard than this one; --resume " +
                         "continues only the same study with the same --shard");
    }
    std::ifstream in(csvPath, std::ios::binary);
    StudyCsvReader reader(in, csvPath, request, shard, sidecar.RowDigests ? &*sidecar.RowDigests : nullptr);
    RowReplayCheck replay(request, csvPath, budget);
    Resumed kept;
    while (const std::optional<TrialRows> trial = reader.Next()) {
        replay.Check(*trial);
        reader.CheckDigests();
        tally.Add(*trial);
        kept.Digests += RowDigests(StudyRowsCsv(*trial, request.RandomPattern()));
    }
    kept.Trials = reader.Trials();
    kept.Bytes = reader.WholeBytes();
    return kept;
}

// The sidecar's record of the rows, renewed as they are appended: at most once a second while the
// study runs (each renewal is a file flushed to the disk), and once more when it ends. Rows a
// killed study appended after the last renewal are read back as not there and run again.
class SidecarRecord {
public:
    SidecarRecord(std::string path, const StudyRequest& request, const StudyShard& shard, std::string digests)
        : path_(std::move(path)), request_(request), shard_(shard), digests_(std::move(digests)) {
        Write();
    }
    void Add(const std::string& rows) {
        digests_ += RowDigests(rows);
        if (std::chrono::steady_clock::now() - written_ >= std::chrono::seconds(1)) Write();
    }
    void Write() {
        WriteWholeFile(path_, StudySidecarText(request_, shard_, digests_));
        written_ = std::chrono::steady_clock::now();
    }

private:
    std::string path_;
    const StudyRequest& request_;
    StudyShard shard_;
    std::string digests_;
    std::chrono::steady_clock::time_point written_;
};

// Opens the study's CSV file, `options.Csv`: held locked, cut to the rows a resume keeps (`tally`
// takes them), with the header when it keeps none, and its sidecar record begun. The trials kept,
// which the study skips.
int64_t OpenRows(const StudyOptions& options, const StudyRequest& request, StudyTally& tally, uint64_t budget,
                 std::optional<AppendFile>& csv, std::optional<SidecarRecord>& record) {
    RequireWritable(*options.Csv);
    std::error_code ec;
    const bool existed = std::filesystem::exists(*options.Csv, ec);
    csv.emplace(*options.Csv);
    Resumed kept;
    if (options.Resume && existed) {
        kept = ResumeFrom(*options.Csv, request, options.Shard, tally, budget);
    }
    csv->KeepOnly(kept.Bytes);
    record.emplace(StudySidecarPath(*options.Csv), request, options.Shard, std::move(kept.Digests));
    if (kept.Bytes == 0) {
        csv->Append(StudyCsvHeader(request));
    }
    return kept.Trials;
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
    std::optional<AppendFile> csv;
    std::optional<SidecarRecord> record;
    const int64_t skip = options.Csv ? OpenRows(options, request, tally, budget, csv, record) : 0;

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
        if (csv) {
            const std::string rows = StudyRowsCsv(trial, request.RandomPattern());
            csv->Append(rows);
            record->Add(rows);
        }
        ++done;
    });
    progress.Finish();
    if (csv) {
        csv->Close();
        record->Write();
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
