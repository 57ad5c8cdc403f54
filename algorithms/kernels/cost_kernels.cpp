// The SIMD leaves of the local costs. The release build targets the baseline of the architecture,
// so each leaf carries its own instruction set in a target attribute and the rest of the program
// stays runnable on any CPU; local_costs.cpp calls a leaf only after the CPU check below.
//
// Both leaves of a set hold a tile of samples narrowed into a buffer on the stack and keep four
// vectors of 32-bit sums in registers over the whole letter piece:
//   pairs  the samples as 16-bit pairs, pairs[k] = (y[k], y[k+1]), so that one multiply-add of a
//          lane at k + j with the letter pair (w[j], w[j+1]) adds both products of position k;
//   lanes  the samples as 32-bit integers, one product per lane.
// Every sum is exact (the caller checked the magnitudes), so each result equals the 64-bit one.

#include "algorithms/kernels/cost_kernels.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUORVANE_X86 1
#endif

namespace quorvane::cost_kernels {

#if defined(QUORVANE_X86)

namespace {

// Entries a narrowed tile needs: a full last group of positions plus the longest piece.
constexpr int32_t kBuffer = kTile + kPieceMax + 64;

// pairs[k] = (y16[k] low, y16[k+1] high) for k < need, from need + 1 samples in 16 bits: two
// unaligned loads one sample apart, interleaved. Inlined into each leaf.
[[gnu::always_inline]] inline void PairsOf(const int16_t* y16, int32_t need, uint32_t* pairs) {
    int32_t k = 0;
    for (; k + 8 <= need; k += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y16 + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y16 + k + 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + k), _mm_unpacklo_epi16(a, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + k + 4), _mm_unpackhi_epi16(a, b));
    }
    for (; k < need; ++k) {
        pairs[k] = static_cast<uint16_t>(y16[k]) | static_cast<uint32_t>(static_cast<uint16_t>(y16[k + 1])) << 16;
    }
}

// The samples 0..count-1 that exist before `available`: how many, at most count.
int32_t Present(int64_t available, int32_t count) {
    return static_cast<int32_t>(std::clamp<int64_t>(available, 0, count));
}

[[gnu::always_inline]] inline void NarrowLanes(const int32_t* y, int64_t available, int32_t need, int32_t* lanes) {
    const int32_t present = Present(available, need);
    std::copy(y, y + present, lanes);
    std::fill(lanes + present, lanes + need, 0);
}

[[gnu::always_inline]] inline void SubtractTwice(const int32_t* dot, int32_t count, int64_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        out[i] -= 2 * int64_t{dot[i]};
    }
}

// out[i] = energy - 2 * dot[i]: a whole letter's cost written at once, without reading out first.
[[gnu::always_inline]] inline void EnergyLessTwice(const int32_t* dot, int32_t count, int64_t energy, int64_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        out[i] = energy - 2 * int64_t{dot[i]};
    }
}

[[gnu::always_inline]] inline SampleRange RangeOf(const int32_t* y, int64_t count) {
    int32_t lo = y[0];
    int32_t hi = y[0];
    for (int64_t i = 1; i < count; ++i) {
        lo = std::min(lo, y[i]);
        hi = std::max(hi, y[i]);
    }
    return {lo, hi};
}

