/*
 * Decides which instruction set the kernels run on, from the processor's features, the environment
 * and an explicit choice. The processor is asked once and the answers are kept. ActiveKernelSet
 * looks first at gForced, the state ForceKernelSet and ResetKernelSet write, and otherwise falls
 * back to a choice it makes once and keeps. ApplyKernelsFromEnvironment goes through
 * ForceKernelSet too, so a name it accepts replaces an earlier forced set.
 */
#include "core/kernel_set.h"

#include <atomic>
#include <cstdlib>

namespace quorvane {
namespace {

bool ProcessorRuns(KernelSet set) {
#if defined(__x86_64__) && defined(__GNUC__)
    // Fills in the data __builtin_cpu_supports reads, needed when the call comes before the
    // program's constructors have run.
    __builtin_cpu_init();
    switch (set) {
        case KernelSet::Portable:
            return true;
        case KernelSet::Avx2:
            return __builtin_cpu_supports("avx2");
        case KernelSet::Avx512:
            // The unknown-count lanes use masked stores (VL, BW) and 64-bit multiplies (DQ).
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                   __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
    }
    return false;
#else
    return set == KernelSet::Portable;
#endif
}

bool ProcessorHasByteLanes() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

// Order matters: WidestKernelSet keeps the last available entry, so the widest set must come last.
constexpr KernelSet kAllSets[] = {KernelSet::Portable, KernelSet::Avx2, KernelSet::Avx512};

// What ForceKernelSet or the environment chose; kNoChoice until one of them did.
constexpr int kNoChoice = -1;
// An int, not a KernelSet, so that -1 can stand beside the enum's values. Relaxed order is enough
// because no other data is published with it.
std::atomic<int> gForced{kNoChoice};

std::optional<KernelSet> FromEnvironment() {
    const char* text = std::getenv("QUORVANE_KERNELS");
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::optional<KernelSet> set = KernelSetNamed(text);
    // A misspelled or unsupported name is dropped silently here and the widest set is used;
    // ApplyKernelsFromEnvironment is the one that reports it.
    return set && KernelSetAvailable(*set) ? set : std::nullopt;
}

}  // namespace

const char* KernelSetName(KernelSet set) {
    switch (set) {
        case KernelSet::Portable:
            return "portable";
        case KernelSet::Avx2:
            return "avx2";
        case KernelSet::Avx512:
            return "avx512";
    }
    return "portable";
}

std::optional<KernelSet> KernelSetNamed(std::string_view name) {
    for (const KernelSet set : kAllSets) {
        if (name == KernelSetName(set)) {
            return set;
        }
    }
    return std::nullopt;
}

bool KernelSetAvailable(KernelSet set) {
    // Indexed by the enum's value, so the entries must follow the order of KernelSet, and a new
    // set needs an entry here as well as in kAllSets.
    static const bool runs[] = {ProcessorRuns(KernelSet::Portable), ProcessorRuns(KernelSet::Avx2),
                                ProcessorRuns(KernelSet::Avx512)};
    return runs[static_cast<int>(set)];
}

bool KernelSetHasByteLanes(KernelSet set) {
    static const bool byteLanes = ProcessorHasByteLanes();
    return set == KernelSet::Avx512 && KernelSetAvailable(set) && byteLanes;
}

KernelSet WidestKernelSet() {
    KernelSet widest = KernelSet::Portable;
    for (const KernelSet set : kAllSets) {
        if (KernelSetAvailable(set)) {
            widest = set;
        }
    }
    return widest;
}

KernelSet ActiveKernelSet() {
    const int forced = gForced.load(std::memory_order_relaxed);
    if (forced != kNoChoice) {
        return static_cast<KernelSet>(forced);
    }
    // Evaluated on the first call that finds nothing forced. A later change of the variable goes
    // unnoticed, even after ResetKernelSet.
    static const KernelSet chosen = FromEnvironment().value_or(WidestKernelSet());
    return chosen;
}

bool ForceKernelSet(KernelSet set) {
    if (!KernelSetAvailable(set)) {
        return false;
    }
    gForced.store(static_cast<int>(set), std::memory_order_relaxed);
    return true;
}

void ResetKernelSet() {
    gForced.store(kNoChoice, std::memory_order_relaxed);
}

std::string ApplyKernelsFromEnvironment() {
    const char* text = std::getenv("QUORVANE_KERNELS");
    if (text == nullptr || *text == '\0') {
        return {};
    }
    std::string available;
    for (const KernelSet set : kAllSets) {
        if (KernelSetAvailable(set)) {
            available += available.empty() ? "" : ", ";
            available += KernelSetName(set);
        }
    }
    const std::optional<KernelSet> set = KernelSetNamed(text);
    if (!set) {
        return "QUORVANE_KERNELS must be one of portable, avx2, avx512 (this processor runs " + available + ")";
    }
    // ForceKernelSet stores nothing when it returns false, so the set active before stays active
    // behind the message.
    if (!ForceKernelSet(*set)) {
        return std::string("QUORVANE_KERNELS: this processor cannot run ") + KernelSetName(*set) + " (it runs " +
               available + ")";
    }
    return {};
}

}  // namespace quorvane
