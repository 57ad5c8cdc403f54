/*
 * Estimates the memory a run, a certainty calculation or a study trial needs and compares it with
 * a budget. The estimates add the cost of the sequences to that of the algorithm, and PriceBytes
 * adds the process baseline to make a MemoryPrice. A run with a known count is priced in two
 * steps: PriceRun covers the sequences before generation, and PriceDrawnRun adds the division once
 * the task holds its fragment count. When a run is refused, a binary search finds the longest
 * sequence whose bytes would fit, for TooLargeMessage to report.
 */
#include "run/memory_price.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "algorithms/certainty.h"

namespace quorvane {

uint64_t MemoryBudgetBytes() {
    // The machine's memory is asked once: a study prices thousands of runs, and each question is a
    // system call.
    static const uint64_t budget = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || pageSize <= 0) {
            return uint64_t{1} << 30;  // unknown machine: 1 GiB
        }
        // The budget is a quarter of physical memory: 4194304 pages of 4096 bytes are 16 GiB and
        // give 4 GiB.
        return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 4;
    }();
    return budget;
}

namespace {

// Unobservable, Observable, Noise and Estimation samples and positions, twice over while the
// previous run's records are kept for a rollback.
long double SequenceBytes(const DivisionGeometry& g) {
    const long double samples = std::max<int64_t>(g.N, 0);
    // Six arrays of four-byte values, doubled: N = 1000000 gives 48000000 bytes. Floating point
    // keeps a huge N from overflowing the product.
    return 2 * (6 * samples * 4);
}

}  // namespace

long double RunBytes(const DivisionGeometry& g, int64_t patternCount, bool knownCount) {
    return SequenceBytes(g) + DivisionBytes(g, patternCount, knownCount);
}

// With the count known, the division is left out, because its cost depends on the count still to
// be drawn; PriceDrawnRun adds it later.
long double RunBytesBeforeCount(const DivisionGeometry& g, int64_t patternCount, bool knownCount) {
    return SequenceBytes(g) + (knownCount ? 0 : DivisionBytes(g, patternCount, false));
}

// Returns 0 when N does not exceed the fragment length or when even the shortest candidate,
// FragLen + 1, is over budget. Otherwise the result is at most geometry.N.
int64_t LargestFittingLength(const DivisionGeometry& geometry, int64_t patternCount, bool knownCount,
                             uint64_t budgetBytes, RunPricing pricing) {
    const auto fits = [&](int64_t n) {
        const DivisionGeometry g = WithLength(geometry, n);
        const long double bytes = pricing == RunPricing::EveryCount ? RunBytes(g, patternCount, knownCount)
                                                                    : RunBytesBeforeCount(g, patternCount, knownCount);
        return bytes + kProcessBaselineBytes <= static_cast<long double>(budgetBytes);
    };
    int64_t lo = std::max<int64_t>(geometry.FragLen, 0) + 1;
    int64_t hi = geometry.N;
    if (hi < lo || !fits(lo)) {
        return 0;
    }
    // The bytes grow with the length, so the lengths that fit form one run from the shortest on.
    while (lo < hi) {
        // The loop keeps fits(lo) true. Rounding up makes each step shrink the range: with lo = 4
        // and hi = 5, rounding down would test 4 again and never end.
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

// A sequence longer than the 32-bit signed maximum is refused however large the budget is.
bool MemoryPrice::Fits() const {
    return Samples <= std::numeric_limits<int32_t>::max() && NeededBytes <= static_cast<long double>(BudgetBytes);
}

uint64_t MemoryBudgetFromEnvironment() {
    if (const char* text = std::getenv("QUORVANE_MEMORY_BUDGET_MIB"); text != nullptr && *text != '\0') {
        char* end = nullptr;
        const unsigned long long mib = std::strtoull(text, &end, 10);
        constexpr unsigned long long kMostMib = std::numeric_limits<uint64_t>::max() >> 20;
        // Trailing characters, as in "512M", a leading minus and zero all fall back to the
        // machine's budget. The upper limit keeps the shift from losing bits, and also rejects the
        // maximum value that strtoull returns on overflow. "512" gives 536870912 bytes.
        if (*end == '\0' && text[0] != '-' && mib > 0 && mib <= kMostMib) {
            return static_cast<uint64_t>(mib) << 20;
        }
    }
    return MemoryBudgetBytes();
}

// The baseline is added here, so callers pass only the bytes of their own work; adding it before
// the call would count it twice.
MemoryPrice PriceBytes(int64_t n, long double neededBytes, uint64_t budgetBytes) {
    MemoryPrice price;
    price.NeededBytes = neededBytes + kProcessBaselineBytes;
    price.BudgetBytes = budgetBytes;
    price.Samples = n;
    return price;
}

MemoryPrice PriceRun(const DivisionGeometry& geometry, int64_t patternCount, bool knownCount, uint64_t budgetBytes) {
    const int64_t letters = patternCount < 1 ? 1 : patternCount;
    MemoryPrice price = PriceBytes(geometry.N, RunBytesBeforeCount(geometry, letters, knownCount), budgetBytes);
    // The search prices many lengths, so it is made only for a refused run. It uses the same
    // BeforeCount pricing as the refusal itself.
    if (!price.Fits()) {
        price.LargestLength = LargestFittingLength(geometry, letters, knownCount, budgetBytes, RunPricing::BeforeCount);
    }
    return price;
}

MemoryPrice PriceDrawnRun(const SeriesTask& task, int64_t patternCount, uint64_t budgetBytes) {
    const int64_t letters = patternCount < 1 ? 1 : patternCount;
    const DivisionGeometry geometry = GeometryOf(task);
    // Passing true selects the sequences alone; the division is then priced for the task's actual
    // FragNum.
    return PriceBytes(geometry.N,
                      RunBytesBeforeCount(geometry, letters, true) + KnownDivisionBytesFor(task, task.FragNum, letters),
                      budgetBytes);
}

MemoryPrice PriceCertainty(const SeriesTask& task, bool knownCount, int32_t counts, uint64_t budgetBytes) {
    return PriceBytes(task.N, SequenceBytes(GeometryOf(task)) + CertaintyBytes(task, knownCount, counts), budgetBytes);
}

MemoryPrice PriceRecognizedCertainty(const DivisionGeometry& geometry, const OpenWord& open, int64_t letterCount,
                                     bool knownCount, uint64_t budgetBytes) {
    return PriceBytes(geometry.N,
                      SequenceBytes(geometry) + RecognizeCertaintyBytes(geometry, open, letterCount, knownCount),
                      budgetBytes);
}

std::string TooLargeMessage(const MemoryPrice& price) {
    constexpr long double kMiB = 1024.0L * 1024.0L;
    char text[512];
    int used =
        std::snprintf(text, sizeof text,
                      "Слишком длинная последовательность: для разбиения нужно %.0Lf МБ памяти, а допустимо %.0Lf МБ.",
                      price.NeededBytes / kMiB, static_cast<long double>(price.BudgetBytes) / kMiB);
    // snprintf returns the length it wanted to write, even when it had to cut the text, or a
    // negative value on failure. The second sentence is therefore appended only if the first one
    // fitted whole.
    if (price.LargestLength > 0 && used > 0 && static_cast<std::size_t>(used) < sizeof text) {
        std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used),
                      " С этим образцом допустима длина не более %lld отсчётов.",
                      static_cast<long long>(price.LargestLength));
    }
    return text;
}