namespace avx2 {

constexpr int32_t kLanes = 8;
constexpr int32_t kGroup = 4 * kLanes;
static_assert(kTile % kGroup == 0);

__attribute__((target("avx2"))) __m256i Load(const void* at) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) void Store(int32_t* at, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

// The tile's samples as 16-bit pairs, for `groups` groups of positions and letters of `pairs` pairs.
__attribute__((target("avx2"), always_inline)) inline void NarrowPairs(const int32_t* y, int64_t available,
                                                                       int32_t need, uint32_t* samples) {
    alignas(64) int16_t narrow[kBuffer + 1];
    const int32_t present = Present(available, need + 1);
    for (int32_t k = 0; k < present; ++k) {
        narrow[k] = static_cast<int16_t>(y[k]);
    }
    std::fill(narrow + present, narrow + need + 1, int16_t{0});
    PairsOf(narrow, need, samples);
}

// dot[i] = the dot product of the letter's pairs with the samples' pairs at i, i < count rounded up
// to whole groups.
__attribute__((target("avx2"), always_inline)) inline void DotOf(const uint32_t* samples, const uint32_t* letter,
                                                                 int32_t pairs, int32_t count, int32_t* dot) {
    const int32_t groups = (count + kGroup - 1) / kGroup;
    for (int32_t g = 0; g < groups; ++g) {
        const uint32_t* base = samples + g * kGroup;
        __m256i a0 = _mm256_setzero_si256();
        __m256i a1 = a0;
        __m256i a2 = a0;
        __m256i a3 = a0;
        for (int32_t p = 0; p < pairs; ++p) {
            const __m256i wp = _mm256_set1_epi32(static_cast<int32_t>(letter[p]));
            const uint32_t* at = base + 2 * p;
            a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(Load(at), wp));
            a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(Load(at + kLanes), wp));
            a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(Load(at + 2 * kLanes), wp));
            a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(Load(at + 3 * kLanes), wp));
        }
        int32_t* d = dot + g * kGroup;
        Store(d, a0);
        Store(d + kLanes, a1);
        Store(d + 2 * kLanes, a2);
        Store(d + 3 * kLanes, a3);
    }
}

// out[i] -= 2 * the dot product of the letter's pairs with the samples' pairs at i, i < count.
__attribute__((target("avx2"), always_inline)) inline void DotPairs(const uint32_t* samples, const uint32_t* letter,
                                                                    int32_t pairs, int32_t count, const int64_t* energy,
                                                                    int64_t* out) {
    alignas(64) int32_t dot[kTile];
    DotOf(samples, letter, pairs, count, dot);
    if (energy != nullptr) {
        EnergyLessTwice(dot, count, *energy, out);
    } else {
        SubtractTwice(dot, count, out);
    }
}

// out[i] = min(out[i], energy - 2 * dot[i]), i < count: AVX2 has no 64-bit minimum, so a compare
// and a blend.
__attribute__((target("avx2"), always_inline)) inline void LeastOfTwice(const int32_t* dot, int32_t count,
                                                                        int64_t energy, int64_t* out) {
    const __m256i e = _mm256_set1_epi64x(energy);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256i d = _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dot + i)));
        const __m256i v = _mm256_sub_epi64(e, _mm256_add_epi64(d, d));
        const __m256i o = Load(out + i);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_blendv_epi8(o, v, _mm256_cmpgt_epi64(o, v)));
    }
    for (; i < count; ++i) {
        out[i] = std::min(out[i], energy - 2 * int64_t{dot[i]});
    }
}

__attribute__((target("avx2"))) void PairsLeast(const int32_t* y, int64_t available, const uint32_t* const* letters,
                                                int32_t pairs, int32_t letterCount, const int32_t* offsets,
                                                const int32_t* counts, int32_t count, const int64_t* energies,
                                                int64_t* const* outs) {
    alignas(64) uint32_t samples[kBuffer];
    alignas(64) int32_t dot[kTile];
    NarrowPairs(y, available, count + kGroup + 2 * pairs, samples);
    for (int32_t l = 0; l < letterCount; ++l) {
        if (counts[l] > 0) {
            DotOf(samples + offsets[l], letters[l], pairs, counts[l], dot);
            LeastOfTwice(dot, counts[l], energies[l], outs[l] + offsets[l]);
        }
    }
}

__attribute__((target("avx2"))) void PairsMany(const int32_t* y, int64_t available, const uint32_t* const* letters,
                                               int32_t pairs, int32_t letterCount, const int32_t* offsets,
                                               const int32_t* counts, int32_t count, const int64_t* energies,
                                               int64_t* const* outs) {
    alignas(64) uint32_t samples[kBuffer];
    NarrowPairs(y, available, count + kGroup + 2 * pairs, samples);
    for (int32_t l = 0; l < letterCount; ++l) {
        if (counts[l] > 0) {
            DotPairs(samples + offsets[l], letters[l], pairs, counts[l], energies != nullptr ? energies + l : nullptr,
                     outs[l] + offsets[l]);
        }
    }
}

