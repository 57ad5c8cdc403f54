// What keeping and bringing runs costs: Save Experiment (the document and its text), Open
// Experiment (reading it back), Open Sequence (reading samples and dividing them) and an SVG
// picture, on the 1200 preset and on a sequence of 100,000 samples. The division of the opened
// sequence is included, since it is what the user waits for; BM_DivideOwnSequence alone is the
// baseline the reading adds to.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "core/lcg.h"
#include "formats/experiment_file.h"
#include "formats/sequence_file.h"
#include "io/json/int_array_text.h"
#include "io/json/lifted_int_arrays.h"
#include "run/divide_request.h"
#include "run/memory_price.h"
#include "run/presets.h"
#include "ui/paint/run_picture.h"
#include "ui/paint/svg_surface.h"

namespace quorvane::bench {
namespace {

// 0: the 1200 preset, KNOWN; 1: 100,000 samples of the user's own bounds, UnKNOWN.
RunRequest Request(int64_t which) {
    RunRequest r;
    r.Pattern = {3, 11, 7, 19, 2};
    r.Noise = 30;
    r.Seed = 20261214;
    if (which == 0) {
        r.Params = kPreset1200;
        r.Known = true;
    } else {
        r.Params = kParamsAnother;
        r.Geometry = SeriesParams{115, 99845, 99980, 40, 135};
        r.Known = false;
    }
    return r;
}

std::shared_ptr<const CompletedRun> Run(int64_t which) {
    std::ostringstream diag;
    const RunRequest request = Request(which);
    const RunResult result = ExecuteRun(request, diag, MemoryBudgetBytes());
    return RecordCompletedRun(result.Task, result.Outcome, request.Known, request.Params);
}

std::string SamplesText(const std::vector<int32_t>& samples) {
    std::string text = "sample\n";
    for (int32_t v : samples) text += std::to_string(v) + "\n";
    return text;
}

DivideRequest OwnSequence(const CompletedRun& run, std::vector<int32_t> samples) {
    const SeriesTask& t = run.Task;
    DivideRequest d;
    d.N = t.N, d.FragLen = t.FragLen, d.TMin = t.TMin, d.TMax = t.TMax, d.AMin = 0;
    d.AMid = t.AMid, d.BMid = t.BMid, d.BMax = t.BMax;
    d.StandardAlphabet = true;
    d.Pattern = {3, 11, 7, 19, 2};
    d.Observable = std::move(samples);
    d.Known = run.KnownCount;
    d.Fragments = run.KnownCount ? t.FragNum : 0;
    return d;
}

void BM_SaveExperiment(benchmark::State& state) {
    const auto run = Run(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExperimentDocument(*run).dump(1));
    }
}

void BM_OpenExperiment(benchmark::State& state) {
    const auto run = Run(state.range(0));
    const std::string text = ExperimentDocument(*run).dump(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadExperimentDocument(text, *run->Task.Alphabet));
    }
}

void BM_OpenSequence(benchmark::State& state) {
    const auto run = Run(state.range(0));
    const std::string text = SamplesText(run->Task.Observable.Samples);
    std::ostringstream diag;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExecuteDivide(OwnSequence(*run, ParseSequenceText(text)), diag, MemoryBudgetBytes()));
    }
}

void BM_DivideOwnSequence(benchmark::State& state) {
    const auto run = Run(state.range(0));
    std::ostringstream diag;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ExecuteDivide(OwnSequence(*run, run->Task.Observable.Samples), diag, MemoryBudgetBytes()));
    }
}

void BM_SvgPicture(benchmark::State& state) {
    const auto run = Run(state.range(0));
    for (auto _ : state) {
        SvgSurface svg(1200, 700);
        PaintRunPicture(svg, *run, PictureContent::ResultsAndSummary);
        benchmark::DoNotOptimize(svg.Document());
    }
}

BENCHMARK(BM_SaveExperiment)->ArgName("n100k")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenExperiment)->ArgName("n100k")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSequence)->ArgName("n100k")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DivideOwnSequence)->ArgName("n100k")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgPicture)->ArgName("n100k")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Texts that open `n` arrays or strings, the kinds a reading that searched the rest of the text at
// every '[' would take quadratic time on: "[1" never closed, "[1," nested, and '[' inside a string.
std::string OpenedArrays(int kind, std::size_t n) {
    static const char* const pieces[] = {"[1", "[1,", "[\"\\\\\\\""};
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += pieces[kind];
    if (kind == 1) text += "2" + std::string(n, ']');
    return text + std::string(kIntArrayReadAhead, ' ');
}

double LiftSeconds(const std::string& held) {
    const LiftPricing pricing{[](uint64_t) {}, [](uint64_t) {}};
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        LiftIntArrays(std::string_view(held.data(), held.size() - kIntArrayReadAhead), 8, pricing));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The lifting of 400,000 opened arrays; per_byte_2x_vs_1x is the median over the iterations of the
// time per byte of twice that many, measured alongside, over the time per byte of these: about 1
// for a reading in linear time, about 2 for one that searches the rest of the text at each '['.
void BM_LiftOpenedArrays(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::size_t n = 400000;
    const std::string once = OpenedArrays(kind, n);
    const std::string twice = OpenedArrays(kind, 2 * n);
    std::vector<double> ratios;
    for (auto _ : state) {
        const double one = LiftSeconds(once);
        state.PauseTiming();
        ratios.push_back(LiftSeconds(twice) / one / 2);
        state.ResumeTiming();
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["per_byte_2x_vs_1x"] = ratios[ratios.size() / 2];
    state.SetLabel(kind == 0 ? "unclosed" : kind == 1 ? "nested" : "quoted");
}

BENCHMARK(BM_LiftOpenedArrays)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvane::bench
