/*
 * Turns a sample index into one line of text from a task's signals and fragment arrangements. Both
 * the readout and the letter suffix locate their fragment through FragmentCovering, so for the
 * same record, sample and length they agree on it. Values or fragments that are absent become "-"
 * or "no ... fragment" in the text. Nothing is kept between calls.
 */
#include "ui/paint/readout.h"

#include <algorithm>

namespace quorvane {
namespace {

std::optional<int32_t> ValueAt(const Signal& signal, int64_t sample) {
    // Length and the stored size are checked separately, since either may be the smaller.
    if (sample < 0 || sample >= static_cast<int64_t>(signal.Samples.size()) || sample >= signal.Length) {
        return std::nullopt;
    }
    return signal.Samples[static_cast<std::size_t>(sample)];
}

std::string Value(const char* name, const Signal& signal, int64_t sample) {
    const std::optional<int32_t> v = ValueAt(signal, sample);
    return std::string(name) + " " + (v ? std::to_string(*v) : std::string("-"));
}

std::string Fragment(const char* which, const SeriesSignal& record, int64_t sample, int32_t fragLen) {
    const std::optional<FragmentAt> at = FragmentCovering(record, sample, fragLen);
    if (!at) return std::string("no ") + which + " fragment";
    return std::string(which) + " fragment " + std::to_string(at->Fragment) + " (series " + std::to_string(at->Series) +
           ")";
}

}  // namespace

std::optional<FragmentAt> FragmentCovering(const SeriesSignal& record, int64_t sample, int32_t fragLen) {
    // Slot 0 of Pos is skipped because fragments count from 1; an empty Pos gives -1 here and
    // leaves through the next test.
    const int64_t count = std::min<int64_t>(record.FragCount, static_cast<int64_t>(record.Pos.size()) - 1);
    if (count < 1 || fragLen < 1) return std::nullopt;
    // Positions ascend: the last fragment starting at or before the sample is the only candidate.
    const auto begin = record.Pos.begin() + 1;
    const auto end = begin + count;
    // With positions 10, 40, 70 and sample 45, this stops at 70, two past begin, so f is 2.
    const auto after = std::upper_bound(begin, end, sample, [](int64_t s, int32_t p) { return s < p; });
    if (after == begin) return std::nullopt;
    const auto f = static_cast<int32_t>(after - begin);  // 1-based number of that fragment
    // The end is exclusive and summed in 64 bits, so a position near the int32_t limit cannot
    // overflow.
    if (sample >= int64_t{record.Pos[static_cast<std::size_t>(f)]} + fragLen) return std::nullopt;
    int32_t series = 1;
    // SeriesEnd[s] is the last fragment of series s: with ends 3 and 5, fragment 4 passes 3, stops
    // at 5 and gets series 2.
    for (std::size_t s = 1; s < record.SeriesEnd.size() && record.SeriesEnd[s] < f; ++s)
        series = static_cast<int32_t>(s) + 1;
    return FragmentAt{f, series};
}

std::string ReadoutAt(const SeriesTask& task, int64_t sample, bool hasTruth) {
    return ReadoutAt(task, sample, hasTruth, std::nullopt);
}

std::string ReadoutAt(const SeriesTask& task, int64_t sample, bool hasTruth, std::optional<SampleTiming> timing) {
    if (sample < 0 || sample >= task.N) return {};
    const std::string at = timing ? SecondsAt(sample, *timing) : std::string();
    std::string text = "Sample " + std::to_string(sample) + (at.empty() ? "" : " at " + at) + ": " +
                       Value("unobservable", task.Unobservable, sample) + ", " +
                       Value("observable", task.Observable, sample) + ", " +
                       Value("estimation", task.Estimation, sample) + "; ";
    if (hasTruth) text += Fragment("true", task.Unobservable, sample, task.FragLen) + ", ";
    return text + Fragment("estimated", task.Estimation, sample, task.FragLen);
}

std::string ReadLetterAt(const SeriesSignal& estimation, const std::vector<int32_t>& fragmentLetters, int64_t sample,
                         int32_t fragLen) {
    const std::optional<FragmentAt> at = FragmentCovering(estimation, sample, fragLen);
    // Fragment is at least 1 here, so the subtraction below cannot wrap; a list shorter than the
    // arrangement yields no text.
    if (!at || static_cast<std::size_t>(at->Fragment) > fragmentLetters.size()) return {};
    return "; read as letter " + std::to_string(fragmentLetters[static_cast<std::size_t>(at->Fragment) - 1]);
}

}  // namespace quorvane
