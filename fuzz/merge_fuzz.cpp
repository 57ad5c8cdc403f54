// quorvane-cli merge: the files of up to three shards made up from one input, whose pieces between
// NUL bytes are, in turn, a shard's .study.json sidecar and its CSV rows. The files go to a
// directory of this process's own under TMPDIR, removed at exit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMostShards = 3;

std::string g_directory;

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
        quorvane::fuzz::Fault("cannot write " + path);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorvane::fuzz::UseSmallBudget();
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-fuzz-merge-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        quorvane::fuzz::Fault("no temporary directory");
    }
    g_directory = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_directory, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<std::string> pieces = quorvane::fuzz::Pieces(quorvane::fuzz::Text(data, size));
    std::vector<std::string> args = {"merge"};
    for (std::size_t i = 0; i < kMostShards && i * 2 < pieces.size(); ++i) {
        const std::string csv = g_directory + "/shard" + std::to_string(i) + ".csv";
        WriteFile(csv + ".study.json", pieces[i * 2]);
        WriteFile(csv, i * 2 + 1 < pieces.size() ? pieces[i * 2 + 1] : std::string());
        args.push_back(csv);
    }
    quorvane::fuzz::RunCliChecked(args, "");
    return 0;
}
