/*
 * Turns the trials of a study into CSV rows and reads them back, holding each row to what the
 * study would run in its place. AddRow writes the fields in the order of StudyCsvHeader, and
 * ParseRow takes them in that same order, so the three change together. StudyCsvReader checks the
 * header when constructed, Next then returns one whole trial at a time, and CheckDigests compares
 * the rows of that trial with the recorded digests. A JSON sidecar beside the rows holds the
 * study, the shard and those digests, which tie the rows to their study.
 */
#include "formats/study_csv.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <type_traits>
#include <vector>

#include "formats/study_document.h"
#include "io/json/json_input.h"
#include "io/numbers.h"
#include "run/metrics.h"
#include "study/study_request.h"

namespace quorvane {
namespace {

// AddRow and ReadMetrics go through these columns by position, so a new or moved name needs the
// same change in both. The pattern, certainty and word columns are added around them by
// StudyCsvHeader.
constexpr const char* kMetricsHeader =
    "true_fragments,estimated_fragments,nsr,all_nsr,exact,found,precision,recall,position_error_max,"
    "position_error_mean,hausdorff,count_error,series_boundaries_exact,series_boundary_error_max,recovered,"
    "cost_estimate,cost_truth,cost_gap";

// A row's digest: FNV-1a of its bytes, 64 bits, as 16 hex digits. It is no seal against a forger,
// only a record that tells any change of a row from the row the study wrote.
constexpr std::size_t kDigestDigits = 16;

std::string LineDigest(std::string_view line) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : line) {
        // The cast keeps bytes above 127 from being sign-extended into the upper bits. FNV-1a
        // needs this XOR before the multiplication, which wraps modulo 2^64 as intended.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    std::string hex(kDigestDigits, '0');
    // Fills the digits from the last to the first, four bits each, and keeps leading zeros: 0x2f
    // ends in 2f after fourteen zeros. The fixed width lets digests be joined without separators.
    for (std::size_t i = kDigestDigits; i-- > 0; hash >>= 4) {
        hex[i] = "0123456789abcdef"[hash & 15];
    }
    return hex;
}

// A value of a row's field, empty when absent: a double as FormatDouble writes it, an integer in full.
template <class T>
void AddValue(std::string& out, const std::optional<T>& value) {
    if (!value) {
        return;
    }
    if constexpr (std::is_floating_point_v<T>) {
        out += FormatDouble(*value);
    } else {
        out += std::to_string(*value);
    }
}

// The fields before the figures: trial, noise, count, seed and, for a random pattern, its letters.
void AddTrialFields(std::string& out, const StudyRow& row, bool randomPattern) {
    // Leaves a comma at the end, so the first figure in AddRow follows without one. ParseRow
    // rebuilds this beginning as text to compare, so both must spell it alike.
    out += std::to_string(row.Trial) + ',' + std::to_string(row.Noise) + ',' + (row.Known ? "known" : "unknown") + ',' +
           std::to_string(row.Seed) + ',';
    if (randomPattern) {
        for (std::size_t i = 0; i < row.Pattern.size(); ++i) {
            if (i > 0) {
                out += ' ';
            }
            out += std::to_string(row.Pattern[i]);
        }
        out += ',';
    }
}

void AddRow(std::string& out, const StudyRow& row, bool randomPattern) {
    AddTrialFields(out, row, randomPattern);
    const std::optional<RunMetrics>& m = row.Metrics;
    // For a run without metrics `field` gives nothing, and `next` still writes its comma, so the
    // row keeps its full number of fields.
    const auto field = [&](auto get) { return m ? std::optional(get(*m)) : std::nullopt; };
    const auto next = [&](const auto& value) {
        out += ',';
        AddValue(out, value);
    };
    AddValue(out, field([](const RunMetrics& r) { return r.TrueFragments; }));
    next(field([](const RunMetrics& r) { return r.EstimatedFragments; }));
    next(row.Nsr);
    next(row.AllNsr);
    next(field([](const RunMetrics& r) { return r.Exact; }));
    next(field([](const RunMetrics& r) { return r.Found; }));
    // These figures can be absent in a completed run too: precision, for one, is empty when no
    // fragment was estimated.
    next(m ? m->Precision : std::nullopt);
    next(m ? m->Recall : std::nullopt);
    next(m ? m->PositionErrorMax : std::nullopt);
    next(m ? m->PositionErrorMean : std::nullopt);
    next(m ? m->Hausdorff : std::nullopt);
    next(field([](const RunMetrics& r) { return r.CountError; }));
    next(field([](const RunMetrics& r) { return r.SeriesBoundariesExact; }));
    next(field([](const RunMetrics& r) { return r.SeriesBoundaryErrorMax; }));
    next(field([](const RunMetrics& r) { return r.Recovered ? 1 : 0; }));
    next(m ? m->CostEstimate : std::nullopt);
    next(m ? m->CostTruth : std::nullopt);
    next(m ? m->CostGap : std::nullopt);
    // The two flags must agree with CertaintyCounts and Recognize of the request behind the
    // header, or ParseRow finds the wrong number of fields.
    if (row.WithCertainty) {
        next(row.CountMargin);
        next(row.MarginMin);
    }
    if (row.WithWord) {
        next(m ? m->WordErrors : std::nullopt);
        next(m && m->WordRight ? std::optional<int32_t>(*m->WordRight ? 1 : 0) : std::nullopt);
    }
    out += '\n';
}

// Knows no quoting, so no field may hold a comma. Empty fields are kept: "a,,b" gives three, and
// an empty line gives one.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// Field by field, naming the column of the first one that does not read.
class FieldCursor {
public:
    FieldCursor(std::vector<std::string> fields, std::vector<std::string> names)
        : fields_(std::move(fields)), names_(std::move(names)) {}

