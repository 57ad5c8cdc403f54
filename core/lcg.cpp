/*
 * Callers share one generator's state, created on the first call.
 */
#include "core/lcg.h"

namespace quorvane {

Lcg& ProgramRandom() {
    static Lcg generator;
    return generator;
}

}  // namespace quorvane
