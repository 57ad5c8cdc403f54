/*
 * Checks the limits and counts that a SeriesTask derives when its geometry is set. Each test sets
 * up or creates a task, and TaskGeometry::Of gathers its fields so that they are compared as one
 * value.
 */
#include "core/series_task.h"

#include <gtest/gtest.h>

#include "tests/support/task_builders.h"

namespace quorvane {
namespace {

TEST(SeriesTaskTest, PresetsAreTheSameThroughBothSetters) {
    // {N, KMin, KMax, TMin, TMax, FragNum, FragLen, AMin, AMid, BMid, BMax}; the setters leave FragNum alone.
    const TaskGeometry presets[] = {
        {200, 1, 5, 40, 135, 0, 20, 0, 115, 65, 180},
        {600, 4, 15, 40, 135, 0, 20, 0, 115, 465, 580},
        {1200, 9, 30, 40, 135, 0, 20, 0, 115, 1065, 1180},
    };
    for (const TaskGeometry& p : presets) {
        SCOPED_TRACE(p.N);
        SeriesTask a;
        a.SetGeometry(p.N, 40, 135, 20);
        EXPECT_EQ(TaskGeometry::Of(a), p);
        SeriesTask b;
        b.SetBounds(p.N, p.AMid, p.BMid, 40, 135, 20);
        EXPECT_EQ(TaskGeometry::Of(b), p);
        EXPECT_EQ(a.BMax + a.FragLen, a.N);
    }
}

TEST(SeriesTaskTest, SetBoundsDerivesCountsFromTheWindows) {
    SeriesTask t;
    // The expected counts agree with a first window of 0 to 100 and a last one of 250 to 280: KMin
    // is (250 - 100) / 120 rounded up, plus 1, so 3; KMax is (280 - 0) / 40, plus 1, so 8.
    t.SetBounds(300, 100, 250, 40, 120, 20);
    EXPECT_EQ(TaskGeometry::Of(t), (TaskGeometry{300, 3, 8, 40, 120, 0, 20, 0, 100, 250, 280}));
    t.SetBounds(200, 115, 65, 40, 135, 20);  // last window starts before the first ends
    EXPECT_EQ(t.KMin, 1);
}

TEST(SeriesTaskTest, FreshTaskIsEmpty) {
    SeriesTask t;
    EXPECT_EQ(TaskGeometry::Of(t), (TaskGeometry{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(t.Pattern, nullptr);
    EXPECT_EQ(t.Alphabet, nullptr);
    EXPECT_EQ(t.Unobservable.Length, 0);
}

}  // namespace
}  // namespace quorvane
