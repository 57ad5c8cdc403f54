/*
 * Joins the shard files of one study into one summary and, on request, one CSV file with its
 * sidecar and a picture. The sidecars are compared first, before a row is read; then each shard
 * gets a stream, a reader and a replay check. Trials are taken from the shards in turn, checked,
 * and passed to the aggregator and the CSV text. Output is gathered in memory and written in one
 * step after all the trials have been read.
 */
#include "formats/study_merge.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/input_error.h"
#include "formats/study_csv.h"
#include "formats/study_document.h"
#include "formats/study_replay.h"
#include "io/files/append_file.h"
#include "io/files/atomic_file.h"
#include "run/memory_price.h"
#include "study/study_summary.h"

namespace quorvane {
namespace {

std::string ShardName(const StudyShard& shard) {
    return std::to_string(shard.Index) + "/" + std::to_string(shard.Count);
}

// Reader refers to *Stream and to the text in Digests, so an entry must stay where it is once its
// reader is made; map nodes do not move. Stream stands before Reader so that it is destroyed after
// it.
struct ShardFile {
    std::string Path;
    StudyShard Shard;
    std::optional<std::string> Digests;
    std::unique_ptr<std::ifstream> Stream;
    std::unique_ptr<StudyCsvReader> Reader;
    std::unique_ptr<RowReplayCheck> Replay;
};

// The shards' files by index, once each check passed: one study, one shard count, every shard once.
std::map<int64_t, ShardFile> OpenShards(const std::vector<std::string>& files, StudyRequest& request) {
    std::map<int64_t, ShardFile> shards;
    std::string firstPath;
    std::string firstStudy;
    for (const std::string& path : files) {
        const StudySidecar sidecar = ReadStudySidecar(StudySidecarPath(path));
        const std::string study = StudyRequestJson(sidecar.Request).dump();
        if (firstPath.empty()) {
            firstPath = path;
            firstStudy = study;
            request = sidecar.Request;
        } else if (study != firstStudy) {
            throw InputError("files " + Quote(firstPath) + " and " + Quote(path) +
                             ": shards of different studies (their .study.json files differ), not merged");
        }
        const StudyShard& first = shards.empty() ? sidecar.Shard : shards.begin()->second.Shard;
        if (sidecar.Shard.Count != first.Count) {
            throw InputError("file " + Quote(path) + ": shard " + ShardName(sidecar.Shard) + ", but " +
                             Quote(shards.begin()->second.Path) + " is shard " + ShardName(first));
        }
        if (const auto it = shards.find(sidecar.Shard.Index); it != shards.end()) {
            throw InputError("files " + Quote(it->second.Path) + " and " + Quote(path) + ": both are shard " +
                             ShardName(sidecar.Shard));
        }
        shards[sidecar.Shard.Index] = ShardFile{path, sidecar.Shard, sidecar.RowDigests, nullptr, nullptr, nullptr};
    }
    const int64_t count = shards.begin()->second.Shard.Count;
    // Shards 0 and 2 of 3 fail here at index 1. MergeRows needs the full set, since it looks up
    // shard j mod count for each trial.
    for (int64_t i = 0; i < count; ++i) {
        if (!shards.contains(i)) {
            throw InputError("shard " + ShardName({i, count}) + ": missing; merge needs every shard of the study");
        }
    }
    return shards;
}

// Locking the rows' file makes it when it is missing; a merge that fails must not leave it behind.
struct CreatedFile {
    std::optional<std::string> Path;
    CreatedFile() = default;
    CreatedFile(const CreatedFile&) = delete;
    CreatedFile& operator=(const CreatedFile&) = delete;
    ~CreatedFile() {
        std::error_code ec;
        if (Path) std::filesystem::remove(*Path, ec);
    }
};

// Trial j is the (j div N)-th of shard j mod N, so taking the shards in turn restores trial order.
StudySummary MergeRows(const StudyRequest& request, std::map<int64_t, ShardFile>& shards, std::string* csv) {
    StudyAggregator aggregator(request);
    const int64_t count = static_cast<int64_t>(shards.size());
    for (int64_t j = 0; j < request.TotalTrials(); ++j) {
        // With 3 shards, trial 7 comes from shard 1 and is the third read from it, after trials 1
        // and 4.
        ShardFile& shard = shards.at(j % count);
        const std::optional<TrialRows> trial = shard.Reader->Next();
        if (!trial) {
            throw InputError("file " + Quote(shard.Path) + ": holds " + std::to_string(shard.Reader->Trials()) +
                             " of the " + std::to_string(ShardTrialCount(request, shard.Shard)) + " trials of shard " +
                             ShardName(shard.Shard) + "; finish it with study --resume");
        }
        // Both checks come before the trial is added, so a refused row reaches neither the summary
        // nor the CSV text. CheckDigests looks only at the last trial read, so it must run after
        // each Next.
        shard.Replay->Check(*trial);
        shard.Reader->CheckDigests();
        aggregator.Add(*trial);
        if (csv != nullptr) {
            csv->append(StudyRowsCsv(*trial, request.RandomPattern()));
        }
    }
    for (auto& [index, shard] : shards) {
        if (shard.Stream->peek() != std::char_traits<char>::eof()) {
            throw InputError("file " + Quote(shard.Path) + ": holds more than the trials of shard " +
                             ShardName(shard.Shard));
        }
    }
    return aggregator.Summary();
}

}  // namespace

OutJson MergeStudyShards(const std::vector<std::string>& files, const std::optional<std::string>& csvPath,
                         const std::optional<std::string>& svgPath, const StudyPictureText& picture) {
    // The readers and replay checks keep hold of this object by reference or pointer, so it is
    // declared before the shards and outlives them.
    StudyRequest request;
    std::map<int64_t, ShardFile> shards = OpenShards(files, request);
    for (auto& [index, shard] : shards) {
        shard.Stream = std::make_unique<std::ifstream>(shard.Path, std::ios::binary);
        if (!*shard.Stream) {
            throw InputError("file " + Quote(shard.Path) + ": cannot be opened");
        }
        shard.Reader = std::make_unique<StudyCsvReader>(*shard.Stream, shard.Path, request, shard.Shard,
                                                        shard.Digests ? &*shard.Digests : nullptr);
        // Each shard has its own checker, so a noise level is run again once per file: 5 levels in
        // 3 shards cost up to 15 replays.
        shard.Replay = std::make_unique<RowReplayCheck>(request, shard.Path, MemoryBudgetFromEnvironment());
    }
    if (svgPath) {
        RequireWritable(*svgPath);
    }
    if (csvPath) {
        RequireWritable(*csvPath);
    }
    // The lock keeps a study or another merge from writing the rows meanwhile.
    CreatedFile created;
    // Declared after `created`, so on failure the lock is destroyed first and the file is removed
    // after it.
    std::optional<AppendFile> lock;
    if (csvPath) {
        std::error_code ec;
        const bool existed = std::filesystem::exists(*csvPath, ec);
        lock.emplace(*csvPath);
        if (!existed) {
            created.Path = *csvPath;
        }
    }
    std::string rows = StudyCsvHeader(request);
    const StudySummary summary = MergeRows(request, shards, csvPath ? &rows : nullptr);
    // The rows, their sidecar and the picture change together once every shard has been read, or
    // none of them does: a pair of rows and sidecar is never split.
    std::vector<FileToWrite> outputs;
    if (csvPath) {
        // Digests cover the rows alone, so the text after the header's line end is taken, and this
        // must happen before the rows are moved into the outputs below.
        const std::string digests = RowDigests(std::string_view(rows).substr(rows.find('\n') + 1));
        // The merged file holds the trials of all shards, so its sidecar names the default shard,
        // not one of the inputs' shards.
        outputs.push_back({StudySidecarPath(*csvPath), StudySidecarText(request, StudyShard{}, digests)});
        outputs.push_back({*csvPath, std::move(rows)});
    }
    if (svgPath) {
        outputs.push_back({*svgPath, picture(summary)});
    }
    if (const std::string problem = WriteFilesAtomically(outputs); !problem.empty()) {
        throw InputError(OneLine(problem));
    }
    // From here the CSV file is a finished result, so the guard must no longer remove it.
    created.Path.reset();
    return StudySummaryJson(summary);
}

}  // namespace quorvane
