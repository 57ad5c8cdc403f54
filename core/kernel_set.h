#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

/**
 * The instruction sets the divisions' kernels are built for, narrowest first. The local costs and
 * both fills run on one of them for the whole process; every set gives the same answers, bit for
 * bit, so the choice changes only the time.
 */
enum class KernelSet : uint8_t { Portable, Avx2, Avx512 };

/** "portable", "avx2" or "avx512": the names QUORVANE_KERNELS takes. */
const char* KernelSetName(KernelSet set);

/** The set named `name` as KernelSetName spells it; nothing for any other text. */
std::optional<KernelSet> KernelSetNamed(std::string_view name);

/** True when this build has kernels of `set` and this processor (and its system) runs them. */
bool KernelSetAvailable(KernelSet set);

/**
 * True when `set` is Avx512 and the processor also has the byte permutes and bit counts (VBMI,
 * VBMI2, BMI2, POPCNT) that reading and writing integer arrays eight entries at a time takes; the
 * divisions' lanes need none of them.
 */
bool KernelSetHasByteLanes(KernelSet set);

/** The widest set KernelSetAvailable allows. */
KernelSet WidestKernelSet();

/**
 * The set every division of this process runs on: the one ForceKernelSet chose, else the one
 * QUORVANE_KERNELS names when it is available, else the widest. Decided at the first call.
 */
KernelSet ActiveKernelSet();

/**
 * Makes `set` the active one from now on, for tests and benchmarks that set whole divisions side
 * by side. False, and nothing changed, when the processor cannot run it.
 */
bool ForceKernelSet(KernelSet set);

/** Undoes ForceKernelSet: the environment's set, else the widest, is active again. */
void ResetKernelSet();

/**
 * Reads QUORVANE_KERNELS and makes the set it names active. Empty when the variable is unset or
 * empty or names a set this processor runs; otherwise the one-line problem for the user, naming
 * the sets that are available, and nothing is changed.
 */
std::string ApplyKernelsFromEnvironment();

}  // namespace quorvane
