#pragma once

// The operations the certainty's rows (algorithms/kernels/profile_lanes.cpp) are written over, one
// set of them per kernel set: a few 64-bit lanes, a mask of them, and what the rows do with both.
// Only that file includes this one.

#include <algorithm>
#include <cstdint>

#include "algorithms/tables.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace quorvane::profile_lanes {

#define QUORVANE_LANE_OP [[gnu::always_inline]] static inline

// One lane at a time in plain integers: the lane loops of the bodies become loops the compiler
// may vectorize for the set it compiles them for. A mask is a bool.
struct ScalarOps {
    using V = int64_t;
    using M = bool;
    static constexpr int32_t Width = 1;

    QUORVANE_LANE_OP V Load(const int64_t* from) { return *from; }
    QUORVANE_LANE_OP void Store(int64_t* to, V v) { *to = v; }
    /** The first `count` words at `from` (all of them when count >= Width), `fill` in the other lanes. */
    QUORVANE_LANE_OP V LoadFirst(const int64_t* from, int32_t count, int64_t fill) { return count > 0 ? *from : fill; }
    /** The first `count` lanes (all of them when count >= Width) to `to`. */
    QUORVANE_LANE_OP void StoreFirst(int64_t* to, int32_t count, V v) {
        if (count > 0) {
            *to = v;
        }
    }
    QUORVANE_LANE_OP V Splat(int64_t a) { return a; }
    QUORVANE_LANE_OP V Min(V a, V b) { return a < b ? a : b; }
    QUORVANE_LANE_OP M Ge(V a, V b) { return a >= b; }
    QUORVANE_LANE_OP M And(M a, M b) { return a && b; }
    QUORVANE_LANE_OP M Or(M a, M b) { return a || b; }
    /** A mask of the lanes lo..hi - 1 among 0..Width - 1. */
    QUORVANE_LANE_OP M Lanes(int32_t lo, int32_t hi) { return lo <= 0 && hi > 0; }
    /** `a` in the mask's lanes, `b` elsewhere. */
    QUORVANE_LANE_OP V Select(M m, V a, V b) { return m ? a : b; }
    /** `value` in the mask's lanes, kNoValue elsewhere. */
    QUORVANE_LANE_OP V Keep(V value, M m) { return m ? value : kNoValue; }
    /** a + b where both hold a value, else kNoValue. */
    QUORVANE_LANE_OP V Plus(V a, V b) { return a == kNoValue || b == kNoValue ? kNoValue : a + b; }
    QUORVANE_LANE_OP int64_t Least(V a) { return a; }
};

#if defined(__x86_64__) && defined(__GNUC__)
// Not forced inline: the bodies calling them are inlined into the rows of their set first, where these follow.
#define QUORVANE_AVX2_OP [[gnu::target("avx2")]] static inline
#define QUORVANE_AVX512_OP [[gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] static inline

// GCC 12 takes the intrinsics' own undefined placeholder operands for uninitialised variables
// once they are inlined.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Four lanes in AVX2 registers, masks as lanes of all ones or zero.
struct Avx2Ops {
    using V = __m256i;
    using M = __m256i;
    static constexpr int32_t Width = 4;

