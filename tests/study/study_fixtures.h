#pragma once

// Small studies and a way to run one whole into its CSV text and summary, for the tests of the
// study's runner and of its files.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "formats/study_csv.h"
#include "formats/study_document.h"
#include "study/study_runner.h"
#include "study/study_summary.h"

namespace quorvane::study_fixtures {

using nlohmann::json;

inline constexpr uint64_t kBudget = uint64_t{1} << 30;

// Both counts over two noise levels, the second loud enough that not every run is recovered.
inline json SmallStudy() {
    return json::parse(R"j({"params": "200 (Standard)", "pattern": [3, 11], "noise": [0, 300],
                           "counts": ["known", "unknown"], "trials": 4, "seed": 7})j");
}

inline json RandomStudy() {
    return json::parse(R"j({"params": "600 (Standard)", "random_pattern_length": 3, "noise": {"from": 50, "to": 150,
                           "step": 100}, "counts": ["known", "unknown"], "trials": 3, "seed": 4294967295})j");
}

/** What a study leaves: its CSV text (header and rows) and its summary. */
struct StudyOutput {
    std::string Csv;
    std::string Summary;
    bool Whole = false;
};

inline StudyOutput RunAll(const StudyRequest& request, StudyRunOptions options, const std::string& csvSoFar = "") {
    StudyOutput out;
    StudyAggregator aggregator(request);
    out.Csv = csvSoFar.empty() ? StudyCsvHeader(request) : csvSoFar;
    if (!csvSoFar.empty()) {
        std::istringstream in(csvSoFar);
        StudyCsvReader reader(in, "so far", request, options.Shard);
        while (const std::optional<TrialRows> trial = reader.Next()) {
            aggregator.Add(*trial);
        }
        options.SkipTrials = reader.Trials();
        out.Csv.resize(reader.WholeBytes());
    }
    options.BudgetBytes = kBudget;
    out.Whole = RunStudy(request, options, [&](const TrialRows& trial) {
        aggregator.Add(trial);
        out.Csv += StudyRowsCsv(trial, request.RandomPattern());
    });
    out.Summary = StudySummaryJson(aggregator.Summary()).dump();
    return out;
}

inline StudyRunOptions Threads(int n) {
    StudyRunOptions options;
    options.Threads = n;
    return options;
}

}  // namespace quorvane::study_fixtures
