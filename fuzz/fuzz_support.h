#pragma once

// What the fuzz targets share: the input as text, how a broken promise ends the run so libFuzzer
// keeps the input, and the command-line tool run in-process with its promises checked.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"

namespace quorvane::fuzz {

/**
 * The budget every target runs with, in mebibytes, set before the first input: small enough that
 * whatever the admission lets through divides in milliseconds, while its refusals of larger work
 * are tried on every geometry the fuzzer makes up.
 */
inline constexpr const char* kBudgetMib = "4";

/** Sets the tool's memory budget for this process to kBudgetMib. */
inline void UseSmallBudget() {
    setenv("QUORVANE_MEMORY_BUDGET_MIB", kBudgetMib, 1);
}

inline std::string Text(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/** The pieces of `text` between NUL bytes (one piece when there is none). */
inline std::vector<std::string> Pieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nul = text.find('\0', start);
        pieces.push_back(text.substr(start, nul - start));
        if (nul == std::string::npos) {
            return pieces;
        }
        start = nul + 1;
    }
}

/** A broken promise: says which, then aborts so libFuzzer reports the input as a crash. */
[[noreturn]] inline void Fault(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

/**
 * quorvane-cli with `args` and `input` as its standard input, held to what the tool promises: 0
 * with one JSON document on one line and nothing else on standard output, or 2 with nothing on
 * standard output and one line "quorvane-cli: ..." on standard error that names the problem, never
 * an internal error. Returns the status.
 */
inline int RunCliChecked(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::RunCli(args, in, out, err);
    const std::string printed = out.str();
    const std::string said = err.str();
    if (status == 0) {
        if (printed.empty() || printed.back() != '\n' || printed.find('\n') != printed.size() - 1) {
            Fault("status 0 without exactly one line on standard output");
        }
        if (!nlohmann::json::accept(printed)) {
            Fault("status 0 printed no JSON document: " + printed.substr(0, 200));
        }
        return status;
    }
    if (status != 2) {
        Fault("status " + std::to_string(status) + ": " + said);
    }
    if (!printed.empty()) {
        Fault("status 2 after printing " + printed.substr(0, 200));
    }
    constexpr std::string_view kPrefix = "quorvane-cli: ";
    if (!said.starts_with(kPrefix) || said.back() != '\n' || said.find('\n') != said.size() - 1) {
        Fault("status 2 without one line on standard error: " + said);
    }
    if (said.starts_with("quorvane-cli: internal error") || said.starts_with("quorvane-cli: out of memory")) {
        Fault("the input's problem went unnamed: " + said);
    }
    return status;
}

}  // namespace quorvane::fuzz
