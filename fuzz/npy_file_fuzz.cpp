// A .npy file of samples: its reader either refuses it with its own error or gives samples that
// the file this program writes of them reads back unchanged, after a header that said as many.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/npy_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes = quorvane::fuzz::Text(data, size);
    std::vector<int32_t> samples;
    try {
        samples = quorvane::ReadNpySamples(bytes, 1 << 16);
    } catch (const quorvane::NpyFileError&) {
        return 0;
    }
    if (quorvane::ParseNpyHeader(bytes).Count != samples.size()) {
        quorvane::fuzz::Fault("the samples read are not as many as the header says");
    }
    if (quorvane::ReadNpySamples(quorvane::NpyBytes(samples), 1 << 16) != samples) {
        quorvane::fuzz::Fault("the samples written as .npy read back otherwise");
    }
    return 0;
}