__attribute__((target("avx2"))) void Lanes(const int32_t* y, int64_t available, const int32_t* w, int32_t length,
                                           int32_t count, int64_t* out) {
    alignas(64) int32_t samples[kBuffer];
    alignas(64) int32_t dot[kTile];
    const int32_t groups = (count + kGroup - 1) / kGroup;
    NarrowLanes(y, available, groups * kGroup + length, samples);
    for (int32_t g = 0; g < groups; ++g) {
        const int32_t* base = samples + g * kGroup;
        __m256i a0 = _mm256_setzero_si256();
        __m256i a1 = a0;
        __m256i a2 = a0;
        __m256i a3 = a0;
        for (int32_t j = 0; j < length; ++j) {
            const __m256i wj = _mm256_set1_epi32(w[j]);
            const int32_t* at = base + j;
            a0 = _mm256_add_epi32(a0, _mm256_mullo_epi32(Load(at), wj));
            a1 = _mm256_add_epi32(a1, _mm256_mullo_epi32(Load(at + kLanes), wj));
            a2 = _mm256_add_epi32(a2, _mm256_mullo_epi32(Load(at + 2 * kLanes), wj));
            a3 = _mm256_add_epi32(a3, _mm256_mullo_epi32(Load(at + 3 * kLanes), wj));
        }
        int32_t* d = dot + g * kGroup;
        Store(d, a0);
        Store(d + kLanes, a1);
        Store(d + 2 * kLanes, a2);
        Store(d + 3 * kLanes, a3);
    }
    SubtractTwice(dot, count, out);
}

__attribute__((target("avx2"))) SampleRange Samples(const int32_t* y, int64_t count) {
    return RangeOf(y, count);
}

}  // namespace avx2

namespace avx512 {

constexpr int32_t kLanes = 16;
constexpr int32_t kGroup = 4 * kLanes;
static_assert(kTile % kGroup == 0);

__attribute__((target("avx512f,avx512bw"))) __m512i Load(const void* at) {
    return _mm512_loadu_si512(at);
}

// The tile's samples as 16-bit pairs, `need` of them.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void NarrowPairs(const int32_t* y, int64_t available,
                                                                                   int32_t need, uint32_t* samples) {
    alignas(64) int16_t narrow[kBuffer + 1];
    const int32_t present = Present(available, need + 1);
    int32_t k = 0;
    for (; k + 16 <= present; k += 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(narrow + k), _mm512_maskz_cvtepi32_epi16(0xFFFF, Load(y + k)));
    }
    for (; k < present; ++k) {
        narrow[k] = static_cast<int16_t>(y[k]);
    }
    std::fill(narrow + present, narrow + need + 1, int16_t{0});
    PairsOf(narrow, need, samples);
}

// dot[i] = the dot product of the letter's pairs with the samples' pairs at i, i < count rounded up
// to whole groups.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void DotOf(const uint32_t* samples,
                                                                             const uint32_t* letter, int32_t pairs,
                                                                             int32_t count, int32_t* dot) {
    const int32_t groups = (count + kGroup - 1) / kGroup;
    for (int32_t g = 0; g < groups; ++g) {
        const uint32_t* base = samples + g * kGroup;
        __m512i a0 = _mm512_setzero_si512();
        __m512i a1 = a0;
        __m512i a2 = a0;
        __m512i a3 = a0;
        for (int32_t p = 0; p < pairs; ++p) {
            const __m512i wp = _mm512_set1_epi32(static_cast<int32_t>(letter[p]));
            const uint32_t* at = base + 2 * p;
            a0 = _mm512_add_epi32(a0, _mm512_madd_epi16(Load(at), wp));
            a1 = _mm512_add_epi32(a1, _mm512_madd_epi16(Load(at + kLanes), wp));
            a2 = _mm512_add_epi32(a2, _mm512_madd_epi16(Load(at + 2 * kLanes), wp));
            a3 = _mm512_add_epi32(a3, _mm512_madd_epi16(Load(at + 3 * kLanes), wp));
        }
        int32_t* d = dot + g * kGroup;
        _mm512_storeu_si512(d, a0);
        _mm512_storeu_si512(d + kLanes, a1);
        _mm512_storeu_si512(d + 2 * kLanes, a2);
        _mm512_storeu_si512(d + 3 * kLanes, a3);
    }
}

