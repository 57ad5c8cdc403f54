#include "run/divide_request.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "algorithms/divide.h"
#include "algorithms/division_bytes.h"
#include "algorithms/local_costs.h"
#include "algorithms/params_check.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "core/alphabet.h"
#include "core/input_error.h"
#include "core/series_generator.h"
#include "run/admission.h"
#include "run/recognized_metrics.h"
#include "run/task_setup.h"

namespace quorvane {
namespace {

std::string Str(int64_t v) {
    return std::to_string(v);
}

// The index counts from 0, so "letters[1]" names the letter that a pattern calls 2.
std::string Item(const char* array, std::size_t i) {
    return std::string(array) + "[" + Str(static_cast<int64_t>(i)) + "]";
}

// Asks SetBounds for KMax rather than repeating the formula, so the check and the division cannot
// disagree. With N = 100, FragLen = 20 and TMin = 25 it is 80 div 25 + 1 = 4.
int32_t FormulaKMax(const DivideRequest& in) {
    SeriesTask probe;
    probe.SetBounds(in.N, in.AMid, in.BMid, in.TMin, in.TMax, in.FragLen);
    return probe.KMax;
}

// The relations every geometry a run produces satisfies; all checks here take constant time.
void CheckGeometryShape(const DivideRequest& in) {
    if (in.N < 1) {
        FieldError("geometry.N", RangeProblem(1, kInt32Max));
    }
    if (in.FragLen < 1) {
        FieldError("geometry.FragLen", RangeProblem(1, kInt32Max));
    }
    if (in.AMin != 0) {
        FieldError("geometry.AMin", "must be 0");
    }
    // SetBounds is never given BMax, so a different value would otherwise be silently ignored.
    if (int64_t{in.BMax} != int64_t{in.N} - in.FragLen) {
        FieldError("geometry.BMax", "must equal N - FragLen = " + Str(int64_t{in.N} - in.FragLen));
    }
    if (in.TMin <= in.FragLen) {
        FieldError("geometry.TMin", "must be greater than FragLen = " + Str(in.FragLen));
    }
    if (in.TMax < in.TMin) {
        FieldError("geometry.TMax", "must be at least TMin = " + Str(in.TMin));
    }
    // Comes last because the formula divides by TMin, which the checks above have made at least 2.
    // The given KMax is 64-bit, so an oversized value is compared as it is and not cut to 32 bits
    // first.
    if (const int32_t kMax = FormulaKMax(in); in.KMax && *in.KMax != kMax) {
        FieldError("geometry.KMax", "must be (N - FragLen) div TMin + 1 = " + Str(kMax));
    }
}

int64_t LetterCount(const DivideRequest& in) {
    return in.StandardAlphabet ? kStandardLetterCount : static_cast<int64_t>(in.Letters.size());
}

// The letters a recognition chooses among, as CheckOpenWord gives them; none without one.
std::vector<int32_t> AllowedLetters(const DivideRequest& in) {
    std::vector<int32_t> letters;
    if (in.Recognize) {
        const int32_t count = static_cast<int32_t>(std::min<int64_t>(LetterCount(in), kInt32Max));
        if (const std::string problem = CheckOpenWord(*in.Recognize, count, letters); !problem.empty()) {
            const bool ofLetters = problem.rfind("letter ", 0) == 0 || problem.find("letters") != std::string::npos;
            FieldError(ofLetters && !in.Recognize->Letters.empty() ? "recognize.letters" : "recognize", problem);
        }
    }
    return letters;
}

// The series the division fills: the pattern's, or those the open word asks for at least.
int64_t SeriesOf(const DivideRequest& in) {
    if (in.Recognize) {
        return in.Recognize->Kind == OpenWord::Form::Length ? in.Recognize->Length : 1;
    }
    return static_cast<int64_t>(in.Pattern.size());
}

// True when the letters are as they always were: one take each, all of one length, no variants.
bool PlainLetters(const DivideRequest& in) {
    if (!in.Model.Variants.IsIdentity() || !in.Takes.empty()) {
        return false;
    }
    for (const std::vector<int32_t>& letter : in.Letters) {
        if (letter.size() != in.Letters.front().size()) {
            return false;
        }
    }
    return true;
}

// With variants, takes or letters of several lengths, FragLen is the longest waveform: none may be
// longer, and one must be as long.
void CheckLongestWaveform(const DivideRequest& in) {
    std::vector<std::vector<int32_t>> standard;
    if (in.StandardAlphabet) {
        Lcg rng;
        standard = LettersOf(*BuildAlphabet(rng));
    }
    const std::vector<std::vector<int32_t>>& letters = in.StandardAlphabet ? standard : in.Letters;
    int32_t longest = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (letters[i].empty()) {
            FieldError(Item("letters", i), "must hold at least one sample");
        }
        const LetterTakes one = {i < in.Takes.size() ? in.Takes[i] : std::vector<std::vector<int32_t>>{letters[i]}};
        const int32_t mine = LongestWaveform({letters[i]}, one, in.Model.Variants);
        if (mine > in.FragLen) {
            FieldError(in.StandardAlphabet ? std::string("alphabet") : Item("letters", i),
                       "shows " + Str(mine) + " samples at its longest, more than FragLen = " + Str(in.FragLen));
        }
        longest = std::max(longest, mine);
    }
    if (longest != in.FragLen) {
        FieldError("geometry.FragLen", "must be the longest letter a fragment may show, " + Str(longest) + " samples");
    }
}

void CheckLettersAndSamples(const DivideRequest& in) {
    if (!in.StandardAlphabet && in.Letters.empty()) {
        FieldError("letters", "must be a non-empty array of letters of FragLen = " + Str(in.FragLen) + " samples");
    }
    if (!PlainLetters(in)) {
        CheckLongestWaveform(in);
    } else if (in.StandardAlphabet && in.FragLen != kStandardLetterLength) {
        FieldError("alphabet", "the standard letters have 20 samples, but FragLen is " + Str(in.FragLen));
    }
    for (std::size_t i = 0; i < in.Letters.size() && !in.StandardAlphabet && PlainLetters(in); ++i) {
        if (in.Letters[i].size() != static_cast<std::size_t>(in.FragLen)) {
            FieldError(Item("letters", i), "must hold exactly FragLen = " + Str(in.FragLen) + " samples");
        }
    }
    const int64_t letterCount = std::min<int64_t>(LetterCount(in), kInt32Max);
    for (std::size_t i = 0; i < in.Pattern.size(); ++i) {
        if (in.Pattern[i] < 1 || in.Pattern[i] > letterCount) {
            FieldError(Item("pattern", i), RangeProblem(1, letterCount));
        }
    }
    if (in.Pattern.empty() && !in.Recognize) {
        FieldError("pattern", "must hold at least one letter");
    }
    if (in.Recognize) {
        AllowedLetters(in);
        if (in.Truth && in.Pattern.empty()) {
            FieldError("pattern", "must name the true word when a truth is given to a recognition");
        }
    }
    if (in.Observable.size() != static_cast<std::size_t>(in.N)) {
        FieldError("observable", "must hold exactly N = " + Str(in.N) + " samples, not " +
                                     Str(static_cast<int64_t>(in.Observable.size())));
    }
}

// Geometry, letters, pattern and the known count as given; the samples are left to the caller.
void FillTaskExceptSamples(SeriesTask& task, const DivideRequest& in) {
    task.SetBounds(in.N, in.AMid, in.BMid, in.TMin, in.TMax, in.FragLen);
    if (in.StandardAlphabet) {
        Lcg rng;
        task.Alphabet = BuildAlphabet(rng);
    } else {
        // With its amplitude, so the summary and the pictures can draw the letters to scale.
        task.Alphabet = OwnAlphabet(in.Letters);
    }
    task.Pattern = MakePattern(in.Pattern);
    ApplySignalModel(task, in.Model, in.Takes);
    if (in.Known) {
        task.FragNum = in.Fragments;
        task.Unobservable.FragCount = in.Fragments;
    }
}

// Samples of all the letters as given; the task's alphabet keeps a copy of them.
long double LetterSamples(const DivideRequest& in) {
    if (in.StandardAlphabet) {
        return static_cast<long double>(kStandardLetterCount) * kStandardLetterLength;
    }
    long double samples = 0;
    for (const std::vector<int32_t>& letter : in.Letters) {
        samples += static_cast<long double>(letter.size());
    }
    for (const auto& takes : in.Takes) {
        for (const std::vector<int32_t>& take : takes) {
            samples += static_cast<long double>(take.size());
        }
    }
    // Every variant of every take, at each gain and stretch.
    long double stretched = 0;
    for (const double r : in.Model.Variants.Stretches) {
        stretched += r;
    }
    if (!in.Model.Variants.IsIdentity() || !in.Takes.empty()) {
        samples *= 1 + static_cast<long double>(in.Model.Variants.Gains.size()) * stretched;
    }
    return samples;
}

// Counts, then memory and work, then the dialog's checks: the last of those is linear in BMax, so
// a size that could never be divided is refused before it. A known count is priced for the K
// given, from the plan its division fills; the unknown count's memory does not depend on K.
void CheckCounts(const DivideRequest& in, int32_t kMax, uint64_t budgetBytes) {
    const int64_t s = SeriesOf(in);
    if (s > kMax) {
        FieldError(in.Recognize ? "recognize.length" : "pattern",
                   "has " + Str(s) + " letters, more than KMax = " + Str(kMax) + " series fit");
    }
    if (in.Known && (in.Fragments < s || in.Fragments > kMax)) {
        FieldError("fragments", "must be from " + Str(s) +
                                    (in.Recognize ? " (the word's letters)" : " (the pattern's letters)") +
                                    " to KMax = " + Str(kMax));
    }
    const int64_t k = in.Known ? in.Fragments : kMax;
    // On top of the tables: the observable, the estimation's samples and positions and a truth drawn
    // as the unobservable, and the letters twice, as given and in the task's alphabet.
    // A background adds its samples, and a running median its window's values and ranks.
    const long double background = in.Model.Background ? 28.0L * in.N : 0;
    const long double sequences =
        4.0L * (3.0L * in.N + static_cast<long double>(k) + s + 2) + 8.0L * LetterSamples(in) + background;
    long double division = 0;
    if (in.Recognize) {
        const DivisionGeometry geometry{in.N, in.FragLen, in.TMin, in.TMax, in.AMin, in.AMid, in.BMid, kMax};
        division = RecognizeBytes(geometry, *in.Recognize, static_cast<int64_t>(AllowedLetters(in).size()), in.Known);
    } else if (in.Known) {
        SeriesTask probe;
        FillTaskExceptSamples(probe, in);
        division = KnownDivisionBytesFor(probe, in.Fragments, s);
    } else {
        const DivisionGeometry geometry{in.N, in.FragLen, in.TMin, in.TMax, in.AMin, in.AMid, in.BMid, kMax};
        division = DivisionBytes(geometry, s, false);
    }
    RequireFits("geometry", PriceBytes(in.N, division + sequences, budgetBytes));
    if (in.CertaintyCounts && in.Recognize) {
        const DivisionGeometry geometry{in.N, in.FragLen, in.TMin, in.TMax, in.AMin, in.AMid, in.BMid, kMax};
        const long double certainty =
            RecognizeCertaintyBytes(geometry, *in.Recognize, static_cast<int64_t>(AllowedLetters(in).size()), in.Known);
        RequireFits("certainty", PriceBytes(in.N, certainty + sequences, budgetBytes));
        if (in.Known) {
            // The estimate has the count given; the unknown count's is priced once it is found.
            RequireCountWork("certainty", PriceRecognizedCountWork(geometry, *in.Recognize,
                                                                   static_cast<int64_t>(AllowedLetters(in).size()),
                                                                   in.Fragments, *in.CertaintyCounts));
        }
    } else if (in.CertaintyCounts) {
        SeriesTask probe;
        FillTaskExceptSamples(probe, in);
        RequireFits("certainty", PriceCertainty(probe, in.Known, *in.CertaintyCounts, budgetBytes));
        if (in.Known) {
            // The estimate has the count given; the unknown count's is priced once it is found.
            RequireCountWork("certainty", PriceCountWork(probe, in.Fragments, *in.CertaintyCounts));
        }
    }
    RequireWork("geometry", PriceWork(in.N, in.FragLen, s));
    const SeriesParams p{in.AMid, in.BMid, in.BMax, in.TMin, in.TMax};
    if (const ParamsRefusal refusal = RefuseSeriesParams("geometry", p, in.AMin, in.FragLen);
        !refusal.Message.empty()) {
        FieldError(refusal.Field, refusal.Message);
    }
}

void CheckArrangement(const DivideRequest& in, int32_t kMax) {
    // The cost bound reads only the largest magnitude of the samples, so one such sample stands in
    // for all of them and the request's samples are not copied.
    SeriesTask probe;
    FillTaskExceptSamples(probe, in);
    // The largest magnitude by arithmetic: the signs of noisy samples follow no pattern, and a
    // comparison of signed magnitudes was compiled into a branch mispredicted at every other one.
    uint32_t largest = 0;
    for (const int32_t v : in.Observable) {
        const uint32_t u = static_cast<uint32_t>(v);
        largest = std::max(largest, v < 0 ? 0u - u : u);
    }
    probe.Observable.Length = 1;
    probe.Observable.Samples = {largest > uint32_t{kInt32Max} ? static_cast<int32_t>(kInt32Min)
                                                              : static_cast<int32_t>(largest)};
    const int32_t s = static_cast<int32_t>(SeriesOf(in));
    if (in.Known) {
        if (!HasArrangement(probe, in.Fragments)) {
            FieldError("fragments",
                       "no admissible arrangement of " + Str(in.Fragments) + " fragments in this geometry");
        }
    } else {
        bool found = false;
        for (int32_t m = s; m <= kMax && !found; ++m) {
            found = HasArrangement(probe, m);
        }
        if (!found) {
            FieldError("geometry", "no admissible arrangement of " + Str(s) + " to KMax = " + Str(kMax) + " fragments");
        }
    }
    if (in.Recognize) {
        if (!RecognizeTotalsFit(probe, *in.Recognize, AllowedLetters(in))) {
            FieldError("observable", "samples too large: the recognition's totals would not fit in 64 bits");
        }
    } else if (!CostsFit(probe, in.Known ? in.Fragments : kMax)) {
        FieldError("observable", "samples too large: the division's costs would not fit in 64 bits");
    }
}

void CheckTruth(const DivideRequest& in) {
    // A tolerance means something only in a comparison with a truth, so one given alone is
    // refused, not ignored.
    if (!in.Truth) {
        if (in.Tolerance) {
            FieldError("tolerance", "only allowed with \"truth\"");
        }
        return;
    }
    const std::vector<int32_t>& positions = in.Truth->Positions;
    const int64_t last = int64_t{in.N} - in.FragLen;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] < 0 || positions[i] > last) {
            FieldError(Item("truth.positions", i), "must be from 0 to N - FragLen = " + Str(last));
        }
        // Strictly increasing: a repeated position is refused too.
        if (i > 0 && positions[i] <= positions[i - 1]) {
            FieldError(Item("truth.positions", i), "must be greater than the position before it");
        }
    }
    const std::vector<int32_t>& ends = in.Truth->SeriesEnds;
    // Equal sizes also make `ends` non-empty, which ends.back() below depends on.
    if (ends.size() != in.Pattern.size()) {
        FieldError("truth.series_ends", "must hold one end per letter of the pattern, " +
                                            Str(static_cast<int64_t>(in.Pattern.size())) + " in all");
    }
    for (std::size_t i = 0; i < ends.size(); ++i) {
        // Ends are running counts of fragments: with four positions, ends 2 and 4 give fragments
        // 1-2 to the first series and 3-4 to the second. An end equal to the one before would
        // leave a series empty.
        if (ends[i] <= (i == 0 ? 0 : ends[i - 1])) {
            FieldError(Item("truth.series_ends", i),
                       i == 0 ? "must be at least 1" : "must be greater than the end before it");
        }
    }
    // Otherwise some fragments would belong to no series, or a series would claim fragments that
    // do not exist.
    if (ends.back() != static_cast<int64_t>(positions.size())) {
        FieldError(Item("truth.series_ends", ends.size() - 1),
                   "must be the number of true fragments, " + Str(static_cast<int64_t>(positions.size())));
    }
    if (in.Tolerance) {
        if (const std::string problem = CheckTolerance(*in.Tolerance, in.FragLen); !problem.empty()) {
            FieldError("tolerance", problem);
        }
    }
}

