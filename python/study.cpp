/*
 * Runs a whole study from its JSON document and turns study CSV text into NumPy columns. The
 * document becomes a request, is admitted for a number of threads under the memory budget, and its
 * session feeds a tally and, when asked, the CSV text. CsvColumns needs only such text: it gathers
 * fields by column, and Column picks one type for each.
 */
#include "python/study.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "algorithms/division_progress.h"
#include "formats/study_csv.h"
#include "formats/study_document.h"
#include "run/memory_price.h"
#include "study/study_session.h"
#include "study/study_summary.h"
#include "core/processors.h"

namespace py = pybind11;

namespace quorvane::python {

StudyOutcome RunStudyDocument(const nlohmann::json& input, int threads, bool rows, const std::atomic<bool>& cancel,
                              StudyCounters& counters) {
    const StudyRequest request = ReadStudyRequest(input);
    const uint64_t budget = MemoryBudgetFromEnvironment();
    // The threads the budget holds at once, as the tool runs them: a worker holds a trial's sequences
    // and divisions.
    const StudyThreadsAdmitted admitted = AdmitStudyRun(request, threads, budget);
    StudyTally tally(request);
    StudyOutcome outcome;
    if (rows) {
        outcome.Csv = StudyCsvHeader(request);
    }
    StudyRunOptions run;
    run.Cancel = &cancel;
    run.Progress = [&](int64_t done, int64_t total) {
        // Total is stored before Done, so a watcher that reads Done first never pairs it with an
        // older Total.
        counters.Total.store(total);
        counters.Done.store(done);
    };
    run.BudgetBytes = budget;
    const bool whole = RunStudySession(request, admitted, run, tally, [&](const TrialRows& trial) {
        if (rows) {
            outcome.Csv += StudyRowsCsv(trial, request.RandomPattern());
        }
    });
    // A session cut short leaves partial rows and a partial tally; the throw drops both, so a
    // returned outcome covers the whole study.
    if (!whole) {
        throw DivisionCancelled();
    }
    outcome.Summary = StudySummaryJson(tally.Summary());
    return outcome;
}

namespace {

// Quotes have no special meaning, and empty fields are kept: "a,,b," gives "a", "", "b" and "",
// one field more than there are commas.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = line.find(',', from);
        fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) {
            return fields;
        }
        from = comma + 1;
    }
}

template <class T>
bool Parse(const std::string& text, T& out) {
    // The number must reach the end of the text: "12x" stops at the x and fails, as does empty
    // text.
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

py::object Column(const std::vector<std::string>& fields) {
    std::vector<int64_t> ints(fields.size());
    bool allInts = true;
    for (std::size_t i = 0; i < fields.size() && allInts; ++i) {
        allInts = Parse(fields[i], ints[i]);
    }
    if (allInts) {
        return py::array_t<int64_t>(static_cast<py::ssize_t>(ints.size()), ints.data());
    }
    // Reached when a field is empty, has a fraction or exceeds int64. Fields "1" and "" become 1.0
    // and NaN.
    std::vector<double> doubles(fields.size());
    bool allNumbers = true;
    for (std::size_t i = 0; i < fields.size() && allNumbers; ++i) {
        if (fields[i].empty()) {
            doubles[i] = std::numeric_limits<double>::quiet_NaN();
        } else {
            allNumbers = Parse(fields[i], doubles[i]);
        }
    }
    if (allNumbers) {
        return py::array_t<double>(static_cast<py::ssize_t>(doubles.size()), doubles.data());
    }
    return py::module_::import("numpy").attr("array")(py::cast(fields), "str");
}

}  // namespace

py::dict CsvColumns(const std::string& csv) {
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> names = Split(line);
    std::vector<std::vector<std::string>> columns(names.size());
    while (std::getline(in, line)) {
        std::vector<std::string> fields = Split(line);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Short rows are padded and surplus fields dropped, so the columns stay equally long:
            // under three names, "1,2" gives "1", "2" and "".
            columns[c].push_back(c < fields.size() ? std::move(fields[c]) : std::string());
        }
    }
    py::dict out;
    for (std::size_t c = 0; c < names.size(); ++c) {
        out[py::str(names[c])] = Column(columns[c]);
    }
    return out;
}

}  // namespace quorvane::python
