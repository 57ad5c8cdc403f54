#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "algorithms/budget.h"
#include "algorithms/divide.h"
#include "algorithms/local_costs.h"
#include "algorithms/params_check.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "cli/commands.h"
#include "core/alphabet.h"
#include "run/json_input.h"
#include "run/task_setup.h"

namespace quorvane::cli {
namespace {

struct DivideInput {
    int32_t N = 0, FragLen = 0, TMin = 0, TMax = 0, AMin = 0, AMid = 0, BMid = 0, BMax = 0, KMax = 0;
    bool StandardAlphabet = false;
    std::vector<std::vector<int32_t>> Letters;
    std::vector<int32_t> Pattern;
    std::vector<int32_t> Observable;
    bool Known = false;
    int32_t Fragments = 0;  // the known count K; 0 when unknown
};

std::string Str(int64_t v) {
    return std::to_string(v);
}

// The relations every geometry a run produces satisfies; all checks here take constant time.
void CheckGeometryShape(DivideInput& in, std::optional<int64_t> kMax) {
    if (in.AMin != 0) {
        FieldError("geometry.AMin", "must be 0");
    }
    if (int64_t{in.BMax} != int64_t{in.N} - in.FragLen) {
        FieldError("geometry.BMax", "must equal N - FragLen = " + Str(int64_t{in.N} - in.FragLen));
    }
    if (in.TMin <= in.FragLen) {
        FieldError("geometry.TMin", "must be greater than FragLen = " + Str(in.FragLen));
    }
    if (in.TMax < in.TMin) {
        FieldError("geometry.TMax", "must be at least TMin = " + Str(in.TMin));
    }
    SeriesTask probe;
    probe.SetBounds(in.N, in.AMid, in.BMid, in.TMin, in.TMax, in.FragLen);
    if (kMax && *kMax != probe.KMax) {
        FieldError("geometry.KMax", "must be (N - FragLen) div TMin + 1 = " + Str(probe.KMax));
    }
    in.KMax = probe.KMax;
}

void ReadGeometry(ObjectReader g, DivideInput& in) {
    in.N = static_cast<int32_t>(g.Int("N", 1, kInt32Max));
    in.FragLen = static_cast<int32_t>(g.Int("FragLen", 1, kInt32Max));
    in.TMin = static_cast<int32_t>(g.Int("TMin", kInt32Min, kInt32Max));
    in.TMax = static_cast<int32_t>(g.Int("TMax", kInt32Min, kInt32Max));
    in.AMin = static_cast<int32_t>(g.Int("AMin", kInt32Min, kInt32Max));
    in.AMid = static_cast<int32_t>(g.Int("AMid", kInt32Min, kInt32Max));
    in.BMid = static_cast<int32_t>(g.Int("BMid", kInt32Min, kInt32Max));
    in.BMax = static_cast<int32_t>(g.Int("BMax", kInt32Min, kInt32Max));
    const std::optional<int64_t> kMax = g.OptionalInt("KMax", kInt32Min, kInt32Max);
    // A printed task geometry also carries these; the divisions do not read them.
    g.Ignore({"KMin", "FragNum"});
    g.Finish();
    CheckGeometryShape(in, kMax);
}

void ReadAlphabet(ObjectReader& doc, DivideInput& in) {
    if (doc.Has("alphabet") == doc.Has("letters")) {
        FieldError("letters", doc.Has("letters") ? "must not be given together with \"alphabet\""
                                                 : "missing; give \"letters\" or \"alphabet\": \"standard\"");
    }
    if (doc.Has("alphabet")) {
        if (doc.String("alphabet") != "standard") {
            FieldError("alphabet", "must be \"standard\"");
        }
        if (in.FragLen != kStandardLetterLength) {
            FieldError("alphabet", "the standard letters have 20 samples, but FragLen is " + Str(in.FragLen));
        }
        in.StandardAlphabet = true;
        return;
    }
    const nlohmann::json& letters = doc.Value("letters");
    if (!letters.is_array() || letters.empty()) {
        FieldError("letters", "must be a non-empty array of letters of FragLen = " + Str(in.FragLen) + " samples");
    }
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::string path = "letters[" + Str(static_cast<int64_t>(i)) + "]";
        in.Letters.push_back(ReadIntArray(letters[i], path, kInt32Min, kInt32Max));
        if (in.Letters.back().size() != static_cast<std::size_t>(in.FragLen)) {
            FieldError(path, "must hold exactly FragLen = " + Str(in.FragLen) + " samples");
        }
    }
}

void ReadCount(ObjectReader& doc, DivideInput& in) {
    in.Known = doc.Bool("known");
    if (in.Known) {
        in.Fragments = static_cast<int32_t>(doc.Int("fragments", 1, kInt32Max));
    } else if (doc.Has("fragments")) {
        FieldError("fragments", "must not be given when \"known\" is false");
    }
}

DivideInput ReadDivideInput(const nlohmann::json& document) {
    ObjectReader doc(document, "");
    DivideInput in;
    ReadGeometry(doc.Object("geometry"), in);
    ReadAlphabet(doc, in);
    const int64_t letterCount = in.StandardAlphabet ? kStandardLetterCount : static_cast<int64_t>(in.Letters.size());
    in.Pattern = doc.IntArray("pattern", 1, std::min<int64_t>(letterCount, kInt32Max));
    if (in.Pattern.empty()) {
        FieldError("pattern", "must hold at least one letter");
    }
    in.Observable = doc.IntArray("observable", kInt32Min, kInt32Max);
    if (in.Observable.size() != static_cast<std::size_t>(in.N)) {
        FieldError("observable", "must hold exactly N = " + Str(in.N) + " samples, not " +
                                     Str(static_cast<int64_t>(in.Observable.size())));
    }
    ReadCount(doc, in);
    doc.Finish();
    return in;
}

// Counts, then memory, then the dialog's checks: the last of those is linear in BMax, so a size
// that could never be divided is refused before it.
void CheckCounts(const DivideInput& in) {
    const int64_t s = static_cast<int64_t>(in.Pattern.size());
    if (s > in.KMax) {
        FieldError("pattern", "has " + Str(s) + " letters, more than KMax = " + Str(in.KMax) + " series fit");
    }
    if (in.Known && (in.Fragments < s || in.Fragments > in.KMax)) {
        FieldError("fragments", "must be from " + Str(s) + " (the pattern's letters) to KMax = " + Str(in.KMax));
    }
    const int64_t k = in.Known ? in.Fragments : in.KMax;
    // The observable and the estimation's samples and positions come on top of the tables.
    const long double sequences = 4.0L * (3.0L * in.N + static_cast<long double>(k) + s + 2);
    const DivisionGeometry geometry{in.N, in.FragLen, in.TMin, in.TMax, in.AMin, in.AMid, in.BMid, in.KMax};
    RequireFits("geometry", PriceBytes(in.N, DivisionBytes(geometry, s, in.Known) + sequences, CliBudget()));
    const SeriesParams p{in.AMid, in.BMid, in.BMax, in.TMin, in.TMax};
    if (const std::string message = CheckSeriesParams(p, in.AMin, in.FragLen); !message.empty()) {
        FieldError("geometry", message);
    }
}

void FillTask(SeriesTask& task, DivideInput& in) {
    task.SetBounds(in.N, in.AMid, in.BMid, in.TMin, in.TMax, in.FragLen);
    if (in.StandardAlphabet) {
        Lcg rng;
        task.Alphabet = BuildAlphabet(rng);
    } else {
        task.Alphabet = MakeAlphabet(in.Letters);
    }
    task.Pattern = MakePattern(in.Pattern);
    task.Observable.Length = in.N;
    task.Observable.Samples = std::move(in.Observable);
    if (in.Known) {
        task.FragNum = in.Fragments;
        task.Unobservable.FragCount = in.Fragments;
    }
}

void CheckArrangement(const SeriesTask& task, const DivideInput& in) {
    const int32_t s = static_cast<int32_t>(in.Pattern.size());
    if (in.Known) {
        if (!HasArrangement(task, in.Fragments)) {
            FieldError("fragments",
                       "no admissible arrangement of " + Str(in.Fragments) + " fragments in this geometry");
        }
    } else {
        bool found = false;
        for (int32_t m = s; m <= in.KMax && !found; ++m) {
            found = HasArrangement(task, m);
        }
        if (!found) {
            FieldError("geometry",
                       "no admissible arrangement of " + Str(s) + " to KMax = " + Str(in.KMax) + " fragments");
        }
    }
    if (!CostsFit(task, in.Known ? in.Fragments : in.KMax)) {
        FieldError("observable", "samples too large: the division's costs would not fit in 64 bits");
    }
}

}  // namespace

OutJson DivideCommand(const nlohmann::json& input, std::ostream& diag) {
    DivideInput in = ReadDivideInput(input);
    CheckCounts(in);
    SeriesTask task;
    FillTask(task, in);
    CheckArrangement(task, in);
    const int64_t cost = in.Known ? DivideKnown(task, diag) : DivideUnknown(task);
    if (cost == kNoValue) {
        throw InputError("input: the division found no admissible arrangement");
    }
    OutJson doc = OutJson::object();
    doc["cost"] = cost;
    doc["positions"] = PositionsJson(task.Estimation);
    doc["series_ends"] = SeriesEndsJson(task.Estimation);
    doc["samples"] = SamplesJson(task.Estimation);
    return doc;
}

}  // namespace quorvane::cli