    QUORVANE_AVX2_OP V Load(const int64_t* from) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)); }
    QUORVANE_AVX2_OP void Store(int64_t* to, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v); }
    QUORVANE_AVX2_OP V Splat(int64_t a) { return _mm256_set1_epi64x(a); }
    QUORVANE_AVX2_OP M Lanes(int32_t lo, int32_t hi) {
        const __m256i lane = _mm256_set_epi64x(3, 2, 1, 0);
        return _mm256_andnot_si256(_mm256_cmpgt_epi64(Splat(lo), lane), _mm256_cmpgt_epi64(Splat(hi), lane));
    }
    QUORVANE_AVX2_OP V LoadFirst(const int64_t* from, int32_t count, int64_t fill) {
        const M m = Lanes(0, count);
        return Select(m, _mm256_maskload_epi64(reinterpret_cast<const long long*>(from), m), Splat(fill));
    }
    QUORVANE_AVX2_OP void StoreFirst(int64_t* to, int32_t count, V v) {
        _mm256_maskstore_epi64(reinterpret_cast<long long*>(to), Lanes(0, count), v);
    }
    QUORVANE_AVX2_OP V Min(V a, V b) { return Select(_mm256_cmpgt_epi64(a, b), b, a); }
    QUORVANE_AVX2_OP M Ge(V a, V b) { return _mm256_xor_si256(_mm256_cmpgt_epi64(b, a), Splat(-1)); }
    QUORVANE_AVX2_OP M And(M a, M b) { return _mm256_and_si256(a, b); }
    QUORVANE_AVX2_OP M Or(M a, M b) { return _mm256_or_si256(a, b); }
    QUORVANE_AVX2_OP V Select(M m, V a, V b) { return _mm256_blendv_epi8(b, a, m); }
    QUORVANE_AVX2_OP V Keep(V value, M m) { return Select(m, value, Splat(kNoValue)); }
    QUORVANE_AVX2_OP V Plus(V a, V b) {
        const V none = Splat(kNoValue);
        const M missing = _mm256_or_si256(_mm256_cmpeq_epi64(a, none), _mm256_cmpeq_epi64(b, none));
        return Select(missing, none, _mm256_add_epi64(a, b));
    }
    QUORVANE_AVX2_OP int64_t Least(V a) {
        alignas(32) int64_t lanes[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), a);
        return std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
    }
};

// The same operations in AVX-512 registers, masks in mask registers.
struct Avx512Ops {
    using V = __m512i;
    using M = __mmask8;
    static constexpr int32_t Width = 8;

    QUORVANE_AVX512_OP V Load(const int64_t* from) { return _mm512_loadu_si512(from); }
    QUORVANE_AVX512_OP void Store(int64_t* to, V v) { _mm512_storeu_si512(to, v); }
    QUORVANE_AVX512_OP V LoadFirst(const int64_t* from, int32_t count, int64_t fill) {
        return _mm512_mask_loadu_epi64(Splat(fill), Lanes(0, count), from);
    }
    QUORVANE_AVX512_OP void StoreFirst(int64_t* to, int32_t count, V v) {
        _mm512_mask_storeu_epi64(to, Lanes(0, count), v);
    }
    QUORVANE_AVX512_OP V Splat(int64_t a) { return _mm512_set1_epi64(a); }
    QUORVANE_AVX512_OP V Min(V a, V b) { return _mm512_min_epi64(a, b); }
    QUORVANE_AVX512_OP M Ge(V a, V b) { return _mm512_cmpge_epi64_mask(a, b); }
    QUORVANE_AVX512_OP M Le(V a, V b) { return _mm512_cmple_epi64_mask(a, b); }
    QUORVANE_AVX512_OP M And(M a, M b) { return static_cast<M>(a & b); }
    QUORVANE_AVX512_OP M Or(M a, M b) { return static_cast<M>(a | b); }
    QUORVANE_AVX512_OP M Lanes(int32_t lo, int32_t hi) {
        const uint32_t below = (1u << std::clamp(hi, 0, 8)) - 1;
        const uint32_t skipped = (1u << std::clamp(lo, 0, 8)) - 1;
        return static_cast<M>(below & ~skipped);
    }
    QUORVANE_AVX512_OP V Select(M m, V a, V b) { return _mm512_mask_blend_epi64(m, b, a); }
    QUORVANE_AVX512_OP V Keep(V value, M m) { return _mm512_mask_blend_epi64(m, Splat(kNoValue), value); }
    QUORVANE_AVX512_OP V Plus(V a, V b) {
        const V none = Splat(kNoValue);
        const M both = static_cast<M>(_mm512_cmpneq_epi64_mask(a, none) & _mm512_cmpneq_epi64_mask(b, none));
        return _mm512_mask_add_epi64(none, both, a, b);
    }
    QUORVANE_AVX512_OP int64_t Least(V a) { return _mm512_reduce_min_epi64(a); }
};

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#undef QUORVANE_AVX2_OP
#undef QUORVANE_AVX512_OP
#endif

#undef QUORVANE_LANE_OP

}  // namespace quorvane::profile_lanes
