/*
 * Checks the quality metrics that `run` and `divide` print when the true division is known, and
 * the refusals for malformed truths and tolerances. JSON requests go through the command line
 * helpers and the printed document is compared field by field. `run` has its truth from the series
 * it drew itself, while `divide` gets it in the request's "truth" field. The small hand-priced
 * example pins exact values; the noisy series pin relations that must hold whatever was drawn.
 */
#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

// Leaves the fragment count unknown and the tolerance at its default, so tests can add "tolerance"
// or patch in a bad one.
json RunInput(int32_t noise, uint32_t seed) {
    return {{"params", "600 (Standard)"}, {"pattern", {12, 3}}, {"noise", noise}, {"known", false}, {"seed", seed}};
}

TEST(cliRunMetrics, CompletedRunAddsSeedAndMetricsAfterTheRatios) {
    const json doc = RunOk("run", RunInput(0, 31337));
    // Parsed a second time with ordered_json because the default nlohmann json sorts its keys,
    // which would hide the printed order.
    const nlohmann::ordered_json ordered =
        nlohmann::ordered_json::parse(CallCli({"run", "-"}, RunInput(0, 31337).dump()).Out);
    std::vector<std::string> keys;
    for (const auto& item : ordered.items()) {
        keys.push_back(item.key());
    }
    // With fewer than three keys, `keys.end() - 3` below would point before the start.
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
              (std::vector<std::string>{"all_nsr", "seed", "metrics"}));
    EXPECT_EQ(doc.at("seed"), 31337);
    const json& m = doc.at("metrics");
    EXPECT_EQ(m.at("recovered"), true);
    EXPECT_EQ(m.at("true_fragments"), doc.at("geometry").at("FragNum"));
    EXPECT_EQ(m.at("cost_estimate"), doc.at("estimation").at("cost"));
    // Without noise the division finds the true series, so both cost the same and the gap is 0.
    EXPECT_EQ(m.at("cost_gap"), 0);
}

// A tolerance of 0 counts only exact hits; the default of FragLen / 2 counts at least as many.
TEST(cliRunMetrics, ToleranceDecidesWhatCountsAsFound) {
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        json input = RunInput(300, seed);
        const json wide = RunOk("run", input).at("metrics");
        // Same seed, so both runs divide the same series and the tolerance is the one difference
        // between them.
        input["tolerance"] = 0;
        const json exact = RunOk("run", input).at("metrics");
        EXPECT_EQ(exact.at("found"), exact.at("exact"));
        EXPECT_EQ(wide.at("exact"), exact.at("exact"));
        EXPECT_GE(wide.at("found").get<int32_t>(), exact.at("found").get<int32_t>());
        // The division minimises the cost, so the truth cannot cost less than the answer. Reading
        // the gap as an integer also fails if it is null.
        EXPECT_GE(wide.at("cost_gap").get<int64_t>(), 0);
    }
}

TEST(cliRunMetrics, StoppedRunHasSeedAndNullMetrics) {
    const json doc = RunOk(
        "run",
        {{"params", "200 (Standard)"}, {"pattern", {1, 2, 3, 4, 5, 6}}, {"noise", 0}, {"known", true}, {"seed", 12}});
    EXPECT_EQ(doc.at("status"), "Stopped");
    EXPECT_EQ(doc.at("seed"), 12);
    // The key must be present with the value null: `at` throws when it is missing.
    EXPECT_TRUE(doc.at("metrics").is_null());
}