// Sums over the entries of counts, so a trial that divides with both known and unknown count pays
// for two sets of sequences and two divisions.
long double StudyTrialBytes(const DivisionGeometry& geometry, int64_t patternCount, const std::vector<bool>& counts,
                            bool withCertainty) {
    // A trial's rows and the few a worker may hold ahead of its turn are small beside its run.
    constexpr long double kRowsBytes = 64 * 1024;
    const int64_t letters = patternCount < 1 ? 1 : patternCount;
    // One 64-bit value for each possible fragment start: N = 1000 and FragLen = 20 give 981 starts
    // and 7848 bytes. A fragment longer than the sequence gives zero, not a negative size.
    const long double profile =
        std::max<long double>(static_cast<long double>(geometry.N) - geometry.FragLen + 1, 0) * sizeof(int64_t);
    long double bytes = kRowsBytes;
    for (const bool known : counts) {
        const long double division = DivisionBytes(geometry, letters, known);
        bytes += SequenceBytes(geometry);
        // The division and the certainty calculation are priced by the larger of the two, not by
        // their sum; the profile is added on top.
        bytes += withCertainty ? std::max(division, CertaintyBytesBound(geometry, letters, known)) + profile : division;
    }
    return bytes;
}

MemoryPrice PriceStudyCertainty(const DivisionGeometry& geometry, int64_t patternCount, bool knownCount,
                                uint64_t budgetBytes) {
    const int64_t letters = patternCount < 1 ? 1 : patternCount;
    return PriceBytes(geometry.N, SequenceBytes(geometry) + CertaintyBytesBound(geometry, letters, knownCount),
                      budgetBytes);
}

// Returns at least 1, even when a single trial exceeds the budget, so the result does not show
// that one trial fits.
int StudyThreadsThatFit(long double trialBytes, int asked, uint64_t budgetBytes) {
    if (trialBytes <= 0) {
        return std::max(asked, 1);
    }
    // The subtraction is done in floating point because a budget below the baseline would wrap
    // around in unsigned arithmetic.
    const long double room = static_cast<long double>(budgetBytes) - static_cast<long double>(kProcessBaselineBytes);
    const long double fit = room / trialBytes;
    // Comparing before the cast keeps a quotient too large for int from being converted. With room
    // for 10 GiB, trials of 3 GiB and 8 threads asked, 3.33 is cut to 3.
    return std::max(1, fit >= asked ? asked : static_cast<int>(fit));
}

}  // namespace quorvane
