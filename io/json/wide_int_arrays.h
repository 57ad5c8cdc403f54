#pragma once

// What the functions that read and write arrays of integers eight entries at a time are built
// with: the instructions they use, and GCC 12's warnings set aside around them (it takes the
// intrinsics' own undefined placeholder operands for uninitialised variables once they are
// inlined). Only io/ includes this.

#if defined(__x86_64__)
#include <immintrin.h>

#define QUORVANE_WIDE [[gnu::target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,avx512vbmi2,bmi2,popcnt")]]
#if defined(__clang__)
#define QUORVANE_WIDE_BEGIN
#define QUORVANE_WIDE_END
#else
#define QUORVANE_WIDE_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define QUORVANE_WIDE_END _Pragma("GCC diagnostic pop")
#endif
#endif
