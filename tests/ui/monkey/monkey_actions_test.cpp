#include "tests/ui/monkey/monkey_actions.h"

#include <gtest/gtest.h>

#include <set>

namespace quorvane::monkey {
namespace {

std::string Describe(const Draw& d) {
    return std::string(KindName(d.Kind)) + " " + std::to_string(d.Fx) + "," + std::to_string(d.Fy) + " " + d.Keys +
           " [" + d.Text + "] " + d.Before + "/" + d.After + " " + std::to_string(d.Count);
}

// A failure is reported with its seed: the same seed must give the same actions, whatever kind each is.
TEST(MonkeyActions, TheSeedAloneDecidesTheActions) {
    ActionSource a(7), b(7), other(8);
    std::set<StepKind> kinds;
    int differing = 0;
    for (int i = 0; i < 2000; ++i) {
        const Draw da = a.Next(), db = b.Next(), dc = other.Next();
        ASSERT_EQ(Describe(da), Describe(db)) << "action " << i;
        differing += Describe(da) != Describe(dc);
        kinds.insert(da.Kind);
    }
    EXPECT_GT(differing, 1900);
    EXPECT_EQ(kinds.size(), 8u) << "every kind of action is drawn";
}

// The log's lines are read back for a replay: texts with quotes, backslashes, '#' and spaces, and
// each kind's fields, must come back as they were written.
TEST(MonkeyActions, LogLinesReadBackAsTheStepsTheyDescribe) {
    struct Case {
        Step Written;
    };
    const Case cases[] = {
        {{StepKind::Click, 3, 10, 20, 0, 0, 0, "", "", "", ""}},
        {{StepKind::DoubleClick, 1, 0, 1023, 0, 0, 0, "", "", "", ""}},
        {{StepKind::Drag, 1, 5, 6, 1279, 0, 0, "", "", "", ""}},
        {{StepKind::Wheel, 5, 100, 200, 0, 0, -4, "", "", "", ""}},
        {{StepKind::Key, 1, 0, 0, 0, 0, 0, "ctrl+shift+z", "", "", ""}},
        {{StepKind::Key, 1, 0, 0, 0, 0, 0, "plus", "", "", ""}},
        {{StepKind::Text, 1, 0, 0, 0, 0, 0, "", "a \"quoted\" # text\\", "ctrl+a", "Return"}},
        {{StepKind::Text, 1, 0, 0, 0, 0, 0, "", " ", "", ""}},
        {{StepKind::Text, 1, 0, 0, 0, 0, 0, "", "click x=5 y=6", "", "Tab"}},
        {{StepKind::Resize, 1, 3, 4, 160, 120, 0, "", "", "", ""}},
        {{StepKind::Pause, 1, 0, 0, 0, 0, 250, "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const std::string line = "#000042 " + FormatStep(c.Written) + "  # on 0x1 \"click here\"";
        const std::optional<Step> read = ParseStep(line);
        ASSERT_TRUE(read) << line;
        EXPECT_EQ(FormatStep(*read), FormatStep(c.Written)) << line;
    }
    EXPECT_FALSE(ParseStep("# the program closed cleanly; started again"));
    EXPECT_FALSE(ParseStep("#000001 text text=\"unterminated"));
}

}  // namespace
}  // namespace quorvane::monkey
