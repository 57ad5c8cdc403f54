/*
 * Paints a run's side panel: the task's figures at the top, the pattern's letters in cells, and
 * under them the word read and the run's facts. PaintSummary clears the surface and sets a mapping
 * 1200 units high and one cell wide per pattern letter. PaintRunFacts sets no mapping of its own,
 * so it must follow PaintSummary on the same surface. The wording of the facts is built apart from
 * the drawing and wrapped to the pane afterwards. MarkedLetters decides which letters count as
 * wrong for both the drawn word and its text line, so the two agree.
 */
#include "ui/paint/summary_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "core/numeric.h"
#include "core/ratios.h"
#include "io/numbers.h"
#include "ui/paint/certainty_picture.h"
#include "ui/paint/plot_letter.h"

namespace quorvane {

namespace {

// Cells keep this logical width however many letters the pattern has; more letters widen the
// logical picture, so each one shrinks in pixels.
constexpr int kCellWidth = 200;
constexpr int kLogicalHeight = 1200;
constexpr int kTextX = 5;
constexpr int kCellBottom = 300;
constexpr int kCellTop = 600;
// The run's facts share the free band under the cells, one line each from its top down.
constexpr int kFactsTop = 260;
constexpr int kFactsStep = 60;
// Under a word read, the facts start below its band.
constexpr int kFactsUnderWordTop = kReadWordBottom - 20;
constexpr int kWordInset = 6;
// Measured in pixels, unlike the sizes above: below this PaintReadWord gives up and the facts keep
// their higher place.
constexpr double kLeastWordCellPixels = 6;
constexpr Rgb kWrongLetter{220, 0, 0};
constexpr Rgb kWordAxis{200, 200, 200};

// Letter `letter` as a curve scaled to fit the cell both ways: its axis, then its samples from the
// axis and back, in `color`. A letter the alphabet does not hold draws the axis alone.
void PlotSmallLetter(Surface& surface, const Alphabet& alphabet, int32_t letter, int x1, int y1, int x2, int y2,
                     Rgb color) {
    const int left = x1 + kWordInset;
    // In a cell narrower than its two insets the curve shrinks to a vertical line instead of
    // running backwards.
    const int right = std::max(left, x2 - kWordInset);
    const int mid = y1 + (y2 - y1) / 2;
    surface.SelectPen({PenStyle::Solid, 1, kWordAxis});
    surface.MoveTo(left, mid);
    surface.LineTo(right, mid);
    const int n = alphabet.LetterLength;
    // Letters are numbered from 1. The tests run from cheap to deep: the index is checked before
    // the shape is read, the shape before its samples, and the amplitude because it divides below.
    const bool drawable =
        letter >= 1 && letter <= alphabet.LetterCount && n > 0 && alphabet.MaxAmplitude > 0 &&
        static_cast<std::size_t>(letter) < alphabet.Shapes.size() &&
        alphabet.Shapes[static_cast<std::size_t>(letter)] != nullptr &&
        alphabet.Shapes[static_cast<std::size_t>(letter)]->Samples.size() >= static_cast<std::size_t>(n);
    if (!drawable) return;
    surface.SelectPen({PenStyle::Solid, 1, color});
    const int64_t half = std::max(0, (y2 - y1) / 2 - kWordInset);
    // Spreads the samples over the full width, first at the left edge and last at the right: 5
    // samples from 6 to 194 put the middle one at 100. A single sample would divide by zero
    // without the maximum.
    const auto x = [&](int i) { return left + static_cast<int>(int64_t{i} * (right - left) / std::max(n - 1, 1)); };
    surface.MoveTo(left, mid);
    for (int i = 0; i < n; ++i) {
        surface.LineTo(x(i),
                       mid + static_cast<int>(int64_t{alphabet.Sample(letter, i)} * half / alphabet.MaxAmplitude));
    }
    surface.LineTo(x(n - 1), mid);
}

// Item 0 of the pattern is not part of the word, so the letters are taken from item 1 on. An empty
// result means there is nothing to compare with, and then no letter is marked.
std::vector<int32_t> TrueWord(const CompletedRun& run) {
    if (!run.HasTruth || !run.Task.Pattern || run.Task.Pattern->Items.empty()) return {};
    return {run.Task.Pattern->Items.begin() + 1, run.Task.Pattern->Items.end()};
}

// The word read, in cells under the pattern's: as wide as its cells while the word is no longer.
// False, drawing nothing, when its cells would be too narrow to show a letter.
bool PaintReadWord(Surface& surface, const CompletedRun& run) {
    // The caller must have checked that Recognized is set.
    const std::vector<int32_t>& word = run.Recognized->Word;
    if (word.empty()) return false;
    const int32_t letters = run.Task.Pattern ? run.Task.Pattern->Count : 0;
    const int64_t span = int64_t{kCellWidth} * std::max(letters, 1);
    // A pattern of 4 letters spans 800 units: a word of up to 4 letters keeps cells of 200, and
    // one of 5 gets cells of 160.
    const int64_t cell = std::min<int64_t>(kCellWidth, span / static_cast<int64_t>(word.size()));
    // The cell's width turned into pixels. A word so long that its cell rounds down to zero units
    // is refused here too.
    if (static_cast<double>(cell) * surface.ClientWidth() / static_cast<double>(span) < kLeastWordCellPixels) {
        return false;
    }
    const std::vector<bool> marked = MarkedLetters(word, TrueWord(run));
    static const Alphabet kNoLetters;
    const Alphabet& alphabet = run.Task.Alphabet ? *run.Task.Alphabet : kNoLetters;
    const Pen previous = surface.SelectPen({PenStyle::Solid, 1, kBlack});
    for (std::size_t s = 0; s < word.size(); ++s) {
        const int x1 = SaturateToInt(cell * static_cast<int64_t>(s));
        // The right edge comes from the next index rather than from adding a width, so
        // neighbouring cells share it exactly.
        const int x2 = SaturateToInt(cell * static_cast<int64_t>(s + 1));
        PlotSmallLetter(surface, alphabet, word[s], x1, kReadWordBottom, x2, kReadWordTop,
                        marked[s] ? kWrongLetter : kBlack);
        // The frame is drawn 2 units inside the cell, so the frames of two marked neighbours stay
        // apart.
        if (marked[s]) {
            // Lines rather than Rectangle, whose white inside would hide the curve.
            surface.SelectPen({PenStyle::Solid, 2, kWrongLetter});
            surface.MoveTo(x1 + 2, kReadWordBottom);
            surface.LineTo(x1 + 2, kReadWordTop);
            surface.LineTo(x2 - 2, kReadWordTop);
            surface.LineTo(x2 - 2, kReadWordBottom);
            surface.LineTo(x1 + 2, kReadWordBottom);
        }
    }
    surface.SelectPen(previous);
    return true;
}

// The format must take exactly one int. Text beyond 63 characters is cut off.
std::string Formatted(const char* format, int32_t value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The count's margin, when the run's certainty was worked out.
void AddCountMargin(std::vector<std::string>& lines, const CompletedRun& run) {
    // Both are needed, since the margin is stated from the certainty and the run's own cost
    // together.
    if (!run.Certainty || !run.Cost) {
        return;
    }
    const int32_t estimated = run.Task.Estimation.FragCount;
    // With no costs by count and a note present, the line says so instead of giving a margin.
    if (run.Certainty->CostByCount.empty() && !run.CertaintyNote.empty()) {
        lines.push_back("Count " + std::to_string(estimated) + "; other counts not priced");
    } else {
        lines.push_back(CountMarginText(*run.Certainty, estimated, *run.Cost, CertaintySigma(run)));
    }
}

}  // namespace

std::string LettersLine(const Alphabet* alphabet) {
    // A missing alphabet is reported as the standard one. An unnamed alphabet of 6 letters gives
    // "Letters: own, 6 of 20 samples" when its letters are 20 long.
    if (alphabet == nullptr || IsStandardAlphabet(*alphabet)) {
        return "Letters: standard";
    }
    return "Letters: " + (alphabet->Name.empty() ? std::string("own") : alphabet->Name) + ", " +
           std::to_string(alphabet->LetterCount) + " of " + std::to_string(alphabet->LetterLength) + " samples";
}

void PaintSummary(Surface& surface, const SeriesTask& task, const NoiseRatios* known) {
    surface.FillClient(kWhite);
    const int32_t letters = task.Pattern ? task.Pattern->Count : 0;
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    // At least one cell is kept, so an empty pattern still has a valid width for the text. The
    // negative height and the origin at h make y grow upward from the bottom edge.
    surface.SetMapping(SaturateToInt(int64_t{kCellWidth} * std::max(letters, 1)), kLogicalHeight, w, -h, 0, h);
    surface.SetTransparentBackground();

    // Ratios passed in are used as they are, which spares computing them from the task again.
    const NoiseRatios ratios = known != nullptr ? *known : ComputeNoiseRatios(task);
    surface.TextOut(kTextX, 1150, Formatted("N = %d ", task.N));
    surface.TextOut(kTextX, 1100, Formatted("T_min = %d", task.TMin));
    surface.TextOut(kTextX, 1050, Formatted("T_max = %d", task.TMax));
    surface.TextOut(kTextX, 900, FormatRatio("NSR", ratios.InsideFragments));
    surface.TextOut(kTextX, 800, FormatRatio("All NSR", ratios.All));
    surface.TextOut(kTextX, 700, Formatted("Alphabet Size = %d", task.Alphabet ? task.Alphabet->LetterCount : 0));

    if (letters < 1) {
        return;
    }
    // With no alphabet every letter is outside it, so PlotLetter draws the cell's axes only.
    static const Alphabet kNoLetters;
    const Alphabet& alphabet = task.Alphabet ? *task.Alphabet : kNoLetters;
    // The count may exceed the items held, so the loop stops at whichever is smaller. Items
    // without even entry 0 give -1 here and draw nothing.
    const int64_t stored = std::min<int64_t>(letters, static_cast<int64_t>(task.Pattern->Items.size()) - 1);
    for (int64_t f = 1; f <= stored; ++f) {
        PlotLetter(surface, alphabet, task.Pattern->Items[static_cast<std::size_t>(f)],
                   SaturateToInt(kCellWidth * (f - 1)), kCellBottom, SaturateToInt(kCellWidth * f), kCellTop, 0,
                   PenStyle::Solid, 1, 0, 0, 0);
    }
}

// Names only what differs from a plain model, so an empty text means nothing was changed and
// callers leave the line out. A fragment cost of 3 with a constant background of 7 gives "fragment
// cost 3; background: constant 7".
std::string SignalModelText(const SignalModel& model) {
    const auto list = [](const std::vector<double>& values) {
        std::string out;
        for (const double v : values) out += (out.empty() ? "" : ", ") + FormatDouble(v);
        return out;
    };
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (model.Variants.Gains != std::vector<double>{1.0}) add("gains " + list(model.Variants.Gains));
    if (model.Variants.Stretches != std::vector<double>{1.0}) add("stretches " + list(model.Variants.Stretches));
    if (model.FragmentCost != 0) add("fragment cost " + std::to_string(model.FragmentCost));
    if (model.Background) {
        const BackgroundChoice& b = *model.Background;
        // The window has a meaning only for a median, so the constant case is settled first; a
        // window of 0 stands for the whole sequence.
        add(!b.Median       ? "background: constant " + std::to_string(b.Constant)
            : b.Window == 0 ? std::string("background: median of the whole sequence")
                            : "background: running median of " + std::to_string(b.Window) + " samples");
    }
    return text;
}

std::vector<std::string> RunFactLines(const CompletedRun& run) {
    const SeriesTask& task = run.Task;
    std::vector<std::string> lines;
    const char* count = run.KnownCount ? "KNOWN" : "UnKNOWN";
    // A seed marks a generated sequence, and only then is there a noise level to state.
    if (run.Seed) {
        lines.push_back("Seed = " + std::to_string(*run.Seed));
        lines.push_back("Noise = " + std::to_string(task.NoiseLevel) + ", " + count);
    } else {
        lines.push_back(std::string("Sequence from a file, ") + count);
    }
    if (!run.SoundNote.empty()) lines.push_back("Sound: " + run.SoundNote);
    // Without a truth there is no true count and nothing to score against, so this branch leaves
    // both out and returns.
    if (!run.HasTruth) {
        lines.push_back("Fragments: estimated " + std::to_string(task.Estimation.FragCount) + ", no truth");
        lines.push_back(LettersLine(task.Alphabet.get()));
        if (const std::string model = SignalModelText(run.Model); !model.empty())
            lines.push_back("Divided with " + model);
        AddCountMargin(lines, run);
        if (run.Recognized) {
            lines.push_back(RecognizedWordLine(run));
        }
        return lines;
    }
    lines.push_back("Fragments: true " + std::to_string(task.Unobservable.FragCount) + ", estimated " +
                    std::to_string(task.Estimation.FragCount));
    if (run.Metrics) {
        std::string found =
            "Found " + std::to_string(run.Metrics->Found) + ", exact " + std::to_string(run.Metrics->Exact);
        if (run.Metrics->CostGap) found += ", cost gap " + std::to_string(*run.Metrics->CostGap);
        lines.push_back(found);
    }
    lines.push_back(LettersLine(task.Alphabet.get()));
    if (const std::string model = SignalModelText(run.Model); !model.empty()) lines.push_back("Divided with " + model);
    AddCountMargin(lines, run);
    if (run.Recognized) {
        lines.push_back(RecognizedWordLine(run));
    }
    return lines;
}

// Aligns the word with the truth by least edit distance, so one extra or missing letter does not
// mark all that follow it. Word 1 2 3 against truth 1 3 marks only the 2, where comparing by
// position would mark 2 and 3.
std::vector<bool> MarkedLetters(const std::vector<int32_t>& word, const std::vector<int32_t>& truth) {
    std::vector<bool> marked(word.size(), false);
    if (truth.empty()) return marked;
    const std::size_t n = word.size(), m = truth.size();
    // The division comes first so that the product after it cannot wrap around. Pairs too large
    // for the table are compared position by position, and letters past the truth's end are
    // marked.
    if (n > kMostAlignedCells / (m + 1) || (n + 1) * (m + 1) > kMostAlignedCells) {
        for (std::size_t s = 0; s < n; ++s) marked[s] = s >= m || word[s] != truth[s];
        return marked;
    }
    // One row of edit distances at a time (word's first i letters against truth's first j), and
    // for every cell the step a least alignment takes into it, in the traceback's order of choice.
    enum Step : uint8_t { kPair, kWordLetter, kTrueLetter };
    std::vector<uint8_t> step((n + 1) * (m + 1), kTrueLetter);
    std::vector<std::size_t> above(m + 1), row(m + 1);
    // Against no letters of the word, each letter of the truth costs one step.
    for (std::size_t j = 0; j <= m; ++j) above[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = i;
        // In the first column no truth is left, so only a letter of the word can be taken; this
        // also keeps j from going below zero on the way back.
        step[i * (m + 1)] = kWordLetter;
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t pair = above[j - 1] + (word[i - 1] == truth[j - 1] ? 0 : 1);
            const std::size_t least = std::min({pair, above[j] + 1, row[j - 1] + 1});
            row[j] = least;
            // Ties go to the pair, then to the extra word letter, so equal alignments give the
            // same marks each time.
            step[i * (m + 1) + j] = least == pair ? kPair : least == above[j] + 1 ? kWordLetter : kTrueLetter;
        }
        // The finished row becomes the one above; the old one is overwritten on the next pass.
        std::swap(above, row);
    }
    // Walks back from the full lengths and stops when the word is used up, since letters left over
    // in the truth have nothing in the word to mark.
    for (std::size_t i = n, j = m; i > 0;) {
        switch (step[i * (m + 1) + j]) {
            case kPair:
                marked[i - 1] = word[i - 1] != truth[j - 1];
                --i, --j;
                break;
            case kWordLetter:
                marked[i - 1] = true;
                --i;
                break;
            default:
                --j;
        }
    }
    return marked;
}

// Wrong letters go in brackets: word 1 2 3 against truth 1 3 reads "Word read: 1 [2] 3, 1 marked".
// Recognized must be set.
std::string RecognizedWordLine(const CompletedRun& run) {
    const std::vector<int32_t> truth = TrueWord(run);
    std::string line = "Word read:";
    int32_t wrong = 0;
    const std::vector<int32_t>& word = run.Recognized->Word;
    const std::vector<bool> marked = MarkedLetters(word, truth);
    for (std::size_t s = 0; s < word.size(); ++s) {
        const bool right = !marked[s];
        wrong += right ? 0 : 1;
        line += right ? " " + std::to_string(word[s]) : " [" + std::to_string(word[s]) + "]";
    }
    if (!truth.empty()) {
        // Compares the words themselves, because a word that only lacks letters has no marks: 1
        // against 1 3 reads "0 marked", not "right".
        line += word == truth ? ", right" : ", " + std::to_string(wrong) + " marked";
    }
    return line;
}

// Fills each line with as many pieces as fit, in pixels of the surface's text. An empty or blank
// line gives no lines at all.
std::vector<std::string> WrapToWidth(const Surface& surface, const std::string& line, int width) {
    // Pieces that end just after ", ", "; " or a blank, so a line breaks where it reads well.
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < line.size(); ++i) {
        piece += line[i];
        if (line[i] == ' ') {
            pieces.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    const auto trimmed = [](std::string t) {
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    std::vector<std::string> out;
    std::string current;
    for (const std::string& p : pieces) {
        // Measured without trailing blanks, so a blank at the break does not push a fitting piece
        // to the next line. The first piece is taken whatever its width and is cut below if
        // needed.
        if (current.empty() || surface.TextWidth(trimmed(current + p)) <= width) {
            current += p;
        } else {
            out.push_back(trimmed(current));
            current = p;
        }
        // A piece wider than the whole width is cut between characters, never inside one.
        while (surface.TextWidth(trimmed(current)) > width) {
            std::size_t cut = 0;
            // Finds the longest start that fits. Bytes of the form 10xxxxxx continue a UTF-8
            // character, so no cut is tried in front of one.
            for (std::size_t i = 1; i <= current.size(); ++i) {
                if (i < current.size() && (static_cast<unsigned char>(current[i]) & 0xC0) == 0x80) continue;
                if (surface.TextWidth(current.substr(0, i)) > width) break;
                cut = i;
            }
            if (cut == 0) {  // not even one character fits: it goes alone
                // Taking at least one whole character shortens the text on each round, which is
                // what ends the loop.
                cut = 1;
                while (cut < current.size() && (static_cast<unsigned char>(current[cut]) & 0xC0) == 0x80) ++cut;
            }
            out.push_back(current.substr(0, cut));
            current.erase(0, cut);
        }
    }
    if (!trimmed(current).empty()) out.push_back(trimmed(current));
    return out;
}

void PaintRunFacts(Surface& surface, const CompletedRun& run) {
    const int32_t letters = run.Task.Pattern ? run.Task.Pattern->Count : 0;
    const int w = surface.ClientWidth();
    const int h = std::max(surface.ClientHeight(), 1);
    const double unitsWide = static_cast<double>(kCellWidth) * std::max(letters, 1);
    // Wrapping measures pixels while the text is placed in logical units, so the indent is
    // converted here and rounded up. Two pixels are left free on the right.
    const int left = static_cast<int>(std::ceil(kTextX * w / unitsWide));
    const int width = std::max(w - left - 2, 1);
    // A text line's height in logical units: lines never come closer than that, however small the pane.
    const double line = static_cast<double>(surface.TextHeight()) * kLogicalHeight / h;
    // Text of 16 pixels in a pane 300 high takes 64 units, so lines step by 65; at 600 high it
    // takes 32 and the usual 60 holds.
    const int step = std::max(kFactsStep, static_cast<int>(std::ceil(line)) + 1);
    int top = kFactsTop;
    // Painting the word comes first because its result decides where the facts begin.
    if (run.Recognized && PaintReadWord(surface, run)) top = kFactsUnderWordTop;
    std::vector<std::string> lines;
    for (const std::string& fact : RunFactLines(run)) {
        for (std::string& piece : WrapToWidth(surface, fact, width)) lines.push_back(std::move(piece));
    }
    // Lines whose bottom would leave the pane are not drawn; the last that shows says so.
    std::size_t fits = 0;
    for (int y = top; fits < lines.size() && y - line >= -0.5; y -= step) ++fits;
    // The mark takes the place of the last line that fits, so it needs no room of its own. When no
    // line fits, nothing is drawn.
    if (fits < lines.size() && fits > 0) lines[fits - 1] = "\u2026";
    int y = top;
    for (std::size_t i = 0; i < fits; ++i) {
        surface.TextOut(kTextX, y, lines[i]);
        y -= step;
    }
}

}  // namespace quorvane