// out[i] -= 2 * the dot product of the letter's pairs with the samples' pairs at i, i < count.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void DotPairs(const uint32_t* samples,
                                                                                const uint32_t* letter, int32_t pairs,
                                                                                int32_t count, const int64_t* energy,
                                                                                int64_t* out) {
    alignas(64) int32_t dot[kTile];
    DotOf(samples, letter, pairs, count, dot);
    if (energy != nullptr) {
        EnergyLessTwice(dot, count, *energy, out);
    } else {
        SubtractTwice(dot, count, out);
    }
}

// out[i] = min(out[i], energy - 2 * dot[i]), i < count (masked forms: GCC 12 takes the plain ones
// for reads of undefined values).
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void LeastOfTwice(const int32_t* dot, int32_t count,
                                                                                    int64_t energy, int64_t* out) {
    const __m512i e = _mm512_set1_epi64(energy);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m512i d =
            _mm512_maskz_cvtepi32_epi64(0xFF, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dot + i)));
        const __m512i v = _mm512_sub_epi64(e, _mm512_add_epi64(d, d));
        _mm512_storeu_si512(out + i, _mm512_maskz_min_epi64(0xFF, Load(out + i), v));
    }
    for (; i < count; ++i) {
        out[i] = std::min(out[i], energy - 2 * int64_t{dot[i]});
    }
}

__attribute__((target("avx512f,avx512bw"))) void PairsLeast(const int32_t* y, int64_t available,
                                                            const uint32_t* const* letters, int32_t pairs,
                                                            int32_t letterCount, const int32_t* offsets,
                                                            const int32_t* counts, int32_t count,
                                                            const int64_t* energies, int64_t* const* outs) {
    alignas(64) uint32_t samples[kBuffer];
    alignas(64) int32_t dot[kTile];
    NarrowPairs(y, available, count + kGroup + 2 * pairs, samples);
    for (int32_t l = 0; l < letterCount; ++l) {
        if (counts[l] > 0) {
            DotOf(samples + offsets[l], letters[l], pairs, counts[l], dot);
            LeastOfTwice(dot, counts[l], energies[l], outs[l] + offsets[l]);
        }
    }
}

// GCC 12 takes the intrinsics' own undefined placeholder operands for uninitialised variables
// once they are inlined here.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Letters whose costs a tile computes together, each sample register loaded once for all of them.
constexpr int32_t kJoint = 8;

