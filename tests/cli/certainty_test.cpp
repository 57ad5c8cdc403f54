// The certainty on the command line: what "certainty" in the input adds to divide and run, that
// nothing else of their documents changes, and how a bad request is refused.

#include <cmath>
#include <cstdlib>

#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

// The noise of 60 matters beyond the simulated data: a later test expects it back as the sigma of
// the certainty.
json RunInput(bool known) {
    return {{"params", "600 (Standard)"}, {"pattern", {4, 17, 9}}, {"noise", 60}, {"known", known}, {"seed", 31}};
}

// Letters a = (3, 1) and b = (-2, 2) on 12 samples; TMin = 3, TMax = 8 lets 2 to 4 fragments fit.
// a at 1 and b at 9 alone cost -18 with 2 fragments; a third fragment must cost more.
json WideGapsInput(bool known) {
    json input = SmallDivideInput();
    // The starts 1 and 9 are exactly 8 apart, so this is the smallest TMax that allows the
    // arrangement with only two fragments.
    input["geometry"]["TMax"] = 8;
    // Letter a lies at samples 1 and 2, letter b at 9 and 10, and the rest is zero. The two
    // fragments match the data exactly, and the cost is minus the sum of squares: -(9 + 1 + 4 + 4)
    // = -18.
    input["observable"] = {0, 3, 1, 0, 0, 0, 0, 0, 0, -2, 2, 0};
    input["known"] = known;
    if (known) {
        // Forces a third fragment where the data is zero. The cheaper letter there is b, which
        // adds 4 + 4 = 8 and brings the cost from -18 to -10.
        input["fragments"] = 3;
    } else {
        // Has to go, not just be ignored: divide refuses a fragment count when known is false.
        input.erase("fragments");
    }
    return input;
}

TEST(cliCertainty, SmallExampleGivesEveryFigureExactly) {
    json input = WideGapsInput(false);
    // Asks for one count on either side of the best, which is 2. A single fragment cannot hold two
    // series, so only 2 and 3 appear in the list.
    input["certainty"] = {{"counts", 1}};
    const json doc = RunOk("divide", input);
    EXPECT_EQ(doc.at("cost"), -18);
    const json& c = doc.at("certainty");
    EXPECT_EQ(c.at("cost_by_count"), json::parse(R"([{"fragments": 2, "cost": -18}, {"fragments": 3, "cost": -10}])"));
    // By hand: g_a = 4, -10, 4, 10 x 5, 14, 18, -2 and g_b = -4, 16, 12, 8 x 5, 16, -8, 16 for
    // n = 0..10. Position 0 is best as a(0) b(3..6) b(9): 4 + 8 - 8; position 10 needs a middle
    // fragment, a(1) b(4..7) b(10): -10 + 8 + 16.
    EXPECT_EQ(c.at("profile"), json::parse("[4, -18, -4, 4, -10, -10, -10, -2, 6, -18, 14]"));
    // Fragment 1 at 1: min(profile[0], profile[2]) + 18; fragment 2 at 9: min(profile[8], profile[10]) + 18.
    EXPECT_EQ(c.at("margins"), json::parse("[14, 24]"));

    json known = WideGapsInput(true);
    // With 0 counts either side only the given count remains, although 2 fragments would cost
    // less.
    known["certainty"] = {{"counts", 0}};
    const json kdoc = RunOk("divide", known);
    EXPECT_EQ(kdoc.at("cost"), -10);
    EXPECT_EQ(kdoc.at("certainty").at("cost_by_count"), json::parse(R"([{"fragments": 3, "cost": -10}])"));
}

