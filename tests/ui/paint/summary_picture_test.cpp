/*
 * Checks the text and drawings that describe a run: six specification lines with a row of letter
 * cells under them, painted from the task, and below these the facts of one particular run, such
 * as its sound file, its model and the word it read. Tasks are built by hand or by an actual run,
 * then painted onto a surface that records primitives, measures text boxes or writes SVG. The
 * result is compared with exact strings, positions and colours. Where both painters are used,
 * PaintSummary comes before PaintRunFacts on the same surface. The wrapping and letter-marking
 * functions are also called directly, with no picture.
 */
#include "ui/paint/summary_picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ratios.h"
#include "run/completed_run.h"
#include "run/experiment.h"
#include "run/presets.h"
#include "tests/support/completed_run.h"
#include "tests/support/pixel_text_surface.h"
#include "tests/support/recording_surface.h"
#include "tests/support/svg_paths.h"
#include "tests/support/task_builders.h"
#include "ui/paint/plot_letter.h"
#include "ui/paint/svg_surface.h"

namespace quorvane {
namespace {

using testing::CompletedRun;
using testing::Primitive;
using testing::RecordingSurface;
using testing::StandardAlphabet;

// Passed to SetPattern as a count, this asks for a null Pattern instead of a Word. It has to
// differ from kWordFresh, or the fresh-pattern case would lose its Word.
constexpr int32_t kNoPattern = INT32_MIN;

// Passes no ratios, so the NSR lines come from the task's own sequences.
RecordingSurface Paint(const SeriesTask& task, int width = 600, int height = 400) {
    RecordingSurface surface(width, height);
    PaintSummary(surface, task);
    return surface;
}

// Count and Items are stored as given, without being matched to each other, so a case can claim
// more letters than it holds. Items[0] is a filler: letters are read from index 1, as in {0, 17}
// with a count of 1, which draws letter 17.
void SetPattern(SeriesTask& task, int32_t count, const std::vector<int32_t>& items) {
    if (count == kNoPattern) {
        task.Pattern.reset();
        return;
    }
    task.Pattern = std::make_unique<Word>();
    task.Pattern->Count = count;
    task.Pattern->Items = items;
}

/** One fragment of length 2 at 2 in six samples, noise inside and outside it. */
SeriesTask SmallRun() {
    SeriesTask task;
    task.N = 6;
    task.TMin = 3;
    task.TMax = 4;
    task.FragLen = 2;
    SetPattern(task, 1, {0, 1});
    task.Unobservable.Length = 6;
    // Squared, these give 9 + 16 + 25 = 50 over all samples and 25 over samples 0..3, the two
    // signal sums behind the expected ratios.
    task.Unobservable.Samples = {0, 0, 3, 4, 0, 5};
    task.Unobservable.FragCount = 1;
    // Entry 0 is a filler here and in SeriesEnd: fragment 1 starts at sample 2, and series 1 ends
    // with fragment 1.
    task.Unobservable.Pos = {0, 2};
    task.Unobservable.SeriesEnd = {0, 1};
    task.Noise.Length = 6;
    // Squared, these are 1, 1, 1, 4, 9 and 1: 7 over samples 0..3 and 17 in all. So SmallRun gives
    // 7 / 25 = 0.28 and 17 / 50 = 0.34.
    task.Noise.Samples = {1, 1, 1, 2, 3, 1};
    return task;
}

using Placed = std::vector<std::pair<std::string, std::pair<int, int>>>;

// Keeps the drawing order, so comparing the result with Layout checks the order of the lines as
// well as their places. Each text must also have been drawn with a transparent background.
Placed PlacedTexts(const RecordingSurface& s) {
    Placed out;
    for (const Primitive& p : s.Of(Primitive::Text)) {
        EXPECT_TRUE(p.transparent) << p.text;
        out.push_back({p.text, {p.x1, p.y1}});
    }
    return out;
}

// Takes at most six texts, one for each y in the table. The y values fall from line to line
// because the mapping points upward: on a surface 480 pixels high, 1150 of 1200 units lies 480 -
// 1150 * 480 / 1200 = 20 pixels from the top.
Placed Layout(const std::vector<std::string>& texts) {
    const int ys[] = {1150, 1100, 1050, 900, 800, 700};
    Placed out;
    for (std::size_t i = 0; i < texts.size(); ++i) out.push_back({texts[i], {5, ys[i]}});
    return out;
}

// The clip and the transparent flag are left out, so two primitives that differ only in those
// compare equal.
auto Fields(const Primitive& p) {
    return std::make_tuple(p.kind, p.x1, p.y1, p.x2, p.y2, p.pen, p.fill, p.text);
}

TEST(SummaryPictureTest, CompletedRunsAtNoiseZero) {
    const struct {
        const char* preset;
        std::vector<int32_t> pattern;
        std::vector<std::string> texts;
    } cases[] = {
        {kPreset200,
         {4},
         {"N = 200 ", "T_min = 40", "T_max = 135", "NSR = 0.000000", "All NSR = 0.000000", "Alphabet Size = 21"}},
        {kPreset600,
         {4, 9},
         {"N = 600 ", "T_min = 40", "T_max = 135", "NSR = 0.000000", "All NSR = 0.000000", "Alphabet Size = 21"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        const SeriesTask task = CompletedRun(c.pattern, true, 0, c.preset, 20261214);
        const RecordingSurface s = Paint(task, 640, 480);
        ASSERT_FALSE(s.primitives.empty());
        // The white fill has to come first, since it covers the whole client area and would wipe
        // out whatever was painted before it.
        EXPECT_EQ(s.primitives[0].kind, Primitive::FillClient);
        EXPECT_EQ(s.primitives[0].fill, kWhite);
        // The logical width grows by 200 units a letter, so {4} gives 200 and {4, 9} gives 400,
        // while the height stays at 1200 units whatever the pattern.
        const int width = 200 * static_cast<int>(c.pattern.size());
        EXPECT_EQ(s.mapping, (RecordingSurface::Mapping{width, 1200, 640, -480, 0, 480}));
        EXPECT_EQ(PlacedTexts(s), Layout(c.texts));
    }
}

TEST(SummaryPictureTest, RatiosFollowTheSamplesThatExist) {
    const struct {
        const char* name;
        int32_t n;
        std::vector<int32_t> signal;
        std::string nsr;
        std::string allNsr;
    } cases[] = {
        // Inside: samples 0..3 (the counter starts at 0), noise 7 over signal 25; all: 17 over 50.
        {"inside differs from all", 6, {0, 0, 3, 4, 0, 5}, "NSR = 0.280000", "All NSR = 0.340000"},
        {"N beyond the sequences", 60, {0, 0, 3, 4, 0, 5}, "NSR = 0.280000", "All NSR = 0.340000"},
        {"no signal energy", 6, {0, 0, 0, 0, 0, 0}, "NSR = undefined", "All NSR = undefined"},
        {"signal outside fragments only", 6, {0, 0, 0, 0, 0, 5}, "NSR = undefined", "All NSR = 0.680000"},
    };
    // With N = 60 only the first line changes, because the sums stop at the six samples present. A
    // signal sum of zero prints "undefined" instead of dividing. In the last case samples 0..3
    // hold no signal, so the inside ratio is undefined while the whole gives 17 / 25 = 0.68.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesTask task = SmallRun();
        task.N = c.n;
        task.Unobservable.Samples = c.signal;
        const std::vector<std::string> texts = Paint(task).Texts();
        ASSERT_EQ(texts.size(), 6u);
        EXPECT_EQ(texts[0], "N = " + std::to_string(c.n) + " ");
        EXPECT_EQ(texts[3], c.nsr);
        EXPECT_EQ(texts[4], c.allNsr);
    }
}

// A record sums its ratios once where it is made; the summary prints them without the sequences.
TEST(SummaryPictureTest, ARecordsOwnRatiosAreTheOnesItsSequencesGive) {
    SeriesTask noisy = CompletedRun({4, 9}, false, 60, kPreset600, 20261214);
    const std::vector<std::string> scanned = Paint(noisy).Texts();
    ASSERT_EQ(scanned.size(), 6u);
    // Makes sure the noise really shows in the ratio. If it were zero, the comparisons below could
    // pass without the recorded ratios having been summed at all.
    EXPECT_NE(scanned[3], "NSR = 0.000000");
    const auto record = RecordCompletedRun(noisy, RunOutcome{}, false, kPreset600);
    ASSERT_TRUE(record->Ratios.has_value());
    record->SoundNote = "a.wav, channel 1 of 2, 16000 Hz, block 80";
    // The copy has to carry the ratios and the sound note along with the task, so it goes through
    // the same checks as the record.
    for (const auto& run : {record, CopyCompletedRun(*record)}) {
        ASSERT_TRUE(run->Ratios.has_value());
        EXPECT_EQ(run->SoundNote, record->SoundNote);
        RecordingSurface s(600, 400);
        PaintSummary(s, run->Task, &*run->Ratios);
        EXPECT_EQ(s.Texts(), scanned);
    }
    // Given ratios are what is printed, whatever the task's sequences would give.
    const NoiseRatios small = ComputeNoiseRatios(SmallRun());
    // The ratios of one task are handed over with the sequences of another on purpose: 0.28 and
    // 0.34 can then only have come from the pointer.
    RecordingSurface s(600, 400);
    PaintSummary(s, noisy, &small);
    const std::vector<std::string> texts = s.Texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[3], "NSR = 0.280000");
    EXPECT_EQ(texts[4], "All NSR = 0.340000");
}

TEST(SummaryPictureTest, PatternLettersFillEqualCellsAcrossTheWidth) {
    // A separate instance from the one given to each task, used only to draw the expected letters.
    const std::unique_ptr<Alphabet> standard = StandardAlphabet();
    const struct {
        const char* name;
        int32_t count;
        std::vector<int32_t> items;
        int windowWidth;
        std::vector<std::tuple<int32_t, int, int>> cells;  // letter, left, right
    } cases[] = {
        {"one letter spans the width", 1, {0, 17}, 200, {{17, 0, 200}}},
        {"three letters side by side", 3, {0, 3, 7, 12}, 600, {{3, 0, 200}, {7, 200, 400}, {12, 400, 600}}},
        {"a letter outside the alphabet keeps its cell", 2, {0, 5, 40}, 400, {{5, 0, 200}, {40, 200, 400}}},
        {"fewer items than Count", 3, {0, 8}, 600, {{8, 0, 200}}},
        {"empty pattern", 0, {0}, 200, {}},
        {"fresh pattern", kWordFresh, {}, 200, {}},
        {"no pattern", kNoPattern, {}, 200, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesTask task = SmallRun();
        task.Alphabet = StandardAlphabet();
        SetPattern(task, c.count, c.items);
        const RecordingSurface s = Paint(task);
        // The width follows Count, not the number of items: Count 3 with a single letter still
        // gives 600 units, and that letter keeps the first 200. With no letters to show, the width
        // stays at 200.
        EXPECT_EQ(s.mapping.windowW, c.windowWidth);

        RecordingSurface expected(600, 400);
        expected.SetTransparentBackground();
        for (const auto& [letter, left, right] : c.cells) {
            PlotLetter(expected, *standard, letter, left, 300, right, 600, 0, PenStyle::Solid, 1, 0, 0, 0);
        }
        // Everything after the six texts is the letters.
        std::size_t first = 0;
        // Leaves first just past the sixth text: the step to the next primitive runs before the
        // test that sees the count reach 6. With fewer than six texts it stops at the end of the
        // list.
        for (std::size_t texts = 0; first < s.primitives.size() && texts < 6; ++first) {
            texts += s.primitives[first].kind == Primitive::Text;
        }
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // offset.
        ASSERT_EQ(s.primitives.size() - first, expected.primitives.size());
        for (std::size_t i = 0; i < expected.primitives.size(); ++i) {
            EXPECT_EQ(Fields(s.primitives[first + i]), Fields(expected.primitives[i])) << i;
        }
    }
}

TEST(SummaryPictureTest, AlphabetSizeIsTheTasksOwn) {
    // Not const, because the loop moves each alphabet out of its case into the task.
    std::pair<std::unique_ptr<Alphabet>, std::string> cases[] = {
        {StandardAlphabet(), "Alphabet Size = 21"},
        {MakeAlphabet({{1, 2}, {3, 4}, {5, 6}}, 6), "Alphabet Size = 3"},
        {nullptr, "Alphabet Size = 0"},
    };
    for (auto& [alphabet, text] : cases) {
        SCOPED_TRACE(text);
        SeriesTask task = SmallRun();
        task.Alphabet = std::move(alphabet);
        const RecordingSurface s = Paint(task);
        const std::vector<std::string> texts = s.Texts();
        ASSERT_EQ(texts.size(), 6u);
        EXPECT_EQ(texts[5], text);
        EXPECT_FALSE(s.Of(Primitive::Line).empty());  // the letter's cell is drawn, at least its axes
    }
}

TEST(SummaryPictureTest, LeavesThePenAsItFoundIt) {
    // Differs in style, width and colour from the solid, one-unit pen the letters are drawn with,
    // so a pen left unrestored would show.
    const Pen caller{PenStyle::Dot, 3, Rgb{200, 10, 10}};
    RecordingSurface s(600, 400);
    s.SelectPen(caller);
    SeriesTask task = SmallRun();
    task.Alphabet = StandardAlphabet();
    PaintSummary(s, task);
    // SelectPen returns the pen that was selected until then, which is how the test learns what
    // PaintSummary left behind.
    EXPECT_EQ(s.SelectPen(Pen{}), caller);
}

TEST(SummaryPictureTest, ARecognizedWordIsReadLetterByLetterWithWrongLettersMarked) {
    struct Case {
        std::vector<int32_t> Truth;
        bool HasTruth;
        std::vector<int32_t> Read;
        const char* Line;
    };
    // Brackets mark a wrong letter, and the line ends with how many there are, or with "right" if
    // there are none. With no truth to compare, as in the last case, the letters are listed
    // without marks or verdict.
    const Case cases[] = {
        {{3, 7, 11}, true, {3, 7, 11}, "Word read: 3 7 11, right"},
        {{3, 7, 11}, true, {3, 9, 11}, "Word read: 3 [9] 11, 1 marked"},
        {{3, 7}, true, {3, 7, 2}, "Word read: 3 7 [2], 1 marked"},
        {{3, 7, 11}, false, {5, 6}, "Word read: 5 6"},
    };
    for (const Case& c : cases) {
        // The qualified name is needed: the using-declaration above brings in the function
        // testing::CompletedRun, which hides the type of the same name inside this namespace.
        quorvane::CompletedRun run;
        run.Task.Pattern = MakeWord(c.Truth);
        run.HasTruth = c.HasTruth;
        run.Recognized = Recognition{0, c.Read, {}};
        EXPECT_EQ(RecognizedWordLine(run), c.Line);
        // The word read is expected as the last of the facts, so a line added after it would fail
        // here.
        EXPECT_EQ(RunFactLines(run).back(), c.Line);
    }
    quorvane::CompletedRun given;
    given.Task.Pattern = MakeWord({3});
    for (const std::string& line : RunFactLines(given)) {
        EXPECT_EQ(line.find("Word read"), std::string::npos) << "a run told its pattern reads no word";
    }
}

/**
 * A run with every optional line of the summary on: seed, sound file, metrics, own letters,
 * variants with a price per fragment and a background, certainty.
 */
quorvane::CompletedRun EveryLineOn() {
    quorvane::CompletedRun run;
    run.Task = CompletedRun({1, 2, 3}, false, 30, kPreset600, 3);
    run.Seed = 3;
    run.SoundNote = "spoken_syllables_of_a_long_recording.wav, channel 1 of 2, 8000 Hz, block 80";
    run.Model.Variants = {{0.5, 0.75, 1, 1.25, 1.5}, {0.9, 1.1}};
    run.Model.FragmentCost = 12000;
    run.Model.Background = BackgroundChoice{true, 217, 0};
    RunMetrics metrics;
    metrics.Found = 9;
    metrics.Exact = 7;
    metrics.CostGap = 1234567;
    run.Metrics = metrics;
    run.Cost = 100000;
    Certainty certainty;
    // Read only after the task is assigned, because the costs are listed around the count this run
    // found: k costs 100000, the same as run.Cost, one fragment fewer costs 8344 more and one more
    // costs 16100 more.
    const int32_t k = run.Task.Estimation.FragCount;
    certainty.CostByCount = {{k - 1, 108344}, {k, 100000}, {k + 1, 116100}};
    run.Certainty = certainty;
    return run;
}

TEST(SummaryPictureTest, EveryLineOnNeverOverlapsOrIsCutAtAnySize) {
    const quorvane::CompletedRun run = EveryLineOn();
    const std::vector<std::string> facts = RunFactLines(run);
    ASSERT_GE(facts.size(), 6u);
    const std::pair<int, int> sizes[] = {{160, 290}, {260, 290}, {200, 480}, {330, 600}, {1000, 2400}, {90, 700}};
    for (const auto& [w, h] : sizes) {
        testing::PixelTextSurface s(w, h);
        PaintSummary(s, run.Task);
        // Boxes before this index belong to the summary and those from it on to the facts, so the
        // count must be taken between the two paint calls.
        const std::size_t spec = s.boxes.size();
        PaintRunFacts(s, run);
        ASSERT_GT(s.boxes.size(), spec) << w << "x" << h;
        std::string shown;
        for (std::size_t i = spec; i < s.boxes.size(); ++i) {
            const auto& box = s.boxes[i];
            EXPECT_FALSE(box.cut) << w << "x" << h << " \"" << box.text << "\"";
            EXPECT_LE(box.right, w) << box.text;
            // The letter cells end 300 units above the bottom of 1200, so the facts must start in
            // the lowest quarter: at a height of 480 that is from pixel 360 down, with half a
            // pixel allowed for rounding.
            EXPECT_GE(box.top, h * (1 - 300.0 / 1200) - 0.5) << "under the letter cells: " << box.text;
            // Runs over the summary's boxes too, so a fact is checked against the six lines above
            // as well as against the other facts.
            for (std::size_t j = 0; j < s.boxes.size(); ++j) {
                if (j == i) continue;
                EXPECT_FALSE(testing::Overlap(box, s.boxes[j]))
                    << w << "x" << h << " \"" << box.text << "\" and \"" << s.boxes[j].text << "\"";
            }
            shown += box.text + " ";
        }
        // Wrapped, the lines still say every word, unless some had to give way to "…".
        if (shown.find("\u2026") == std::string::npos) {
            // Splits each fact at blanks, with the step at == fact.size() closing the last word.
            // The boxes were joined with a blank between them, so a word broken across two boxes
            // would not be found: when nothing is shortened, each word must stand whole in one
            // box.
            for (const std::string& fact : facts) {
                std::size_t from = 0;
                for (std::size_t at = 0; at <= fact.size(); ++at) {
                    if (at < fact.size() && fact[at] != ' ') continue;
                    const std::string word = fact.substr(from, at - from);
                    EXPECT_NE(shown.find(word), std::string::npos) << w << "x" << h << ": " << word;
                    from = at + 1;
                }
            }
        }
    }
}

// A model from its parts; built by assignment, since GCC 12 at -O3 takes a table of nested braced
// vectors for one it may destroy uninitialised.
SignalModel ModelOf(std::vector<double> gains, std::vector<double> stretches, int64_t cost,
                    std::optional<BackgroundChoice> background) {
    SignalModel model;
    model.Variants.Gains = std::move(gains);
    model.Variants.Stretches = std::move(stretches);
    model.FragmentCost = cost;
    model.Background = background;
    return model;
}

TEST(SummaryPictureTest, TheVariantsPriceAndBackgroundUsedAreNamedOnALineOfTheirOwn) {
    struct Case {
        SignalModel model;
        std::string line;  // empty: no line
    };
    // Only what departs from the plain model is named: a single gain or stretch of 1 and a cost of
    // 0 are left out. So {1}, {0.8, 1.25} and 40 name the stretches and the cost but no gains. A
    // running median with a window of 0 is described as the median of the whole sequence.
    const std::vector<Case> cases = {
        {SignalModel{}, ""},
        {ModelOf({0.5, 2}, {1}, 0, std::nullopt), "Divided with gains 0.5, 2"},
        {ModelOf({1}, {0.8, 1.25}, 40, std::nullopt), "Divided with stretches 0.8, 1.25; fragment cost 40"},
        {ModelOf({1}, {1}, 0, BackgroundChoice{true, 61, 0}), "Divided with background: running median of 61 samples"},
        {ModelOf({1}, {1}, 0, BackgroundChoice{true, 0, 0}), "Divided with background: median of the whole sequence"},
        {ModelOf({1}, {1}, 7, BackgroundChoice{false, 0, -30}),
         "Divided with fragment cost 7; background: constant -30"},
    };
    for (const Case& c : cases) {
        // The line must be the same whether or not the run knows its true pattern.
        for (const bool truth : {true, false}) {
            quorvane::CompletedRun run;
            run.Task = CompletedRun({1, 2, 3}, false, 30, kPreset600, 3);
            run.HasTruth = truth;
            run.Model = c.model;
            const std::vector<std::string> lines = RunFactLines(run);
            const auto named = std::find_if(lines.begin(), lines.end(),
                                            [](const std::string& l) { return l.rfind("Divided with", 0) == 0; });
            if (c.line.empty()) {
                // The streamed *named is evaluated only if the check fails, and then named points
                // at a real line, so the end iterator is never dereferenced.
                EXPECT_TRUE(named == lines.end()) << *named;
            } else {
                ASSERT_TRUE(named != lines.end()) << c.line;
                EXPECT_EQ(*named, c.line);
            }
        }
    }
}

TEST(SummaryPictureTest, LongLinesWrapAfterABlankOrBetweenCharacters) {
    // At 70 pixels a line holds ten characters: "Count 9; 8:" would need eleven, so the break
    // falls after "Count 9;" and the blank there is dropped. A word with no blank is cut at the
    // width, four characters at 28 pixels. The Greek letters take two bytes each but count as one
    // character, so the cut must not fall inside one.
    RecordingSurface s(100, 100);  // 7 pixels a character
    const struct {
        std::string line;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"Count 9; 8: +8344 (0.83)", 70, {"Count 9;", "8: +8344", "(0.83)"}},
        {"Sound: a.wav, 8000 Hz", 1000, {"Sound: a.wav, 8000 Hz"}},
        {"abcdefghij", 28, {"abcd", "efgh", "ij"}},
        {"\u03c3\u03c3\u03c3", 14, {"\u03c3\u03c3", "\u03c3"}},
        {"", 50, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapToWidth(s, c.line, c.width), c.lines) << c.line;
}

TEST(SummaryPictureTest, WrongLettersAreTheOnesALeastEditAlignmentLeavesUnpaired) {
    struct Case {
        std::vector<int32_t> Read;
        std::vector<int32_t> Truth;
        std::vector<bool> Marked;
    };
    // In the tie, reading {2, 1} for {1, 2} takes two edits either way: replacing both letters, or
    // dropping the 2 and adding one at the end. The second would mark only one letter; the
    // expected result follows the first and marks both.
    const Case cases[] = {
        {{3, 7, 11}, {3, 7, 11}, {false, false, false}},
        {{3, 9, 11}, {3, 7, 11}, {false, true, false}},            // one letter read wrong
        {{5, 3, 7, 11}, {3, 7, 11}, {true, false, false, false}},  // one too many in front: only it
        {{3, 11}, {3, 7, 11}, {false, false}},                     // one left out: nothing read is wrong
        {{2, 1}, {1, 2}, {true, true}},                            // ties pair place by place
        {{4, 4}, {}, {false, false}},                              // no truth, no marks
        {{}, {1, 2}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkedLetters(c.Read, c.Truth), c.Marked);
    // Words too long to align in a paint are compared place by place: one letter too many in
    // front then marks every letter that moved, and a letter past the truth's end.
    std::vector<int32_t> truth(2100), read(2101);
    // Alternating 1 and 2 makes each letter differ from its neighbour. Once shifted by one,
    // read[i] is truth[i - 1] and never equals truth[i] for i from 1 to 2099, while read[2100] has
    // no counterpart, which makes 2100 marks.
    for (std::size_t s = 0; s < truth.size(); ++s) truth[s] = 1 + static_cast<int32_t>(s % 2);
    read[0] = 1;
    std::copy(truth.begin(), truth.end(), read.begin() + 1);
    // 2100 * 2101 is 4412100 cells. If the limit were raised past that, the words would be aligned
    // and the count below would no longer hold.
    ASSERT_GT(truth.size() * read.size(), kMostAlignedCells);
    const std::vector<bool> marked = MarkedLetters(read, truth);
    EXPECT_EQ(std::count(marked.begin(), marked.end(), true), 2101 - 1) << "read[0] = truth[0], the rest shifted";
    std::vector<int32_t> shorter(truth.begin(), truth.begin() + 1000);
    read.assign(shorter.begin(), shorter.end());
    // Now 1001 letters against 1000, or 1001000 cells, which has to stay within the limit for the
    // last check to see an alignment.
    read.insert(read.begin(), 1);
    const std::vector<bool> aligned = MarkedLetters(read, shorter);
    EXPECT_EQ(std::count(aligned.begin(), aligned.end(), true), 1) << "short enough to align: the one extra letter";
}

TEST(SummaryPictureTest, TheWordReadIsDrawnLetterByLetterUnderTheTrueOneWithWrongLettersMarked) {
    // True word 3 7 11; read 3 9 11 5: the 9 and the extra 5 are wrong. Three cells of 200 units
    // over 600 pixels; the four letters read share that width, 150 units (pixels) each.
    quorvane::CompletedRun run;
    run.Task = CompletedRun({3, 7, 11}, false, 0, kPreset200, 5);
    run.Recognized = Recognition{0, {3, 9, 11, 5}, {}};
    // Three letters make 600 units over 600 pixels, so x is the same in both. Down the picture
    // 1200 units fall on 400 pixels, three to a pixel, which is why heights below are written as
    // 400 - units / 3.0.
    SvgSurface svg(600, 400);
    PaintSummary(svg, run.Task);
    PaintRunFacts(svg, run);
    const std::string doc = svg.Document();
    const std::vector<testing::SvgPath> paths = testing::SvgPaths(doc);
    // Half a pixel each way for the document's rounding to two decimals.
    const double rowTop = 400 - kReadWordTop / 3.0 - 0.5, rowBottom = 400 - kReadWordBottom / 3.0 + 0.5;
    const std::vector<bool> wrong = {false, true, false, true};
    const int32_t letterLength = run.Task.Alphabet->LetterLength;
    for (std::size_t s = 0; s < wrong.size(); ++s) {
        SCOPED_TRACE(s);
        const double left = 150.0 * s, right = 150.0 * (s + 1);
        const std::vector<testing::SvgPath> curves =
            testing::PathsInside(paths, wrong[s] ? "#dc0000" : "#000000", left, right, rowTop, rowBottom);
        // A wrong letter's curve and its frame are both red, so colour alone can't tell them
        // apart. The curve is picked out by its width of 1 and its point count, the frame by its
        // width of 2.
        int letterCurves = 0;
        for (const testing::SvgPath& p : curves) {
            // The axis start, every sample, and back to the axis.
            letterCurves += p.Width == 1 && p.Points.size() == static_cast<std::size_t>(letterLength) + 2 ? 1 : 0;
        }
        EXPECT_EQ(letterCurves, 1) << "one small curve per letter read, in its cell";
        const std::vector<testing::SvgPath> frames =
            testing::PathsInside(paths, "#dc0000", left, right, rowTop, rowBottom);
        const bool framed =
            std::any_of(frames.begin(), frames.end(), [](const testing::SvgPath& p) { return p.Width == 2; });
        EXPECT_EQ(framed, wrong[s]) << "a wrong letter, and only one, is framed in red";
    }
    // The true word's cells keep their place and look (black curves 300..600 units up).
    EXPECT_EQ(testing::PathsInside(paths, "#dc0000", 0, 600, 0, 400 - 300 / 3.0).size(), 0u);
    // The facts start under the word's band, so nothing written overlaps the small curves.
    for (const testing::SvgText& t : testing::SvgTexts(doc)) {
        // Picks the texts lower than the top of the letter cells, 200 pixels down, which leaves
        // the summary's own lines out of the check.
        if (t.Y > 400 - 600 / 3.0) {
            EXPECT_GE(t.Y - 0.8 * SvgSurface::kFontPixels, rowBottom) << t.Text;
        }
    }

    // A word read of thousands of letters would have cells of no width: its band is left out and
    // the facts keep their place.
    const std::vector<int32_t> wordRead = run.Recognized->Word;
    // 5000 letters over 600 pixels would leave 0.12 of a pixel for each cell.
    run.Recognized->Word.assign(5000, 3);
    SvgSurface crowded(600, 400);
    PaintSummary(crowded, run.Task);
    PaintRunFacts(crowded, run);
    // Put back before the later pictures, which paint the same run again.
    run.Recognized->Word = wordRead;
    EXPECT_TRUE(
        testing::PathsInside(testing::SvgPaths(crowded.Document()), "#000000", 0, 600, rowTop, rowBottom).empty());
    const std::vector<testing::SvgText> crowdedTexts = testing::SvgTexts(crowded.Document());
    const auto firstFact = std::find_if(crowdedTexts.begin(), crowdedTexts.end(),
                                        [](const testing::SvgText& t) { return t.Y > 400 - 300 / 3.0; });
    // Stops the test before firstFact is dereferenced if no text lies below the letter cells.
    ASSERT_NE(firstFact, crowdedTexts.end());
    // An SVG text's Y is its baseline, so 0.8 of the font size is taken off to reach its top. That
    // top is expected 260 units up, about 313.3 pixels down: the facts move up into the place the
    // band leaves free.
    EXPECT_NEAR(firstFact->Y - 0.8 * SvgSurface::kFontPixels, 400 - 260 / 3.0, 0.5)
        << "the first fact at its usual place";

    // Without a truth nothing is marked; a run told its word draws no band.
    run.HasTruth = false;
    SvgSurface noTruth(600, 400);
    PaintSummary(noTruth, run.Task);
    PaintRunFacts(noTruth, run);
    EXPECT_TRUE(testing::PathsInside(testing::SvgPaths(noTruth.Document()), "#dc0000", 0, 600, 0, 400).empty());
    run.Recognized.reset();
    // The truth is switched back on so that the empty band can only be due to the missing
    // recognized word.
    run.HasTruth = true;
    SvgSurface given(600, 400);
    PaintSummary(given, run.Task);
    PaintRunFacts(given, run);
    for (const char* color : {"#000000", "#dc0000"}) {
        EXPECT_TRUE(
            testing::PathsInside(testing::SvgPaths(given.Document()), color, 0, 600, rowTop, rowBottom).empty());
    }
}

}  // namespace
}  // namespace quorvane