// The costs of C letters over the whole tile, out = energy - 2 * dot, thirty-two positions at a
// time: per pair, two registers of samples serve every letter, whose pair is broadcast from
// memory. With Vnni the multiply-add and the sum are one instruction; both wrap alike, and the
// caller's bounds keep every sum exact.
template <int C, bool Vnni>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vnni"), always_inline)) inline void Joint(
    const uint32_t* samples, const uint32_t* const* letters, int32_t pairs, int32_t count, const int64_t* energies,
    int64_t* const* outs) {
    for (int32_t i0 = 0; i0 < count; i0 += 2 * kLanes) {
        __m512i acc[C][2];
        for (int c = 0; c < C; ++c) {
            acc[c][0] = _mm512_setzero_si512();
            acc[c][1] = _mm512_setzero_si512();
        }
        for (int32_t p = 0; p < pairs; ++p) {
            const __m512i s0 = Load(samples + i0 + 2 * p);
            const __m512i s1 = Load(samples + i0 + kLanes + 2 * p);
            for (int c = 0; c < C; ++c) {
                const __m512i w = _mm512_set1_epi32(static_cast<int32_t>(letters[c][p]));
                if constexpr (Vnni) {
                    acc[c][0] = _mm512_dpwssd_epi32(acc[c][0], s0, w);
                    acc[c][1] = _mm512_dpwssd_epi32(acc[c][1], s1, w);
                } else {
                    acc[c][0] = _mm512_add_epi32(acc[c][0], _mm512_madd_epi16(s0, w));
                    acc[c][1] = _mm512_add_epi32(acc[c][1], _mm512_madd_epi16(s1, w));
                }
            }
        }
        const int32_t left = count - i0;
        for (int c = 0; c < C; ++c) {
            const __m512i e = _mm512_set1_epi64(energies[c]);
            int64_t* out = outs[c] + i0;
            for (int h = 0; h < 4; ++h) {
                const __m256i half =
                    h % 2 == 0 ? _mm512_castsi512_si256(acc[c][h / 2]) : _mm512_extracti64x4_epi64(acc[c][h / 2], 1);
                const __m512i d = _mm512_cvtepi32_epi64(half);
                const __m512i v = _mm512_sub_epi64(e, _mm512_add_epi64(d, d));
                const int32_t room = left - 8 * h;
                if (room >= 8) {
                    _mm512_storeu_si512(out + 8 * h, v);
                } else if (room > 0) {
                    _mm512_mask_storeu_epi64(out + 8 * h, static_cast<__mmask8>((1u << room) - 1), v);
                }
            }
        }
    }
}

template <bool Vnni>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vnni"), always_inline)) inline void JointAll(
    const uint32_t* samples, const uint32_t* const* letters, int32_t pairs, int32_t letterCount, int32_t count,
    const int64_t* energies, int64_t* const* outs) {
    // As few batches as kJoint allows, of sizes as equal as they can be.
    const int32_t batches = (letterCount + kJoint - 1) / kJoint;
    for (int32_t b = 0, l = 0; b < batches; ++b) {
        const int32_t next = letterCount * (b + 1) / batches;
        const uint32_t* const* ls = letters + l;
        const int64_t* es = energies + l;
        int64_t* const* os = outs + l;
        const int32_t size = next - l;
        l = next;
        switch (size) {
            case 1:
                Joint<1, Vnni>(samples, ls, pairs, count, es, os);
                break;
            case 2:
                Joint<2, Vnni>(samples, ls, pairs, count, es, os);
                break;
            case 3:
                Joint<3, Vnni>(samples, ls, pairs, count, es, os);
                break;
            case 4:
                Joint<4, Vnni>(samples, ls, pairs, count, es, os);
                break;
            case 5:
                Joint<5, Vnni>(samples, ls, pairs, count, es, os);
                break;
            case 6:
                Joint<6, Vnni>(samples, ls, pairs, count, es, os);
                break;
            case 7:
                Joint<7, Vnni>(samples, ls, pairs, count, es, os);
                break;
            default:
                Joint<8, Vnni>(samples, ls, pairs, count, es, os);
                break;
        }
    }
}

__attribute__((target("avx512f,avx512bw,avx512vl,avx512vnni"))) void JointVnni(const uint32_t* samples,
                                                                               const uint32_t* const* letters,
                                                                               int32_t pairs, int32_t letterCount,
                                                                               int32_t count, const int64_t* energies,
                                                                               int64_t* const* outs) {
    JointAll<true>(samples, letters, pairs, letterCount, count, energies, outs);
}

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool HasVnni() {
    static const bool has = __builtin_cpu_supports("avx512vnni");
    return has;
}

