// The whole `quorvane-cli divide` process against the division alone, in one run, on the same
// sequence: N = 1,000,000 samples, ten letters, the count unknown. The input document is written
// once to a temporary file; each iteration of BM_DivideWholeProcess starts the tool on it (its
// document thrown away) and waits for it, and BM_DivideInProcess divides the same task inside this
// process. BM_DivideWholeProcess reports the medians of the tool's runs and of a division timed
// after each of them (untimed by the framework), and `ratio`, the median of each run's time over
// the division's beside it, both on the same core.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "algorithms/divide.h"
#include "bench/bench_support.h"
#include "formats/npy_file.h"
#include "io/json/json_input.h"

extern char** environ;

namespace quorvane::bench {
namespace {

constexpr int32_t kSamples = 1000000;
constexpr int32_t kLetters = 10;

// The request, its document on disk, and the task the division takes, made once per process.
struct Input {
    std::filesystem::path File;
    SeriesTask Task;
    bool Ready = false;

    Input() {
        if (!Prepare(Task, kSamples, kLetters, MidCount(kSamples))) {
            return;
        }
        // The tool's input for the same task: its geometry, the standard letters, its pattern and samples.
        const std::vector<int32_t> pattern(Task.Pattern->Items.begin() + 1,
                                           Task.Pattern->Items.begin() + 1 + Task.Pattern->Count);
        const nlohmann::json document = {{"geometry",
                                          {{"N", Task.N},
                                           {"FragLen", Task.FragLen},
                                           {"AMin", Task.AMin},
                                           {"AMid", Task.AMid},
                                           {"BMid", Task.BMid},
                                           {"BMax", Task.BMax},
                                           {"TMin", Task.TMin},
                                           {"TMax", Task.TMax}}},
                                         {"alphabet", "standard"},
                                         {"pattern", pattern},
                                         {"observable", Task.Observable.Samples},
                                         {"known", false}};
        const std::string stem = "quorvane-process-bench-" + std::to_string(::getpid());
        File = std::filesystem::temp_directory_path() / (stem + ".json");
        const std::string compact = document.dump();
        std::ofstream(File) << compact;
        Layouts[0] = File;
        Layouts[1] = std::filesystem::temp_directory_path() / (stem + "-spaced.json");
        std::ofstream(Layouts[1]) << Spaced(compact);
        Layouts[2] = std::filesystem::temp_directory_path() / (stem + "-indented.json");
        std::ofstream(Layouts[2]) << document.dump(1);
        // The same request with its samples in a .npy file beside a document of the rest.
        nlohmann::json rest = document;
        rest.erase("observable");
        NpyDocument = std::filesystem::temp_directory_path() / (stem + "-rest.json");
        std::ofstream(NpyDocument) << rest.dump();
        Npy = std::filesystem::temp_directory_path() / (stem + "-observable.npy");
        std::ofstream(Npy, std::ios::binary) << NpyBytes(Task.Observable.Samples);
        SamplesOut = std::filesystem::temp_directory_path() / (stem + "-estimate.npy");
        Ready = true;
    }
    ~Input() {
        std::error_code ignored;
        for (const std::filesystem::path& file : Layouts) {
            std::filesystem::remove(file, ignored);
        }
        for (const std::filesystem::path& file : {NpyDocument, Npy, SamplesOut}) {
            std::filesystem::remove(file, ignored);
        }
    }

    // The same document in the three layouts Python's json.dump writes most: compact (separators
    // "," and ":"), its default (", " and ": ") and indent=1 (each entry on a line of its own).
    std::filesystem::path Layouts[3];
    std::filesystem::path NpyDocument;  // the request less its "observable"
    std::filesystem::path Npy;          // its "observable" as .npy
    std::filesystem::path SamplesOut;   // where --samples-out writes

private:
    // A blank after every comma and colon outside strings, as json.dump's default separators put it.
    static std::string Spaced(const std::string& compact) {
        std::string spaced;
        spaced.reserve(compact.size() * 3 / 2);
        bool inString = false;
        for (std::size_t i = 0; i < compact.size(); ++i) {
            const char c = compact[i];
            spaced += c;
            if (inString) {
                if (c == '\\') {
                    spaced += compact[++i];
                } else if (c == '"') {
                    inString = false;
                }
            } else if (c == '"') {
                inString = true;
            } else if (c == ',' || c == ':') {
                spaced += ' ';
            }
        }
        return spaced;
    }
};

// The input made once, or null with the benchmark skipped when the generator could not make it.
Input* ReadyInput(benchmark::State& state) {
    static Input input;
    if (!input.Ready) {
        state.SkipWithError("the generator could not place the fragments");
        return nullptr;
    }
    return &input;
}

// One run of the tool on the input (and the options after it), its standard output to /dev/null;
// false if it failed.
bool RunTool(const std::filesystem::path& file, const std::vector<std::string>& options = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = QUORVANE_CLI_PATH;
    std::string command = "divide";
    std::string path = file.string();
    std::vector<std::string> given = options;
    std::vector<char*> argv = {program.data(), command.data(), path.data()};
    for (std::string& option : given) argv.push_back(option.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return false;
    }
    int status = 0;
    const bool ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ok;
}

double DivisionSeconds(SeriesTask& task) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(DivideUnknown(task));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DivideInProcess(benchmark::State& state) {
    Input* input = ReadyInput(state);
    if (input == nullptr) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DivideUnknown(input->Task));
    }
}