// The truth as the task's unobservable sequence, drawn from the letters, as a run leaves it.
void PutTruth(SeriesTask& task, const Arrangement& truth) {
    SeriesSignal& u = task.Unobservable;
    u.Length = task.N;
    u.FragCount = static_cast<int32_t>(truth.Positions.size());
    // The task's arrays count from 1, so entry 0 is a filler: positions 0 and 30 become {0, 0,
    // 30}. In SeriesEnd the leading 0 also serves as the end before the first series, so ends 2
    // and 4 become {0, 2, 4}.
    u.Pos.assign(1, 0);
    u.Pos.insert(u.Pos.end(), truth.Positions.begin(), truth.Positions.end());
    u.SeriesEnd.assign(1, 0);
    u.SeriesEnd.insert(u.SeriesEnd.end(), truth.SeriesEnds.begin(), truth.SeriesEnds.end());
    // Last, once the positions and series ends it draws from are in place.
    RenderSamples(u, *task.Alphabet, *task.Pattern);
}

// A checked request whose word is left open, its task filled but for the estimation.
DivideResult ExecuteRecognize(DivideRequest request, DivideResult result, DivisionProgress* progress) {
    SeriesTask& task = result.Task;
    const std::vector<int32_t> letters = AllowedLetters(request);
    Recognition recognized = Recognize(task, request.Known, *request.Recognize, letters, progress);
    if (recognized.Cost == kNoValue) {
        throw InputError("input: the recognition found no admissible arrangement");
    }
    result.Cost = recognized.Cost;
    result.Tolerance = request.Tolerance.value_or(DefaultTolerance(request.FragLen));
    if (request.Pattern.empty()) {
        task.Pattern = MakeWord(recognized.Word);
    } else if (request.Truth) {
        result.Metrics = MeasureRecognized(task, *request.Truth, request.Pattern, task.Estimation, recognized,
                                           *request.Recognize, letters, result.Tolerance, request.Known);
        PutTruth(task, *request.Truth);
    }
    if (request.CertaintyCounts) {
        RequireCountWork("certainty", PriceRecognizedCountWork(GeometryOf(task), *request.Recognize,
                                                               static_cast<int64_t>(letters.size()),
                                                               task.Estimation.FragCount, *request.CertaintyCounts));
        result.Certainty = RecognizeCertainty(task, request.Known, *request.Recognize, letters, recognized,
                                              *request.CertaintyCounts, progress);
    }
    result.Recognized = std::move(recognized);
    result.Recognize = request.Recognize;
    return result;
}

}  // namespace