__attribute__((target("avx512f,avx512bw"))) void PairsMany(const int32_t* y, int64_t available,
                                                           const uint32_t* const* letters, int32_t pairs,
                                                           int32_t letterCount, const int32_t* offsets,
                                                           const int32_t* counts, int32_t count,
                                                           const int64_t* energies, int64_t* const* outs) {
    alignas(64) uint32_t samples[kBuffer];
    NarrowPairs(y, available, count + kGroup + 2 * pairs, samples);
    // Where every letter covers the whole tile, the letters share the samples' registers.
    bool whole = energies != nullptr && letterCount > 1;  // and the processor has VNNI
    for (int32_t l = 0; whole && l < letterCount; ++l) {
        whole = offsets[l] == 0 && counts[l] == count;
    }
    if (whole && HasVnni()) {
        JointVnni(samples, letters, pairs, letterCount, count, energies, outs);
        return;
    }
    for (int32_t l = 0; l < letterCount; ++l) {
        if (counts[l] > 0) {
            DotPairs(samples + offsets[l], letters[l], pairs, counts[l], energies != nullptr ? energies + l : nullptr,
                     outs[l] + offsets[l]);
        }
    }
}

__attribute__((target("avx512f,avx512bw"))) void Lanes(const int32_t* y, int64_t available, const int32_t* w,
                                                       int32_t length, int32_t count, int64_t* out) {
    alignas(64) int32_t samples[kBuffer];
    alignas(64) int32_t dot[kTile];
    const int32_t groups = (count + kGroup - 1) / kGroup;
    NarrowLanes(y, available, groups * kGroup + length, samples);
    for (int32_t g = 0; g < groups; ++g) {
        const int32_t* base = samples + g * kGroup;
        __m512i a0 = _mm512_setzero_si512();
        __m512i a1 = a0;
        __m512i a2 = a0;
        __m512i a3 = a0;
        for (int32_t j = 0; j < length; ++j) {
            const __m512i wj = _mm512_set1_epi32(w[j]);
            const int32_t* at = base + j;
            a0 = _mm512_add_epi32(a0, _mm512_mullo_epi32(Load(at), wj));
            a1 = _mm512_add_epi32(a1, _mm512_mullo_epi32(Load(at + kLanes), wj));
            a2 = _mm512_add_epi32(a2, _mm512_mullo_epi32(Load(at + 2 * kLanes), wj));
            a3 = _mm512_add_epi32(a3, _mm512_mullo_epi32(Load(at + 3 * kLanes), wj));
        }
        int32_t* d = dot + g * kGroup;
        _mm512_storeu_si512(d, a0);
        _mm512_storeu_si512(d + kLanes, a1);
        _mm512_storeu_si512(d + 2 * kLanes, a2);
        _mm512_storeu_si512(d + 3 * kLanes, a3);
    }
    SubtractTwice(dot, count, out);
}

__attribute__((target("avx512f,avx512bw"))) SampleRange Samples(const int32_t* y, int64_t count) {
    return RangeOf(y, count);
}

}  // namespace avx512

// One letter on a set's batch leaf: a batch of one over the whole tile, so each set narrows and
// multiplies pairs in one place.
template <ManyTile Many>
void PairsOfOne(const int32_t* y, int64_t available, const int32_t* w, int32_t length, int32_t count, int64_t* out) {
    alignas(64) uint32_t letter[kPieceMax / 2];
    const int32_t pairs = LetterPairs(w, length, letter);
    const uint32_t* letters[] = {letter};
    const int32_t offsets[] = {0};
    const int32_t counts[] = {count};
    int64_t* outs[] = {out};
    Many(y, available, letters, pairs, 1, offsets, counts, count, nullptr, outs);
}

const Leaves kAvx2{PairsOfOne<avx2::PairsMany>, avx2::Lanes, avx2::Samples, avx2::PairsMany, avx2::PairsLeast};
const Leaves kAvx512{PairsOfOne<avx512::PairsMany>, avx512::Lanes, avx512::Samples, avx512::PairsMany,
                     avx512::PairsLeast};

}  // namespace

const Leaves* Avx2Leaves() {
    return &kAvx2;
}

const Leaves* Avx512Leaves() {
    return &kAvx512;
}

#else

const Leaves* Avx2Leaves() {
    return nullptr;
}

const Leaves* Avx512Leaves() {
    return nullptr;
}

#endif

}  // namespace quorvane::cost_kernels