// Runs of the tool (`run`), each beside a division timed right after it on the same core.
void WholeProcess(benchmark::State& state, Input& input, const std::function<bool()>& run) {
    std::vector<double> process;
    std::vector<double> division;
    // Both of a pair run on one core, the tool inheriting this thread's: the cores of a virtual
    // machine can run at very different speeds, and a ratio of a run on one over a division on
    // the other measures the cores, not the tool.
    cpu_set_t all;
    const bool pinned = sched_getaffinity(0, sizeof all, &all) == 0;
    for (auto _ : state) {
        if (pinned) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(std::max(sched_getcpu(), 0), &one);
            sched_setaffinity(0, sizeof one, &one);
        }
        const auto start = std::chrono::steady_clock::now();
        if (!run()) {
            state.SkipWithError("quorvane-cli divide failed");
            return;
        }
        process.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        division.push_back(DivisionSeconds(input.Task));
        if (pinned) {
            sched_setaffinity(0, sizeof all, &all);
        }
        state.ResumeTiming();
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // Each run of the tool beside the division timed right after it: the machine's speed drifts
    // over seconds, and a ratio of neighbours drifts with it less than one of two medians.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < process.size(); ++i) {
        ratios.push_back(process[i] / division[i]);
    }
    state.counters["process_ms"] = median(process) * 1e3;
    state.counters["division_ms"] = median(division) * 1e3;
    state.counters["ratio"] = median(ratios);
}

void BM_DivideWholeProcess(benchmark::State& state) {
    Input* input = ReadyInput(state);
    if (input == nullptr) {
        return;
    }
    WholeProcess(state, *input, [input] { return RunTool(input->File); });
}

// The same document as json.dump lays it out: layout 1 its default (", "), 2 indent=1.
void BM_DivideWholeProcessSpaced(benchmark::State& state) {
    Input* input = ReadyInput(state);
    if (input == nullptr) {
        return;
    }
    const std::filesystem::path file = input->Layouts[static_cast<std::size_t>(state.range(0))];
    WholeProcess(state, *input, [file] { return RunTool(file); });
}

// The same division with its samples read from a .npy file (`--sequence`), and with samples_out 1
// its estimate's samples written to one (`--samples-out`) in place of the document's.
void BM_DivideWholeProcessNpy(benchmark::State& state) {
    Input* input = ReadyInput(state);
    if (input == nullptr) {
        return;
    }
    std::vector<std::string> options = {"--sequence", input->Npy.string()};
    if (state.range(0) != 0) {
        options.insert(options.end(), {"--samples-out", input->SamplesOut.string()});
    }
    WholeProcess(state, *input, [input, options] { return RunTool(input->NpyDocument, options); });
}

// A file read as a pipe is: forward only, its size unknown.
class PipeLike : public std::streambuf {
public:
    explicit PipeLike(std::streambuf* file) : file_(file) {}

protected:
    std::streamsize xsgetn(char* out, std::streamsize count) override { return file_->sgetn(out, count); }
    int_type underflow() override { return file_->sgetc(); }
    int_type uflow() override { return file_->sbumpc(); }

private:
    std::streambuf* file_;
};

// Seconds to read one layout of the input document as the tool reads its file, or its standard
// input from a pipe.
double ReadSeconds(const std::filesystem::path& path, bool piped) {
    const auto start = std::chrono::steady_clock::now();
    std::ifstream file(path, std::ios::binary);
    PipeLike pipe(file.rdbuf());
    std::istream fromPipe(&pipe);
    benchmark::DoNotOptimize(ReadDocument(piped ? fromPipe : file, "input", uint64_t{1} << 34));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reading the input document alone, as the tool reads its file (pipe 0) or its standard input
// from a pipe (1): the part of the whole process that grows with the text. Layout 0 is compact,
// 1 json.dump's default spacing, 2 indent=1; the spaced layouts report `vs_compact`, the median of
// each reading's time over the compact document's read right after it the same way.
void BM_ReadDocument(benchmark::State& state) {
    Input* input = ReadyInput(state);
    if (input == nullptr) {
        return;
    }
    const bool piped = state.range(0) != 0;
    const auto layout = static_cast<std::size_t>(state.range(1));
    std::vector<double> ratios;
    for (auto _ : state) {
        const double seconds = ReadSeconds(input->Layouts[layout], piped);
        if (layout != 0) {
            state.PauseTiming();
            ratios.push_back(seconds / ReadSeconds(input->Layouts[0], piped));
            state.ResumeTiming();
        }
    }
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        state.counters["vs_compact"] = ratios[ratios.size() / 2];
    }
}

BENCHMARK(BM_ReadDocument)
    ->ArgNames({"pipe", "layout"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DivideInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DivideWholeProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DivideWholeProcessSpaced)
    ->ArgNames({"layout"})
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DivideWholeProcessNpy)
    ->ArgNames({"samples_out"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quorvane::bench