// On the small example (optimum 1 5 9 split after fragment 1, cost -30), truths priced by hand.
TEST(cliDivideTruth, MetricsAgainstAGivenTruth) {
    struct Case {
        const char* name;
        json truth;
        json tolerance;  // null for the default
        json expected;   // a subset of the metrics
    };
    // The answer costs -30, so a truth of cost -2 gives a gap of -2 - (-30) = 28. Ending the first
    // series at fragment 2 instead of 1 moves the boundary from position 1 to 5, an error of 4.
    // Starts 2 6 10 each lie one sample from 1 5 9, so the Hausdorff distance is 1 and a tolerance
    // of 0 finds none. The two-fragment truth cannot be priced, yet its count error, 3 - 2, is
    // still given.
    const Case cases[] = {
        {"the answer itself",
         {{"positions", {1, 5, 9}}, {"series_ends", {1, 3}}},
         nullptr,
         {{"recovered", true}, {"cost_truth", -30}, {"cost_gap", 0}, {"exact", 3}}},
        {"series split later",
         {{"positions", {1, 5, 9}}, {"series_ends", {2, 3}}},
         1,
         {{"recovered", false}, {"cost_truth", -2}, {"cost_gap", 28}, {"series_boundary_error_max", 4}}},
        {"shifted by one",
         {{"positions", {2, 6, 10}}, {"series_ends", {1, 3}}},
         0,
         {{"exact", 0}, {"found", 0}, {"hausdorff", 1}, {"precision", 0.0}}},
        {"not a candidate",
         {{"positions", {0, 9}}, {"series_ends", {1, 2}}},
         nullptr,
         {{"count_error", 1}, {"cost_truth", nullptr}, {"cost_gap", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json input = SmallDivideInput();
        input["truth"] = c.truth;
        if (!c.tolerance.is_null()) {
            input["tolerance"] = c.tolerance;
        }
        const json doc = RunOk("divide", input);
        // The truth is there for scoring and must not steer the division, so the cost stays the
        // same in every case.
        EXPECT_EQ(doc.at("cost"), -30);
        for (const auto& item : c.expected.items()) {
            EXPECT_EQ(doc.at("metrics").at(item.key()), item.value()) << item.key();
        }
    }
    // Without a truth `divide` leaves the key out altogether, unlike a stopped `run`, which prints
    // null.
    EXPECT_FALSE(RunOk("divide", SmallDivideInput()).contains("metrics"));
}

TEST(cliDivideTruth, GeneratedSeriesDividedAgainstItsOwnTruth) {
    for (uint32_t seed : {3u, 4u, 5u}) {
        const json series =
            RunOk("generate", {{"preset", 600}, {"pattern", {16, 2, 9}}, {"noise", 120}, {"seed", seed}});
        for (bool known : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << (known ? " known" : " unknown"));
            json input = {
                {"geometry", series.at("geometry")},
                {"alphabet", "standard"},
                {"pattern", {16, 2, 9}},
                {"observable", series.at("observable")},
                {"known", known},
                {"truth", {{"positions", series.at("positions")}, {"series_ends", series.at("series_ends")}}}};
            // The count is given just for the known division; the unknown one has to choose it.
            if (known) {
                input["fragments"] = series.at("geometry").at("FragNum");
            }
            const json m = RunOk("divide", input).at("metrics");
            EXPECT_EQ(m.at("true_fragments"), series.at("geometry").at("FragNum"));
            // At this noise the series need not be recovered, so the test asks just that the true
            // division is priced and is no cheaper than the answer.
            EXPECT_GE(m.at("cost_gap").get<int64_t>(), 0);
        }
    }
}

TEST(cliMetricsBadInput, RefusedTruthsAndTolerancesNameTheirField) {
    struct Case {
        const char* name;
        const char* command;
        json patch;
        const char* mentioning;
    };
    const json truth = {{"positions", {1, 5, 9}}, {"series_ends", {1, 3}}};
    // A merge patch replaces arrays whole and adds unknown keys, so a case spells out just the
    // part of the valid truth that it breaks.
    const auto withTruth = [&](const json& patch) {
        json t = truth;
        t.merge_patch(patch);
        return json{{"truth", t}};
    };
    // The indices in the messages count from 0: in 1 9 5 the fault shows at element 2. Ends of 1
    // and 2 are refused because the truth has three fragments and the last end must reach 3. The
    // tolerance limits are FragLen / 2 rounded down, so 2 is too much for the small example and 11
    // for letters of 20 samples.
    const Case cases[] = {
        {"positions not increasing", "divide", withTruth({{"positions", {1, 9, 5}}}), R"(field "truth.positions[2]")"},
        {"position past N - FragLen", "divide", withTruth({{"positions", {1, 5, 11}}}),
         R"(field "truth.positions[2]")"},
        {"negative position", "divide", withTruth({{"positions", {-1, 5, 9}}}), R"(field "truth.positions[0]")"},
        {"an end per series", "divide", withTruth({{"series_ends", {3}}}), R"(field "truth.series_ends")"},
        {"ends not increasing", "divide", withTruth({{"series_ends", {2, 2}}}), R"(field "truth.series_ends[1]")"},
        {"last end short of the fragments", "divide", withTruth({{"series_ends", {1, 2}}}),
         R"(field "truth.series_ends[1]")"},
        {"unknown truth field", "divide", withTruth({{"pos", {1}}}), R"(field "truth.pos")"},
        {"truth not an object", "divide", {{"truth", {1, 5, 9}}}, R"(field "truth")"},
        {"tolerance without truth", "divide", {{"tolerance", 1}}, R"(field "tolerance")"},
        {"divide tolerance above FragLen / 2", "divide", {{"truth", truth}, {"tolerance", 2}}, "FragLen / 2 = 1"},
        {"run tolerance above FragLen / 2", "run", {{"tolerance", 11}}, "FragLen / 2 = 10"},
        {"run tolerance not an integer", "run", {{"tolerance", "5"}}, R"(field "tolerance")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as std::string because `==` on two `const char*` would compare addresses.
        json input = std::string(c.command) == "run" ? RunInput(0, 1) : SmallDivideInput();
        input.merge_patch(c.patch);
        const CliResult r = CallCli({c.command, "-"}, input.dump());
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_TRUE(IsOneErrorLine(r.Err)) << r.Err;
        EXPECT_NE(r.Err.find(c.mentioning), std::string::npos) << r.Err;
    }
}

}  // namespace
}  // namespace quorvane::cli::testing
