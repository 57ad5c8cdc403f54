// The runs' benchmarks start as the programs do: freed memory is kept for the next run.

#include <benchmark/benchmark.h>

#include "core/malloc_tuning.h"

int main(int argc, char** argv) {
    quorvane::KeepFreedMemoryForReuse(quorvane::kReuseLongRuns);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