    const std::string& Text() { return fields_.at(i_++); }
    // Names the field taken last, as Text has already moved on; it is valid only after Text, Int
    // or Double.
    const std::string& Name() const { return names_.at(i_ - 1); }

    template <class T>
    std::optional<T> Int() {
        const std::string& text = Text();
        if (text.empty()) {
            return std::nullopt;
        }
        T value{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be used up: "12x" stops at the x and is refused, as is a number too
        // large for T.
        if (ec != std::errc() || end != text.data() + text.size()) {
            throw std::invalid_argument(Name() + " is not an integer");
        }
        return value;
    }
    std::optional<double> Double() {
        const std::string& text = Text();
        if (text.empty()) {
            return std::nullopt;
        }
        const std::optional<double> value = ParseDouble(text);
        if (!value || !std::isfinite(*value)) {
            throw std::invalid_argument(Name() + " is not a finite number");
        }
        return value;
    }

private:
    std::vector<std::string> fields_;
    std::vector<std::string> names_;
    std::size_t i_ = 0;
};

// The metrics of a completed run, or nothing when every metric field is empty (a stopped run).
// A hand-edited or foreign row can hold numbers no run gives; each figure is held to the others, as
// the measures of one run derive them, so such a row is refused instead of summed.
void Require(bool holds, const char* what) {
    // ParseRow catches this exception type and adds the file and line to the message.
    if (!holds) {
        throw std::invalid_argument(what);
    }
}

// Figures that pass: 4 true and 5 estimated fragments, 3 found and 2 exact, with a count_error of
// 1, a precision of 0.6 and a recall of 0.75.
void CheckConsistent(const RunMetrics& m, const StudyRow& row, std::size_t seriesCount) {
    Require(m.TrueFragments >= 0 && m.EstimatedFragments >= 0, "a fragment count is negative");
    Require(0 <= m.Exact && m.Exact <= m.Found && m.Found <= m.EstimatedFragments,
            "exact, found and estimated_fragments do not go 0 <= exact <= found <= estimated");
    Require(m.CountError == int64_t{m.EstimatedFragments} - m.TrueFragments,
            "count_error is not estimated_fragments - true_fragments");
    const auto ratio = [](int32_t part, int32_t whole) {
        // With a whole of 0 there is no ratio, and the field must then be empty. The comparison
        // below is exact, so a double must come through writing and reading unchanged.
        return whole > 0 ? std::optional<double>(static_cast<double>(part) / whole) : std::nullopt;
    };
    Require(m.Precision == ratio(m.Found, m.EstimatedFragments), "precision is not found / estimated_fragments");
    Require(m.Recall == ratio(m.Found, m.TrueFragments), "recall is not found / true_fragments");
    Require(m.PositionErrorMax.has_value() == (m.Found > 0) && m.PositionErrorMean.has_value() == (m.Found > 0),
            "the position errors are given exactly when some fragment was found");
    // The mean may be dereferenced because the check before this one has made sure that both
    // errors are present or both absent.
    Require(!m.PositionErrorMax || (*m.PositionErrorMax >= 0 && *m.PositionErrorMean >= 0 &&
                                    *m.PositionErrorMean <= static_cast<double>(*m.PositionErrorMax)),
            "the position errors are not 0 <= mean <= max");
    Require(!m.Hausdorff || *m.Hausdorff >= 0, "hausdorff is negative");
    Require(0 <= m.SeriesBoundariesExact && static_cast<std::size_t>(m.SeriesBoundariesExact) <= seriesCount &&
                m.SeriesBoundaryErrorMax >= 0,
            "the series boundaries do not fit the pattern's series");
    // The gap must be present exactly when both costs are: an estimate of 90 and a truth of 100
    // need a gap of 10.
    Require(m.CostGap.has_value() == (m.CostEstimate && m.CostTruth) &&
                (!m.CostGap || *m.CostGap == *m.CostTruth - *m.CostEstimate),
            "cost_gap is not cost_truth - cost_estimate");
    Require((!row.Nsr || *row.Nsr >= 0) && (!row.AllNsr || *row.AllNsr >= 0), "a noise ratio is negative");
}

// Takes all its columns before judging any, so the cursor stands at the certainty or word columns
// even when nothing is returned. The noise ratios go into `row` and may stand in a row without
// metrics.
std::optional<RunMetrics> ReadMetrics(FieldCursor& f, StudyRow& row, std::size_t seriesCount) {
    RunMetrics m;
    const std::optional<int32_t> trueFragments = f.Int<int32_t>();
    const std::optional<int32_t> estimated = f.Int<int32_t>();
    row.Nsr = f.Double();
    row.AllNsr = f.Double();
    const std::optional<int32_t> exact = f.Int<int32_t>();
    const std::optional<int32_t> found = f.Int<int32_t>();
    m.Precision = f.Double();
    m.Recall = f.Double();
    m.PositionErrorMax = f.Int<int64_t>();
    m.PositionErrorMean = f.Double();
    m.Hausdorff = f.Int<int64_t>();
    const std::optional<int64_t> countError = f.Int<int64_t>();
    const std::optional<int32_t> boundariesExact = f.Int<int32_t>();
    const std::optional<int64_t> boundaryErrorMax = f.Int<int64_t>();
    const std::optional<int32_t> recovered = f.Int<int32_t>();
    m.CostEstimate = f.Int<int64_t>();
    m.CostTruth = f.Int<int64_t>();
    m.CostGap = f.Int<int64_t>();
    // Only figures that a completed run must have are asked for here. A `recovered` of 2 counts as
    // not completed, and the row is then refused below because the field is not empty.
    const bool completed = trueFragments && estimated && exact && found && countError && boundariesExact &&
                           boundaryErrorMax && recovered && (*recovered == 0 || *recovered == 1);
    if (!completed) {
        if (trueFragments || estimated || exact || found || m.Precision || m.Recall || m.PositionErrorMax ||
            m.PositionErrorMean || m.Hausdorff || countError || boundariesExact || boundaryErrorMax || recovered ||
            m.CostEstimate || m.CostTruth || m.CostGap) {
            throw std::invalid_argument("the metrics are neither whole nor all empty");
        }
        return std::nullopt;
    }
    m.TrueFragments = *trueFragments;
    m.EstimatedFragments = *estimated;
    m.Exact = *exact;
    m.Found = *found;
    m.CountError = *countError;
    m.SeriesBoundariesExact = *boundariesExact;
    m.SeriesBoundaryErrorMax = *boundaryErrorMax;
    m.Recovered = *recovered == 1;
    CheckConsistent(m, row, seriesCount);
    return m;
}

}  // namespace

// The optional columns follow the request alone, so the reader can compare the header as one text
// and take its column names from it.
std::string StudyCsvHeader(const StudyRequest& request) {
    return std::string("trial,noise,count,seed,") + (request.RandomPattern() ? "pattern," : "") + kMetricsHeader +
           (request.CertaintyCounts ? ",count_margin,margin_min" : "") +
           (request.Recognize ? ",word_errors,word_right" : "") + "\n";
}

std::string StudyRowsCsv(const TrialRows& trial, bool randomPattern) {
    std::string out;
    for (const StudyRow& row : trial.Rows) {
        AddRow(out, row, randomPattern);
    }
    return out;
}

// An input with no bytes leaves hadHeader_ false, and a header cut short also sets torn_; Next
// gives nothing in both cases. A whole header that differs from the study's is refused.
StudyCsvReader::StudyCsvReader(std::istream& in, std::string name, const StudyRequest& request, const StudyShard& shard,
                               const std::string* digests)
    : in_(in), name_(std::move(name)), request_(request), shard_(shard), digests_(digests) {
    std::string header;
    if (!ReadLine(header)) {
        hadHeader_ = readBytes_ > 0;
        if (hadHeader_) {
            torn_ = true;
        }
        return;
    }
    hadHeader_ = true;
    if (header + "\n" != StudyCsvHeader(request_)) {
        Fail("is not the header of this study's rows");
    }
    wholeBytes_ = readBytes_;
}

// readBytes_ counts the line end only when one was read. A false return means either a plain end
// of input or, with torn_ set, a last line without its line end.
bool StudyCsvReader::ReadLine(std::string& line) {
    if (!std::getline(in_, line)) {
        return false;
    }
    readBytes_ += line.size();
    ++line_;
    if (in_.eof()) {
        torn_ = true;  // a last line without its line end was cut short by an interruption
        return false;
    }
    ++readBytes_;
    return true;
}

void StudyCsvReader::Fail(const std::string& problem) const {
    throw InputError("file " + Quote(name_) + ": line " + std::to_string(line_) + " " + problem);
}

StudyRow StudyCsvReader::ParseRow(const std::string& line, int64_t trial, bool known) const {
    std::vector<std::string> names = SplitFields(StudyCsvHeader(request_));
    names.back().pop_back();  // the header's line end
    std::vector<std::string> fields = SplitFields(line);
    if (fields.size() != names.size()) {
        Fail("has " + std::to_string(fields.size()) + " fields, not " + std::to_string(names.size()));
    }
    // Works out what the study runs for this trial; the row's leading fields and pattern are held
    // to it.
    const RunRequest run = TrialRunRequest(request_, trial, known);
    StudyRow row;
    try {
        FieldCursor f(std::move(fields), std::move(names));
        // A missing number gets a substitute value instead of an error, since the comparison of
        // the row's beginning below refuses it.
        row.Trial = f.Int<int64_t>().value_or(-1);
        row.Noise = f.Int<int32_t>().value_or(-1);
        row.Known = f.Text() == "known";
        row.Seed = f.Int<uint32_t>().value_or(0);
        std::string expected = std::to_string(trial) + ',' + std::to_string(run.Noise) + ',' +
                               (known ? "known" : "unknown") + ',' + std::to_string(run.Seed);
        if (request_.RandomPattern()) {
            std::istringstream letters(f.Text());
            row.Pattern.assign(std::istream_iterator<int32_t>(letters), std::istream_iterator<int32_t>());
            if (row.Pattern != run.Pattern) {
                Fail("does not hold the pattern of trial " + std::to_string(trial) + " of this study");
            }
        }
        // Comparing text as well as values catches what parsing lets through: a trial written 03
        // for 3, a word other than known or unknown, or an empty seed read as 0. The added comma
        // keeps a seed of 12 from matching 123.
        if (row.Trial != trial || row.Noise != run.Noise || !line.starts_with(expected + ',') || row.Seed != run.Seed) {
            Fail("should begin " + expected + ", the trial this study runs there");
        }
        row.Metrics = ReadMetrics(f, row, run.Pattern.size());
        if (request_.CertaintyCounts) {
            row.WithCertainty = true;
            row.CountMargin = f.Int<int64_t>();
            row.MarginMin = f.Int<int64_t>();
        }
        if (request_.Recognize) {
            row.WithWord = true;
            const std::optional<int32_t> errors = f.Int<int32_t>();
            const std::optional<int32_t> right = f.Int<int32_t>();
            // Both word fields go with the metrics, and the word is right exactly when it has no
            // errors: 0 with 1 and 2 with 0 pass, while 0 with 0 is refused.
            if (errors.has_value() != row.Metrics.has_value() || right.has_value() != row.Metrics.has_value() ||
                (right && *right != 0 && *right != 1) || (errors && (*errors < 0 || (*errors == 0) != (*right == 1)))) {
                throw std::invalid_argument("word_errors and word_right do not go with the row's metrics");
            }
            if (row.Metrics) {
                row.Metrics->WordErrors = errors;
                row.Metrics->WordRight = *right == 1;
            }
        }
    } catch (const std::invalid_argument& e) {
        Fail(std::string("is not a row: ") + e.what());
    }
    return row;
}

std::optional<TrialRows> StudyCsvReader::Next() {
    if (torn_ || !hadHeader_ || trials_ >= ShardTrialCount(request_, shard_)) {
        return std::nullopt;
    }
    // Rows the sidecar holds no digest of were written after its last record by a study that was
    // stopped before it could record them: read as an interruption leaves them, not there.
    const int64_t recorded = digests_ != nullptr ? static_cast<int64_t>(digests_->size() / kDigestDigits) : -1;
    // A trial is read only when digests cover all its rows. With two rows a trial and 80 digits
    // there are 5 digests, so after two trials 4 + 2 > 5 ends the reading.
    if (recorded >= 0 && rows_ + static_cast<int64_t>(request_.Counts.size()) > recorded) {
        torn_ = true;
        return std::nullopt;
    }
    TrialRows trial;
    trial.Trial = ShardTrial(shard_, trials_);
    lastDigests_.clear();
    for (const bool known : request_.Counts) {
        std::string line;
        // Input that ends between trials is simply finished; input that ends after some rows of a
        // trial is torn, and those rows are dropped.
        if (!ReadLine(line)) {
            // Rows of a trial cut short by an interruption are no trial.
            torn_ = torn_ || !trial.Rows.empty();
            return std::nullopt;
        }
        trial.Rows.push_back(ParseRow(line, trial.Trial, known));
        if (digests_ != nullptr) {
            lastDigests_.emplace_back(line_, LineDigest(line));
        }
    }
    rows_ += static_cast<int64_t>(trial.Rows.size());
    ++trials_;
    // Moves forward only after a whole trial, so it marks where the last one ends even when part
    // of another was read.
    wholeBytes_ = readBytes_;
    return trial;
}

// Call this after a Next that returned a trial: only then do rows_ and lastDigests_ speak of the
// same rows. Next itself compares no digests.
void StudyCsvReader::CheckDigests() const {
    if (digests_ == nullptr) {
        return;
    }
    const int64_t first = rows_ - static_cast<int64_t>(lastDigests_.size());
    for (std::size_t i = 0; i < lastDigests_.size(); ++i) {
        // rows_ already includes the last trial: with 6 rows read and 2 in that trial, its first
        // row is number 4 and its digest starts at digit 64. Next has made sure that the text
        // reaches this far.
        const std::size_t at = static_cast<std::size_t>(first) + i;
        if (digests_->compare(at * kDigestDigits, kDigestDigits, lastDigests_[i].second) != 0) {
            throw InputError("file " + Quote(name_) + ": line " + std::to_string(lastDigests_[i].first) +
                             " is not the row the study wrote there (its digest in " + Quote(StudySidecarPath(name_)) +
                             " differs): a row edited by hand is refused");
        }
    }
}

// Digests each line without its line end, as Next does with the lines it reads. "a\nb\n" gives 32
// digits, since the final line end starts no further row.
std::string RowDigests(std::string_view rows) {
    std::string digests;
    while (!rows.empty()) {
        const std::size_t end = rows.find('\n');
        const std::string_view line = rows.substr(0, end);
        digests += LineDigest(line);
        rows.remove_prefix(end == std::string_view::npos ? rows.size() : end + 1);
    }
    return digests;
}

std::string StudySidecarPath(const std::string& csvPath) {
    return csvPath + ".study.json";
}

std::string StudySidecarText(const StudyRequest& request, const StudyShard& shard, const std::string& rowDigests) {
    // The tolerance a row was measured with is written even when the study left it to its default,
    // so a sidecar names everything that changes a row and shards measured otherwise never merge.
    StudyRequest recorded = request;
    if (!recorded.Tolerance) {
        recorded.Tolerance = DefaultTolerance(StudyGeometry(request).FragLen);
    }
    OutJson doc = OutJson::object();
    doc["study"] = StudyRequestJson(recorded);
    // ReadStudySidecar looks for these same keys.
    doc["shard"] = {{"index", shard.Index}, {"count", shard.Count}};
    doc["row_digests"] = rowDigests;
    return doc.dump() + "\n";
}

StudySidecar ReadStudySidecar(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw InputError("file " + Quote(path) + ": cannot be opened (it names the study of the rows beside it)");
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    try {
        const nlohmann::json doc = ParseDocument(text);
        ObjectReader top(doc, "");
        StudySidecar sidecar;
        sidecar.Request = ReadStudyRequest(top.Value("study"));
        ObjectReader shard = top.Object("shard");
        // Read before the index, which it bounds: a count of 4 allows 0 to 3.
        sidecar.Shard.Count = shard.Int("count", 1, kMaxStudyTrials);
        sidecar.Shard.Index = shard.Int("index", 0, sidecar.Shard.Count - 1);
        shard.Finish();
        // A sidecar without this key leaves RowDigests unset, which differs from an empty text, a
        // record of zero rows.
        if (top.Has("row_digests")) {
            sidecar.RowDigests = top.String("row_digests");
        }
        // Capitals are refused too, because digests are compared as text and LineDigest writes
        // small letters.
        if (sidecar.RowDigests && (sidecar.RowDigests->size() % kDigestDigits != 0 ||
                                   sidecar.RowDigests->find_first_not_of("0123456789abcdef") != std::string::npos)) {
            throw InputError("field \"row_digests\": not words of " + std::to_string(kDigestDigits) + " hex digits");
        }
        top.Finish();
        return sidecar;
    } catch (const InputError& e) {
        throw InputError("file " + Quote(path) + ": " + e.what());
    }
}

}  // namespace quorvane