void CheckDivideRequest(const DivideRequest& request, uint64_t budgetBytes) {
    CheckGeometryShape(request);
    CheckLettersAndSamples(request);
    const int32_t kMax = FormulaKMax(request);
    CheckCounts(request, kMax, budgetBytes);
    CheckArrangement(request, kMax);
    CheckTruth(request);
}

DivideResult ExecuteDivide(DivideRequest request, std::ostream& diag, uint64_t budgetBytes,
                           DivisionProgress* progress) {
    DivideResult result;
    // The division sees the samples less their background, so every check prices what it divides.
    if (request.Model.Background && request.Observable.size() == static_cast<std::size_t>(request.N)) {
        result.Background = BackgroundOf(request.Observable, *request.Model.Background);
        TakeBackground(request.Observable, result.Background);
    }
    CheckDivideRequest(request, budgetBytes);
    SeriesTask& task = result.Task;
    FillTaskExceptSamples(task, request);
    task.Observable.Length = request.N;
    task.Observable.Samples = std::move(request.Observable);
    if (request.Recognize) {
        return ExecuteRecognize(std::move(request), std::move(result), progress);
    }
    const int64_t cost = request.Known ? DivideKnown(task, diag, progress) : DivideUnknown(task, progress);
    if (cost == kNoValue) {
        throw InputError("input: the division found no admissible arrangement");
    }
    result.Cost = cost;
    if (request.CertaintyCounts) {
        RequireCountWork("certainty", PriceCountWork(task, task.Estimation.FragCount, *request.CertaintyCounts));
        result.Certainty = ComputeCertainty(task, request.Known, cost, *request.CertaintyCounts, progress);
    }
    result.Tolerance = request.Tolerance.value_or(DefaultTolerance(request.FragLen));
    if (request.Truth) {
        result.Metrics = MeasureRun(task, *request.Truth, ArrangementOf(task.Estimation), result.Tolerance, cost);
        CheckCostGap(*result.Metrics, request.Known);
        PutTruth(task, *request.Truth);
    }
    return result;
}

}  // namespace quorvane
