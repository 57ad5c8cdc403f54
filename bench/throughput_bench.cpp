// What this core can do per second with the operations the divisions' fills are made of, so that a
// fill's floor can be counted: its operations per position by kind (from the disassembly of its
// loop), each divided by the rate measured here, summed. Each benchmark runs `kChains` independent
// chains of one operation on registers, long enough that the loop's own counting is lost in it, and
// reports "G_per_s": billions of that operation a second (a 512-bit minimum counts once, whatever
// its lanes). "BM_CoreClock" is a chain of dependent scalar additions, one a cycle on any core of
// this kind: its rate is the clock the others can be read against (operations per cycle).
//
// The operations, as the fills use them: 64-bit lane minima (the ring's heads and tails), 64-bit
// comparisons into masks and blends under them (opening or continuing), loads and stores of
// 512 bits from the first-level cache (the ring, the costs, the cells), 16-bit multiply-adds into
// 32-bit sums (the local costs, with and without VNNI), and plain scalar additions.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/kernel_set.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUORVANE_THROUGHPUT 1
#endif

namespace quorvane::bench {
namespace {

#if defined(QUORVANE_THROUGHPUT)

// GCC 12 takes the intrinsics' own undefined placeholder operands for uninitialised variables.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

constexpr int kChains = 12;
constexpr int64_t kSteps = 1 << 16;

// Keeps a register's value alive and opaque, so that a chain is neither folded nor dropped.
#define QUORVANE_KEEP(x) asm volatile("" : "+v"(x))

void Report(benchmark::State& state, double perIteration) {
    state.counters["G_per_s"] = benchmark::Counter(perIteration * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CoreClock(benchmark::State& state) {
    for (auto _ : state) {
        uint64_t x = 0;
        for (int64_t i = 0; i < kSteps; ++i) {
            asm volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0" : "+r"(x));
        }
        benchmark::DoNotOptimize(x);
    }
    Report(state, 4.0 * kSteps);
}

void BM_ScalarAdds(benchmark::State& state) {
    for (auto _ : state) {
        uint64_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
        for (int64_t i = 0; i < kSteps; ++i) {
            asm volatile("add $1, %0\n\tadd $1, %1\n\tadd $1, %2\n\tadd $1, %3\n\tadd $1, %4\n\tadd $1, %5"
                         : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f));
        }
        benchmark::DoNotOptimize(a + b + c + d + e + f);
    }
    Report(state, 6.0 * kSteps);
}

// One operation on kChains registers per step; `Op` is the operation's body on register r.
#define QUORVANE_CHAINS(attr, name, runs, type, init, op)                                   \
    attr void name(benchmark::State& state) {                                               \
        if (!(runs)) {                                                                      \
            state.SkipWithError("this CPU lacks the instructions");                         \
            return;                                                                         \
        }                                                                                   \
        for (auto _ : state) {                                                              \
            type r[kChains];                                                                \
            for (int c = 0; c < kChains; ++c) {                                             \
                r[c] = init;                                                                \
            }                                                                               \
            type k = init;                                                                  \
            QUORVANE_KEEP(k);                                                               \
            for (int64_t i = 0; i < kSteps; ++i) {                                          \
                for (int c = 0; c < kChains; ++c) {                                         \
                    op;                                                                     \
                    QUORVANE_KEEP(r[c]);                                                    \
                }                                                                           \
            }                                                                               \
            /* Kept in registers: taking their addresses would put the chains in memory. */ \
            for (int c = 0; c < kChains; ++c) {                                             \
                QUORVANE_KEEP(r[c]);                                                        \
            }                                                                               \
        }                                                                                   \
        Report(state, static_cast<double>(kChains) * kSteps);                               \
    }

#define QUORVANE_512 [[gnu::target("avx512f,avx512vl,avx512bw,avx512dq")]]
#define QUORVANE_VNNI [[gnu::target("avx512f,avx512vl,avx512bw,avx512dq,avx512vnni")]]

bool HasAvx512() {
    return KernelSetAvailable(KernelSet::Avx512);
}
bool HasVnni() {
    return HasAvx512() && __builtin_cpu_supports("avx512vnni");
}

QUORVANE_CHAINS(QUORVANE_512, BM_Min64x8, HasAvx512(), __m512i, _mm512_set1_epi64(3), r[c] = _mm512_min_epi64(r[c], k))
QUORVANE_CHAINS(QUORVANE_512, BM_CompareBlend64x8, HasAvx512(), __m512i, _mm512_set1_epi64(3),
                r[c] = _mm512_mask_blend_epi64(_mm512_cmplt_epi64_mask(r[c], k), k, r[c]))
QUORVANE_CHAINS(QUORVANE_512, BM_Add64x8, HasAvx512(), __m512i, _mm512_set1_epi64(3), r[c] = _mm512_add_epi64(r[c], k))
QUORVANE_CHAINS(QUORVANE_512, BM_MultiplyAdd16, HasAvx512(), __m512i, _mm512_set1_epi32(3),
                r[c] = _mm512_madd_epi16(r[c], k))
QUORVANE_CHAINS(QUORVANE_VNNI, BM_DotVnni16x32, HasVnni(), __m512i, _mm512_set1_epi32(3),
                r[c] = _mm512_dpwssd_epi32(r[c], k, k))

// Loads and stores of 512 bits within a buffer the first-level cache holds.
QUORVANE_512 void BM_Load512(benchmark::State& state) {
    if (!HasAvx512()) {
        state.SkipWithError("this CPU lacks the instructions");
        return;
    }
    // Written first: pages never written all map the one zero page, whose aliases slow the reads.
    alignas(64) static int64_t buffer[kChains * 8 * 16];
    for (int64_t i = 0; i < kChains * 8 * 16; ++i) {
        buffer[i] = i;
    }
    for (auto _ : state) {
        __m512i sum = _mm512_setzero_si512();
        for (int64_t i = 0; i < kSteps; ++i) {
            const int64_t* at = buffer + (i & 15) * kChains * 8;
            for (int c = 0; c < kChains; ++c) {
                __m512i x = _mm512_load_si512(at + 8 * c);
                QUORVANE_KEEP(x);
                if (c == 0) {
                    sum = x;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, static_cast<double>(kChains) * kSteps);
}

QUORVANE_512 void BM_Store512(benchmark::State& state) {
    if (!HasAvx512()) {
        state.SkipWithError("this CPU lacks the instructions");
        return;
    }
    alignas(64) static int64_t buffer[kChains * 8 * 16];
    for (auto _ : state) {
        __m512i x = _mm512_set1_epi64(1);
        for (int64_t i = 0; i < kSteps; ++i) {
            int64_t* at = buffer + (i & 15) * kChains * 8;
            QUORVANE_KEEP(x);
            for (int c = 0; c < kChains; ++c) {
                _mm512_store_si512(at + 8 * c, x);
            }
        }
        benchmark::ClobberMemory();
    }
    Report(state, static_cast<double>(kChains) * kSteps);
}

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

BENCHMARK(BM_CoreClock);
BENCHMARK(BM_ScalarAdds);
BENCHMARK(BM_Min64x8);
BENCHMARK(BM_CompareBlend64x8);
BENCHMARK(BM_Add64x8);
BENCHMARK(BM_MultiplyAdd16);
BENCHMARK(BM_DotVnni16x32);
BENCHMARK(BM_Load512);
BENCHMARK(BM_Store512);

#endif

}  // namespace
}  // namespace quorvane::bench
