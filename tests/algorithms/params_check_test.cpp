/*
 * Checks which series bounds are accepted and how a refusal is worded, once as the Russian message
 * of CheckSeriesParams and once as the English field and message of RefuseSeriesParams. Each table
 * mixes accepted bounds, whose message is empty, with bounds that break a check. Where a row
 * breaks more than one, the expected text shows which check comes first, so reordering the checks
 * changes results here.
 */
#include "algorithms/params_check.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

TEST(CheckSeriesParamsTest, ChainOfChecksInOrder) {
    struct Case {
        SeriesParams p;
        std::string message;
    };
    // Stands alone when TMin is zero or the fragment counts contradict each other; other refusals
    // append a reason. Texts are compared exactly, including the trailing space of the empty-set
    // message.
    const std::string bad = "Параметры некорректны";
    // Values run AMid, BMid, BMax, TMin, TMax, checked with AMin 0 and FragLen 20. Rows sit on
    // both sides of a limit: TMin 21 passes and 20 fails, TMax 180 passes and 181 fails. With AMid
    // 0 and both distances 45, positions can only be 0, 45, 90, so none lands on the required 100
    // and the set is empty.
    const Case cases[] = {
        {{115, 65, 180, 40, 135}, ""},
        {{115, 465, 580, 40, 135}, ""},
        {{115, 65, 180, 21, 135}, ""},
        {{115, 65, 180, 20, 135}, bad + ": значение TMin недопустимо"},
        {{115, 65, 180, 40, 180}, ""},
        {{115, 65, 180, 40, 181}, bad + ": значение TMax недопустимо"},
        {{-1, 65, 180, 40, 135}, bad + ": значение AMid недопустимо"},
        {{181, 65, 180, 40, 135}, bad + ": значение AMid недопустимо"},
        {{115, -1, 180, 40, 135}, bad + ": значение BMid недопустимо"},
        {{115, 181, 180, 40, 135}, bad + ": значение BMid недопустимо"},
        {{115, 65, 180, 0, 135}, bad},  // a zero TMin is refused, not divided by
        {{10, 300, 300, 150, 150}, ""},
        {{0, 180, 180, 100, 30}, bad},  // K1 = 2 < K0 = 6 comes before the TMax check
        {{0, 100, 100, 45, 45}, bad + ": множество допустимых значений пусто "},
        {{115, 65, 180, 40, 30}, bad + ": значение TMax недопустимо"},
        {{0, 100, 180, 40, 0}, bad + ": значение TMax недопустимо"},  // a zero TMax, caught later
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckSeriesParams(c.p, 0, 20), c.message)
            << c.p.AMid << " " << c.p.BMid << " " << c.p.BMax << " " << c.p.TMin << " " << c.p.TMax;
    }
}

// The tool refuses the same bounds at the same check, in English, naming the bound at fault and
// the values that break it; checks about every bound name the geometry as a whole.
TEST(CheckSeriesParamsTest, TheToolsRefusalNamesTheBoundInEnglish) {
    struct Case {
        SeriesParams p;
        std::string field;
        std::string message;
    };
    const Case cases[] = {
        {{115, 65, 180, 40, 135}, "", ""},
        {{115, 65, 180, 20, 135}, "geometry.TMin", "TMin = 20 must be above FragLen = 20 and at most BMax = 180"},
        {{115, 65, 180, 40, 181}, "geometry.TMax", "TMax = 181 must be from TMin = 40 to BMax = 180"},
        {{-1, 65, 180, 40, 135}, "geometry.AMid", "AMid = -1 must be from 0 to BMax = 180"},
        {{115, 181, 180, 40, 135}, "geometry.BMid", "BMid = 181 must be from 0 to BMax = 180"},
        {{115, 65, 180, 0, 135}, "geometry", "TMin = 0 and TMax = 135 must be positive distances"},
        {{0, 180, 180, 100, 30},
         "geometry",
         "no count of fragments fits these bounds: from AMin = 0 to BMax = 180 at most 2 fit at TMin = 100, but "
         "from AMid = 0 to BMid = 180 at least 6 are needed at TMax = 30"},
        {{0, 100, 100, 45, 45},
         "geometry",
         "no arrangement of fragments keeps these bounds: no position is admissible for some fragment (AMid = 0, "
         "BMid = 100, TMin = 45, TMax = 45, BMax = 100)"},
    };
    for (const Case& c : cases) {
        // The first argument becomes the prefix of the field, as in geometry.TMin, and stands
        // alone when no single bound is at fault.
        const ParamsRefusal refusal = RefuseSeriesParams("geometry", c.p, 0, 20);
        EXPECT_EQ(refusal.Field, c.field) << c.message;
        EXPECT_EQ(refusal.Message, c.message);
        // Ties the two functions together: one may refuse only where the other does, though their
        // wording differs.
        EXPECT_EQ(refusal.Message.empty(), CheckSeriesParams(c.p, 0, 20).empty()) << c.message;
    }
}

}  // namespace
}  // namespace quorvane
