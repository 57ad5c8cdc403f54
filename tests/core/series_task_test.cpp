#include "core/series_task.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct Geometry {
    int32_t N, KMin, KMax, TMin, TMax, FragLen, AMin, AMid, BMid, BMax;
};

Geometry Of(const SeriesTask& t) {
    return {t.N, t.KMin, t.KMax, t.TMin, t.TMax, t.FragLen, t.AMin, t.AMid, t.BMid, t.BMax};
}

void ExpectGeometry(const SeriesTask& t, const Geometry& g) {
    const Geometry got = Of(t);
    EXPECT_EQ(got.N, g.N);
    EXPECT_EQ(got.KMin, g.KMin);
    EXPECT_EQ(got.KMax, g.KMax);
    EXPECT_EQ(got.TMin, g.TMin);
    EXPECT_EQ(got.TMax, g.TMax);
    EXPECT_EQ(got.FragLen, g.FragLen);
    EXPECT_EQ(got.AMin, g.AMin);
    EXPECT_EQ(got.AMid, g.AMid);
    EXPECT_EQ(got.BMid, g.BMid);
    EXPECT_EQ(got.BMax, g.BMax);
}

TEST(SeriesTaskTest, PresetsAreTheSameThroughBothSetters) {
    const Geometry presets[] = {
        {200, 1, 5, 40, 135, 20, 0, 115, 65, 180},
        {600, 4, 15, 40, 135, 20, 0, 115, 465, 580},
        {1200, 9, 30, 40, 135, 20, 0, 115, 1065, 1180},
    };
    for (const Geometry& p : presets) {
        SeriesTask a;
        a.SetGeometry(p.N, 40, 135, 20);
        ExpectGeometry(a, p);
        SeriesTask b;
        b.SetBounds(p.N, p.AMid, p.BMid, 40, 135, 20);
        ExpectGeometry(b, p);
        EXPECT_EQ(a.BMax + a.FragLen, a.N);
    }
}

TEST(SeriesTaskTest, SetBoundsDerivesCountsFromTheWindows) {
    SeriesTask t;
    t.SetBounds(300, 100, 250, 40, 120, 20);
    ExpectGeometry(t, {300, 3, 8, 40, 120, 20, 0, 100, 250, 280});
    t.SetBounds(200, 115, 65, 40, 135, 20);  // last window starts before the first ends
    EXPECT_EQ(t.KMin, 1);
}

TEST(SeriesTaskTest, FreshTaskIsEmptyAndProgramTaskIsShared) {
    SeriesTask t;
    ExpectGeometry(t, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(t.Pattern, nullptr);
    EXPECT_EQ(t.Alphabet, nullptr);
    EXPECT_EQ(t.Unobservable.Length, 0);
    EXPECT_EQ(&Task(), &Task());
}

}  // namespace
}  // namespace quorvane
