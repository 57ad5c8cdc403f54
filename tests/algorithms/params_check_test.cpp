/*
 * Runs the parameter check over a table of inputs and expected messages, where an empty message
 * means acceptance. Neighbouring rows sit on both sides of a bound, and rows that break several
 * rules fix which check answers first.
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
    // Some refusals return this text alone; the others append a colon and a reason.
    const std::string bad = "Параметры некорректны";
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
        // With 20 as the last argument, a TMin of 21 passes and 20 is refused. Messages are
        // compared whole, so the trailing space of the empty-set message counts.
        EXPECT_EQ(CheckSeriesParams(c.p, 0, 20), c.message)
            << c.p.AMid << " " << c.p.BMid << " " << c.p.BMax << " " << c.p.TMin << " " << c.p.TMax;
    }
}

}  // namespace
}  // namespace quorvane
