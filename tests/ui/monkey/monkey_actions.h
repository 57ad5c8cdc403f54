#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quorvane::monkey {

/** What one random action does; the X side turns it into pointer and key events. */
enum class StepKind { Click, DoubleClick, Drag, Wheel, Key, Text, Resize, Pause };

/**
 * One action as drawn from the seed, before any window is known: the target and the points are
 * fractions, so the stream of actions is a pure function of the seed whatever the program shows.
 */
struct Draw {
    StepKind Kind = StepKind::Click;
    /** Aim at the topmost window (true) or at the window picked by Pick among all shown. */
    bool Topmost = true;
    uint32_t Pick = 0;
    /** Points in the target window, in 1/65536 of its width and height. */
    uint32_t Fx = 0, Fy = 0, Fx2 = 0, Fy2 = 0;
    /** A drag that ends anywhere on the screen, not inside the window where it started. */
    bool DragAcross = false;
    int Button = 1;
    /** Wheel notches (negative: toward the user); pause milliseconds. */
    int Count = 0;
    /** Key chord as X key names joined by '+', e.g. "ctrl+BackSpace". */
    std::string Keys;
    std::string Text;
    /** For Text: a chord pressed before typing (select all) and after it (Return, Tab), or empty. */
    std::string Before, After;
};

/**
 * One action as executed, in screen pixels, and as written to the log: the log's lines are these,
 * so a failure can be replayed event for event (the program's own timing may still differ).
 */
struct Step {
    StepKind Kind = StepKind::Click;
    int Button = 1;
    int X = 0, Y = 0, X2 = 0, Y2 = 0;
    int Count = 0;
    std::string Keys, Text, Before, After;
};

/** The seeded source of actions: each action takes the same number of draws, whatever its kind. */
class ActionSource {
public:
    explicit ActionSource(uint64_t seed) : m_rng(seed) {}
    Draw Next();

private:
    uint64_t Below(uint64_t n) { return m_rng() % n; }
    std::string RandomText(uint64_t a, uint64_t b);
    std::mt19937_64 m_rng;
};

const char* KindName(StepKind kind);

/** One log line: `kind button=.. x=.. y=.. ... text="..."`, text escaped so that it reads back. */
std::string FormatStep(const Step& step);
/** The step of a line FormatStep wrote (anything before the kind, such as "#12 ", is skipped). */
std::optional<Step> ParseStep(const std::string& line);

}  // namespace quorvane::monkey
