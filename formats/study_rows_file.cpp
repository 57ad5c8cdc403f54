#include "formats/study_rows_file.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "core/input_error.h"
#include "formats/study_csv.h"
#include "formats/study_replay.h"
#include "io/files/atomic_file.h"

namespace quorvane {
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

}  // namespace

void WriteWholeFile(const std::string& path, const std::string& text) {
    if (const std::string problem = WriteFileAtomically(path, text); !problem.empty()) {
        throw InputError("file " + Quote(path) + ": " + OneLine(problem));
    }
}

StudyRowsFile::StudyRowsFile(const std::string& csvPath, const StudyRequest& request, const StudyShard& shard,
                             bool resume, StudyTally& tally, uint64_t budgetBytes)
    : request_(request), shard_(shard), sidecarPath_(StudySidecarPath(csvPath)) {
    RequireWritable(csvPath);
    std::error_code ec;
    const bool existed = std::filesystem::exists(csvPath, ec);
    csv_.emplace(csvPath);
    Resumed kept;
    if (resume && existed) {
        kept = ResumeFrom(csvPath, request, shard, tally, budgetBytes);
    }
    kept_ = kept.Trials;
    csv_->KeepOnly(kept.Bytes);
    digests_ = std::move(kept.Digests);
    WriteSidecar();
    if (kept.Bytes == 0) {
        csv_->Append(StudyCsvHeader(request));
    }
}

// The sidecar's record of the rows is renewed as they are appended: at most once a second while
// the study runs (each renewal is a file flushed to the disk), and once more when it ends. Rows a
// killed study appended after the last renewal are read back as not there and run again.
void StudyRowsFile::Add(const TrialRows& trial) {
    const std::string rows = StudyRowsCsv(trial, request_.RandomPattern());
    csv_->Append(rows);
    digests_ += RowDigests(rows);
    if (std::chrono::steady_clock::now() - written_ >= std::chrono::seconds(1)) {
        WriteSidecar();
    }
}

void StudyRowsFile::Close() {
    csv_->Close();
    WriteSidecar();
}

void StudyRowsFile::WriteSidecar() {
    WriteWholeFile(sidecarPath_, StudySidecarText(request_, shard_, digests_));
    written_ = std::chrono::steady_clock::now();
}

}  // namespace quorvane
