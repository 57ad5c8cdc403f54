/*
 * Prepares a series task for a run: fresh state, geometry read from JSON, and a pattern word.
 * Geometry is read first, then accepted, and acceptance prices the run against the memory budget
 * before it checks the parameters and stores them. The pricing helpers share one refusal message,
 * which can also name the longest length that fits.
 */
#include "cli/task_setup.h"

#include <algorithm>
#include <cstdio>

#include "algorithms/budget.h"
#include "core/alphabet.h"

namespace quorvane::cli {
namespace {

std::string Mebibytes(long double bytes) {
    char text[64];
    // Rounds to whole mebibytes, so anything under half of one prints as "0 MiB".
    std::snprintf(text, sizeof text, "%.0Lf MiB", bytes / (1024.0L * 1024.0L));
    return text;
}

}  // namespace

void MakeFreshTask(SeriesTask& task, Lcg& rng) {
    task.Alphabet = BuildAlphabet(rng);
    task.SetGeometry(200, kPresetTMin, kPresetTMax, kPresetFragLen);
}

SeriesParams ReadDialogGeometry(ObjectReader geometry) {
    SeriesParams p;
    p.AMid = static_cast<int32_t>(geometry.Int("AMid", kInt32Min, kInt32Max));
    p.BMid = static_cast<int32_t>(geometry.Int("BMid", kInt32Min, kInt32Max));
    p.BMax = static_cast<int32_t>(geometry.Int("BMax", kInt32Min, kInt32Max));
    p.TMin = static_cast<int32_t>(geometry.Int("TMin", kInt32Min, kInt32Max));
    p.TMax = static_cast<int32_t>(geometry.Int("TMax", kInt32Min, kInt32Max));
    // These names have to be marked before Finish, which refuses fields that were neither read nor
    // ignored.
    geometry.Ignore({"N", "FragLen", "AMin", "KMin", "KMax", "FragNum"});
    geometry.Finish();
    return p;
}

void RequireBudget(const std::string& field, int64_t n, long double neededBytes, int64_t largestLength) {
    const uint64_t budget = MemoryBudgetBytes();
    // A length beyond int32 is refused even when its bytes would fit.
    if (n > kInt32Max || neededBytes > static_cast<long double>(budget)) {
        std::string hint;
        if (largestLength > 0) {
            // Capped at kInt32Max so the hint never suggests a length that the test above refuses.
            hint = "; with this pattern at most " + std::to_string(std::min<int64_t>(largestLength, kInt32Max)) +
                   " samples fit";
        }
        FieldError(field, "would not fit in memory: " + std::to_string(n) + " samples need about " +
                              Mebibytes(neededBytes) + ", at most " + Mebibytes(budget) + " may be used" + hint);
    }
}

void RequireFits(const std::string& field, const DivisionGeometry& geometry, int32_t patternCount, bool knownCount) {
    const int32_t letters = std::max(patternCount, 1);
    const long double needed = RunBytes(geometry, letters, knownCount);
    // The same two conditions as in RequireBudget, tested here first so that LargestFittingLength
    // is worked out only for a refusal.
    if (geometry.N > kInt32Max || needed > static_cast<long double>(MemoryBudgetBytes())) {
        RequireBudget(field, geometry.N, needed,
                      LargestFittingLength(geometry, letters, knownCount, MemoryBudgetBytes()));
    }
}

void AcceptDialogGeometry(SeriesTask& task, const SeriesParams& p, int32_t patternCount, const std::string& field) {
    // The unknown-count division is the cheaper one, so this refuses nothing a run could do. The
    // distances are not checked yet, so KMax is left to the pricing.
    DivisionGeometry geometry;
    // Widened before the addition: a BMax near the int32 limit plus kPresetFragLen would overflow
    // 32 bits, and RequireFits needs the true sum to refuse it.
    geometry.N = int64_t{p.BMax} + kPresetFragLen;
    geometry.FragLen = kPresetFragLen;
    geometry.TMin = p.TMin;
    geometry.TMax = p.TMax;
    geometry.AMid = p.AMid;
    geometry.BMid = p.BMid;
    RequireFits(field, WithLength(geometry, geometry.N), patternCount, false);
    if (const std::string message = CheckSeriesParams(p, 0, kPresetFragLen); !message.empty()) {
        FieldError(field, message);
    }
    // Stored only after both checks, so a refused geometry leaves the task as it was.
    task.AMid = p.AMid;
    task.BMid = p.BMid;
    task.TMax = p.TMax;
    task.TMin = p.TMin;
    task.BMax = p.BMax;
}

std::unique_ptr<Word> MakePattern(const std::vector<int32_t>& letters) {
    auto pattern = std::make_unique<Word>();
    pattern->Fill(static_cast<int32_t>(letters.size()));
    // std::copy does not grow its target, so Fill has to size Items first. Letters start at index
    // 1, as pattern positions do.
    std::copy(letters.begin(), letters.end(), pattern->Items.begin() + 1);
    return pattern;
}

}  // namespace quorvane::cli