TEST(cliCertainty, AddsOneFieldAndChangesNothingElse) {
    struct Case {
        const char* name;
        const char* command;
        json input;
    };
    const Case cases[] = {
        {"divide, known", "divide", SmallDivideInput()},
        {"divide, unknown", "divide", WideGapsInput(false)},
        {"run, known", "run", RunInput(true)},
        {"run, unknown", "run", RunInput(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output without certainty is the reference. Its last two characters, the closing
        // brace and the line end, are cut off below so that the new field can follow.
        const CliResult plain = CallCli({c.command, "-"}, c.input.dump());
        ASSERT_EQ(plain.Code, 0) << plain.Err;
        json asked = c.input;
        // An empty object asks for the defaults. A null would not do, since it is refused.
        asked["certainty"] = json::object();
        const CliResult withIt = CallCli({c.command, "-"}, asked.dump());
        ASSERT_EQ(withIt.Code, 0) << withIt.Err;
        const json& doc = withIt.Doc;
        // Byte for byte the document without it, then one more field at the end.
        EXPECT_TRUE(withIt.Out.starts_with(plain.Out.substr(0, plain.Out.size() - 2) + ",\"certainty\":{"));
        EXPECT_EQ(plain.Out.find("certainty"), std::string::npos);

        asked["certainty"] = {{"counts", 10}};
        EXPECT_EQ(RunOk(c.command, asked), doc) << "{} is 10 counts either side";

        const json& cert = doc.at("certainty");
        // run nests the division under "estimation", while divide has it at the top level. The
        // command is a char pointer, so it is turned into a string to compare text and not
        // addresses.
        const json& est = c.command == std::string("run") ? doc.at("estimation") : doc;
        const int64_t cost = est.at("cost").get<int64_t>();
        // Null entries are skipped. If all were null, least would stay at INT64_MAX and the
        // comparison with the cost would fail, so an empty profile cannot pass.
        int64_t least = INT64_MAX;
        for (const json& v : cert.at("profile")) {
            if (!v.is_null()) {
                least = std::min(least, v.get<int64_t>());
            }
        }
        EXPECT_EQ(least, cost);
        // The chosen arrangement has a fragment at each of these positions, so the least cost
        // there can be neither above nor below its own.
        for (const json& p : est.at("positions")) {
            EXPECT_EQ(cert.at("profile").at(p.get<std::size_t>()), cost);
        }
        EXPECT_EQ(cert.at("margins").size(), est.at("positions").size());
        bool hasOwnCount = false;
        for (const json& entry : cert.at("cost_by_count")) {
            // With an unknown count the division picks the cheapest, so no entry may cost less. A
            // given count need not be the cheapest, and INT64_MIN then lets any cost through.
            EXPECT_GE(entry.at("cost").get<int64_t>(), asked["known"] == true ? INT64_MIN : cost);
            if (entry.at("fragments").get<std::size_t>() == est.at("positions").size()) {
                hasOwnCount = true;
                EXPECT_EQ(entry.at("cost"), cost);
            }
        }
        EXPECT_TRUE(hasOwnCount);
    }
}

TEST(cliCertainty, GivesSigmaAndTheLikelihoodOfEachCountAndMargin) {
    struct Case {
        const char* name;
        const char* command;
        json input;
    };
    const Case cases[] = {
        {"divide, unknown", "divide", WideGapsInput(false)},
        {"run, known", "run", RunInput(true)},
        {"run, unknown", "run", RunInput(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json asked = c.input;
        asked["certainty"] = json::object();
        const json doc = RunOk(c.command, asked);
        const json& cert = doc.at("certainty");
        const bool run = c.command == std::string("run");
        const json& est = run ? doc.at("estimation") : doc;
        const int64_t cost = est.at("cost").get<int64_t>();
        double sigma = 0;
        if (run) {
            // The noise of the input is taken over unchanged, with no estimate from the data.
            sigma = c.input.at("noise").get<double>();
        } else {
            // divide knows no noise level: the residual's root mean square stands for it.
            const json& obs = c.input.at("observable");
            double sum = 0;
            for (std::size_t i = 0; i < obs.size(); ++i) {
                const double d = obs[i].get<double>() - doc.at("samples")[i].get<double>();
                sum += d * d;
            }
            // In the divide case here the samples equal the observable, so sigma is 0. That
            // exercises the branch without a division by sigma below.
            sigma = std::sqrt(sum / static_cast<double>(obs.size()));
        }
        EXPECT_DOUBLE_EQ(cert.at("sigma").get<double>(), sigma);
        ASSERT_EQ(cert.at("count_likelihoods").size(), cert.at("cost_by_count").size());
        for (std::size_t k = 0; k < cert.at("cost_by_count").size(); ++k) {
            const int64_t above = cert.at("cost_by_count")[k].at("cost").get<int64_t>() - cost;
            // At sigma = 60 the divisor is 7200, so a count that costs 7200 more gets exp(-1),
            // about 0.37. Costs at or below the chosen one are held at 1. With sigma = 0 every
            // dearer count gets 0, such as the 3 fragments that cost 8 more in the divide case.
            const double expected = above <= 0 ? 1.0 : sigma > 0 ? std::exp(-double(above) / (2 * sigma * sigma)) : 0.0;
            EXPECT_DOUBLE_EQ(cert.at("count_likelihoods")[k].get<double>(), expected) << k;
        }
        ASSERT_EQ(cert.at("margin_likelihoods").size(), cert.at("margins").size());
        for (std::size_t k = 0; k < cert.at("margins").size(); ++k) {
            const json& m = cert.at("margins")[k];
            // A margin without a value must have a likelihood without one, at the same index.
            if (m.is_null()) {
                EXPECT_TRUE(cert.at("margin_likelihoods")[k].is_null());
                continue;
            }
            const double l = cert.at("margin_likelihoods")[k].get<double>();
            EXPECT_GE(l, 0.0);
            EXPECT_LE(l, 1.0);
            // Exactly 1 is reserved for a margin that is not positive. Even a margin of 1 at sigma
            // = 60 gives about 0.99986, which a double keeps apart from 1.
            EXPECT_EQ(l == 1.0, m.get<int64_t>() <= 0) << k;
        }
    }
}

TEST(cliCertainty, AStoppedRunHasANullCertainty) {
    // The 200 preset holds at most KMax = 5 series, so 15 letters stop the run before it divides.
    json input = RunInput(false);
    input["params"] = "200 (Standard)";
    input["pattern"] = std::vector<int32_t>(15, 3);
    input["certainty"] = json::object();
    // Stopping is a result and not a refusal, so the command still delivers a document.
    const json doc = RunOk("run", input);
    EXPECT_EQ(doc.at("status"), "Stopped");
    // The field must be present and null: at() would throw if it were left out.
    EXPECT_TRUE(doc.at("certainty").is_null());
}

TEST(cliCertainty, RefusesABadRequestNamingTheField) {
    struct Case {
        const char* name;
        json certainty;
        const char* mentioning;
    };
    const Case cases[] = {
        {"negative counts", {{"counts", -1}}, "field \"certainty.counts\": must be an integer from 0"},
        {"fractional counts", {{"counts", 1.5}}, "field \"certainty.counts\""},
        {"counts as text", {{"counts", "3"}}, "field \"certainty.counts\""},
        {"unknown key", {{"count", 3}}, "field \"certainty.count\": unknown field"},
        {"not an object", 3, "field \"certainty\""},
        {"null", nullptr, "field \"certainty\""},
    };
    for (const char* command : {"divide", "run"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + ": " + c.name);
            json input = command == std::string("run") ? RunInput(false) : SmallDivideInput();
            // Assigned directly and not merged as a patch, because a merge would drop the null
            // case's field and leave a valid request.
            input["certainty"] = c.certainty;
            const CliResult r = CallCli({command, "-"}, input.dump());
            EXPECT_EQ(r.Code, 2);
            EXPECT_EQ(r.Out, "");
            EXPECT_TRUE(IsOneErrorLine(r.Err)) << r.Err;
            EXPECT_NE(r.Err.find(c.mentioning), std::string::npos) << r.Err;
        }
    }
}

// A division that fits a small budget whose certainty does not: refused before it divides, with
// the figure, while the same request without certainty still runs.
TEST(cliCertainty, RefusesACertaintyThatWouldNotFit) {
    constexpr int32_t n = 60000;
    // The bounds agree with each other, so that memory is the only ground for refusal: BMax is N -
    // FragLen, and the 59880 between AMid and BMid take 998 steps of 60, far below the generator's
    // limit on fragments.
    json input = {{"geometry",
                   {{"N", n},
                    {"FragLen", 2},
                    {"TMin", 50},
                    {"TMax", 60},
                    {"AMin", 0},
                    {"AMid", 58},
                    {"BMid", n - 62},
                    {"BMax", n - 2}}},
                  {"letters", {{3, 1}, {-2, 2}}},
                  {"pattern", {1, 2}},
                  {"observable", std::vector<int32_t>(n, 0)},
                  {"known", false}};
    ::setenv("QUORVANE_MEMORY_BUDGET_MIB", "9", 1);
    // Both calls run under the small budget, and nothing is checked until the variable is removed,
    // so a failed check cannot leave the budget set for later tests.
    const CliResult plain = CallCli({"divide", "-"}, input.dump());
    input["certainty"] = json::object();
    const CliResult asked = CallCli({"divide", "-"}, input.dump());
    ::unsetenv("QUORVANE_MEMORY_BUDGET_MIB");
    EXPECT_EQ(plain.Code, 0) << plain.Err;
    EXPECT_EQ(asked.Code, 2);
    EXPECT_TRUE(IsOneErrorLine(asked.Err)) << asked.Err;
    // Naming the certainty field shows that its own memory check refused the request and not the
    // one for the division, which the plain call has just passed.
    EXPECT_NE(asked.Err.find("field \"certainty\": would not fit in memory: 60000 samples need about"),
              std::string::npos)
        << asked.Err;
}

}  // namespace
}  // namespace quorvane::cli::testing
