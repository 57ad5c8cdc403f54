// The document reader against nlohmann::json::parse of the same bytes: both refuse, or both give
// the same value, dumped byte for byte (the reader's packed arrays of integers read back as the
// arrays they were), or the reader refuses for memory, a limit the library does not have. Every way the reader has is taken: a text held whole and a pipe that cannot
// be sought, each with arrays read one entry at a time and, where the processor has them, eight at
// a time in 512-bit registers.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "core/input_error.h"
#include "core/kernel_set.h"
#include "fuzz/fuzz_support.h"
#include "io/json/json_input.h"

namespace {

using nlohmann::json;

// A stream that gives its bytes once and cannot be sought, as a pipe.
class PipeBuffer : public std::streambuf {
public:
    explicit PipeBuffer(std::string text) : text_(std::move(text)) {
        char* begin = text_.data();
        setg(begin, begin, begin + text_.size());
    }

private:
    std::string text_;
};

// `value` with every packed array as the plain array of its entries.
json Unpacked(const json& value) {
    if (value.is_binary()) {
        return json(quorvane::ReadIntArray(value, "", std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()));
    }
    if (value.is_object()) {
        json out = json::object();
        for (const auto& [key, item] : value.items()) out[key] = Unpacked(item);
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const json& item : value) out.push_back(Unpacked(item));
        return out;
    }
    return value;
}

std::string Dumped(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// What Reader gives for a refusal for memory; no dumped value is empty.
constexpr std::string_view kOverBudget = "";

// The reader's value, dumped, kOverBudget when it refuses for memory, or nothing when it refuses.
std::optional<std::string> Reader(const std::string& text, bool pipe) {
    // Far above any input the fuzzer makes, so only the text decides.
    constexpr uint64_t kBudget = uint64_t{256} << 20;
    try {
        if (pipe) {
            PipeBuffer buffer(text);
            std::istream in(&buffer);
            return Dumped(Unpacked(quorvane::ReadDocument(in, "input: standard input", kBudget)));
        }
        return Dumped(Unpacked(quorvane::ReadDocumentText(text, "input", kBudget)));
    } catch (const quorvane::InputError& e) {
        // The reader prices a parse from the text's shape before the library would run out of
        // memory: a refusal for memory is a limit of its own, allowed whatever the library says.
        if (std::string_view(e.what()).find("would not fit in memory") != std::string_view::npos) {
            return std::string(kOverBudget);
        }
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text = quorvane::fuzz::Text(data, size);
    // The library takes a NUL for the end of its input; the reader refuses the text instead.
    const bool nul = text.find('\0') != std::string::npos;
    const json library = json::parse(text, nullptr, false);
    const std::optional<std::string> expected =
        nul || library.is_discarded() ? std::nullopt : std::optional<std::string>(Dumped(library));
    for (const quorvane::KernelSet set : {quorvane::KernelSet::Portable, quorvane::KernelSet::Avx512}) {
        if (!quorvane::KernelSetAvailable(set) || !quorvane::ForceKernelSet(set)) continue;
        for (const bool pipe : {false, true}) {
            const std::optional<std::string> read = Reader(text, pipe);
            if (read != expected && read != std::optional<std::string>(kOverBudget)) {
                quorvane::fuzz::Fault(std::string("the reader (") + quorvane::KernelSetName(set) +
                                      (pipe ? ", pipe" : ", text") + ") gives " + read.value_or("a refusal") +
                                      ", the library " + expected.value_or("a refusal"));
            }
        }
    }
    quorvane::ResetKernelSet();
    return 0;
}
