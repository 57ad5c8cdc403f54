#pragma once

#include <cstdint>

namespace quorvane {

/**
 * The program's linear congruential generator. State s starts at 1;
 * Next(): s = s * 214013 + 2531011 (mod 2^32), result (s >> 16) & 32767, a value 0..32767.
 */
class Lcg {
public:
    static constexpr int32_t kMax = 32767;
    static constexpr uint32_t kMul = 214013u;
    static constexpr uint32_t kAdd = 2531011u;

    int32_t Next() {
        state_ = state_ * kMul + kAdd;
        return DrawOf(state_);
    }
    /** The draw Next returns on reaching `state`. */
    static int32_t DrawOf(uint32_t state) { return static_cast<int32_t>((state >> 16) & 32767u); }
    void Seed(uint32_t v) { state_ = v; }
    uint32_t State() const { return state_; }

private:
    uint32_t state_ = 1;
};

/** The desktop program's one generator; every draw of the program goes through it, in program order. */
Lcg& ProgramRandom();

}  // namespace quorvane
