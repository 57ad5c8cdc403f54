#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace quorvane::cli::testing {

using nlohmann::json;

/** What one in-process call of the tool left behind. */
struct CliResult {
    int Code = -1;
    std::string Out;
    std::string Err;
    json Doc;  // stdout parsed, when the call succeeded
};

inline CliResult CallCli(const std::vector<std::string>& args, const std::string& stdinText = "") {
    std::istringstream in(stdinText);
    std::ostringstream out;
    std::ostringstream err;
    CliResult r;
    r.Code = RunCli(args, in, out, err);
    r.Out = out.str();
    r.Err = err.str();
    if (r.Code == 0) {
        r.Doc = json::parse(r.Out, nullptr, false);  // discarded when the output is not JSON (help)
    }
    return r;
}

/** `command -` with `input` on standard input; fails the test unless the call succeeds. */
inline json RunOk(const std::string& command, const json& input) {
    const CliResult r = CallCli({command, "-"}, input.dump());
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_TRUE(r.Doc.is_object()) << r.Out;
    EXPECT_TRUE(r.Out.ends_with("}\n") && std::count(r.Out.begin(), r.Out.end(), '\n') == 1);
    return r.Doc;
}

/** True when `err` is exactly one line of the tool's own. */
inline bool IsOneErrorLine(const std::string& err) {
    return err.starts_with("quorvane-cli: ") && err.ends_with("\n") && std::count(err.begin(), err.end(), '\n') == 1;
}

inline std::vector<int32_t> Ints(const json& array) {
    return array.get<std::vector<int32_t>>();
}

/** The small hand-checked division problem: 12 samples, letters a = (3, 1) and b = (-2, 2). */
inline json SmallDivideInput() {
    return json::parse(R"({
        "geometry": {"N": 12, "FragLen": 2, "TMin": 3, "TMax": 4, "AMin": 0, "AMid": 2, "BMid": 7, "BMax": 10},
        "letters": [[3, 1], [-2, 2]],
        "pattern": [1, 2],
        "observable": [0, 3, 1, 0, 0, -2, 3, 0, 0, -2, 2, 0],
        "known": true,
        "fragments": 3
    })");
}

}  // namespace quorvane::cli::testing
