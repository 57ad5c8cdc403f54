#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/paint/results_picture.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** How the samples of a sequence read from a sound file map to time: sample i starts at i * Block / Rate seconds. */
struct SampleTiming {
    /** The file's samples per second; a timing without a positive rate has no seconds. */
    int32_t Rate = 0;
    /** The file's samples behind one sample of the sequence: the block envelope's block, 1 without one. */
    int32_t Block = 1;
    friend bool operator==(const SampleTiming&, const SampleTiming&) = default;
};

/**
 * The time of sample `sample` under `timing`, with as many decimals as tell one sample from the
 * next (3 at 200 samples a second, 5 at 44100), e.g. "6.170 s"; empty without a positive rate.
 */
std::string SecondsAt(int64_t sample, SampleTiming timing);

/** One mark of a time ruler: the client pixel column of its line and its label, written right of it. */
struct RulerMark {
    int Pixel = 0;
    std::string Label;
    friend bool operator==(const RulerMark&, const RulerMark&) = default;
};

/** Pixels between a mark's line and its label, and at least between a label and the next mark. */
inline constexpr int kRulerLabelPad = 3;
inline constexpr int kRulerGap = 8;

/**
 * The marks in samples of a results picture `width` pixels wide showing `visible` of n samples: at
 * the multiples of the smallest step of 1, 2 or 5 times a power of ten whose labels, each written
 * kRulerLabelPad right of its mark and measured on `surface`, end at least kRulerGap before the next
 * mark. Only samples 0..n-1 get a mark, and only where the mark lies at or right of pixel `from`
 * and its label ends inside the picture; so marks and labels never overlap, at any zoom.
 */
std::vector<RulerMark> SampleMarks(const Surface& surface, SampleRange visible, int32_t n, int width, int from = 0);

/**
 * The same in seconds of `timing` (labels such as "0.25 s", as many decimals as the step has), the
 * marks placed at the exact, possibly fractional, sample each time falls on. None without a rate.
 */
std::vector<RulerMark> SecondMarks(const Surface& surface, SampleRange visible, int32_t n, int width,
                                   SampleTiming timing, int from = 0);

/**
 * The time rulers of a results picture, in grey, drawn in client pixels (the mapping is left at
 * one unit a pixel, y downward): SampleMarks along the bottom edge and, with a timing, SecondMarks
 * along the top edge from pixel `topFrom` on (right of the top plot's title). Each mark's line is
 * one text line high at its edge, its label beside it. A client less than four text lines high
 * gets no rulers.
 */
void PaintTimeRulers(Surface& surface, SampleRange visible, int32_t n, std::optional<SampleTiming> timing, int topFrom);

/**
 * The results picture as the window shows it and saves it: PaintResults with `look`, then the time
 * rulers (seconds with a timing), the seconds starting right of the top plot's title, when there
 * is RoomForTimeRulers. Leaves the mapping at client pixels when it draws them.
 */
void PaintResultsWithRulers(Surface& surface, const SeriesTask& task, SampleRange visible, const ResultsLook& look,
                            std::optional<SampleTiming> timing, const std::vector<int32_t>* estimatedWord = nullptr);

inline constexpr Rgb kRulerGrey{96, 96, 96};

}  // namespace quorvane
