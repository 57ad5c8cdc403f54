#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

TEST(cliDivide, SmallExampleWithKnownAndUnknownCount) {
    struct Case {
        const char* name;
        json changes;  // merged into the small example
    };
    const Case cases[] = {
        {"known K = 3", json::object()},
        {"known, KMax given", {{"geometry", {{"KMax", 4}}}}},
        {"unknown", {{"known", false}, {"fragments", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json input = SmallDivideInput();
        input.merge_patch(c.changes);
        const json doc = RunOk("divide", input);
        EXPECT_EQ(doc.at("cost").get<int64_t>(), -30);
        EXPECT_EQ(Ints(doc.at("positions")), (std::vector<int32_t>{1, 5, 9}));
        EXPECT_EQ(Ints(doc.at("series_ends")), (std::vector<int32_t>{1, 3}));
        EXPECT_EQ(Ints(doc.at("samples")), (std::vector<int32_t>{0, 3, 1, 0, 0, -2, 2, 0, 0, -2, 2, 0}));
    }
}

int64_t Energy(const std::vector<int32_t>& samples) {
    int64_t sum = 0;
    for (int64_t v : samples) {
        sum += v * v;
    }
    return sum;
}

// A noise-free series divided with the standard letters gives back exactly what was generated:
// every fragment matched costs minus its energy, and nothing else can cost as little.
TEST(cliDivide, RecoversANoiseFreeGeneratedSeriesExactly) {
    struct Case {
        int32_t preset;
        std::vector<int32_t> pattern;
        uint32_t seed;
    };
    const Case cases[] = {{200, {3, 11}, 5}, {600, {16, 2, 9, 21}, 77}, {1200, {5, 6, 1}, 4000000000u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "preset " << c.preset << " seed " << c.seed);
        const json series =
            RunOk("generate", {{"preset", c.preset}, {"pattern", c.pattern}, {"noise", 0}, {"seed", c.seed}});
        for (bool known : {true, false}) {
            SCOPED_TRACE(known ? "known" : "unknown");
            json input = {{"geometry", series.at("geometry")},
                          {"alphabet", "standard"},
                          {"pattern", c.pattern},
                          {"observable", series.at("observable")},
                          {"known", known}};
            if (known) {
                input["fragments"] = series.at("geometry").at("FragNum");
            }
            const json doc = RunOk("divide", input);
            EXPECT_EQ(doc.at("cost").get<int64_t>(), -Energy(Ints(series.at("unobservable"))));
            EXPECT_EQ(doc.at("positions"), series.at("positions"));
            EXPECT_EQ(doc.at("series_ends"), series.at("series_ends"));
            EXPECT_EQ(doc.at("samples"), series.at("unobservable"));
        }
    }
}

}  // namespace
}  // namespace quorvane::cli::testing
