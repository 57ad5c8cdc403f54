/*
 * Checks the text shown for the sample under the pointer: its values, the fragment and series that
 * cover it, the letter read there, and its time in seconds. The signals are hand-made records
 * whose samples follow a simple repeating rule, so each expected text can be worked out from the
 * sample number. Lookups outside the sequence or outside a fragment yield nothing instead of
 * failing.
 */
#include "ui/paint/readout.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The first entry of pos is filler for the fragment numbering from 1 and is not counted, so pos
// must not be empty.
SeriesSignal Record(std::vector<int32_t> pos, std::vector<int32_t> seriesEnd, int32_t n) {
    SeriesSignal r;
    r.FragCount = static_cast<int32_t>(pos.size()) - 1;
    r.Pos = std::move(pos);
    r.SeriesEnd = std::move(seriesEnd);
    r.Length = n;
    r.Samples.resize(static_cast<std::size_t>(n));
    // The values run from -3 to 3 and repeat every 7 samples: sample 55 holds 55 % 7 - 3 = 3,
    // sample 35 holds -3.
    for (int32_t i = 0; i < n; ++i) r.Samples[static_cast<std::size_t>(i)] = i % 7 - 3;
    return r;
}

// Fragments of 20 samples at 0, 10, 50 and 70 in two series of two: overlaps go to the later
// fragment, gaps and the samples past the last fragment to none.
TEST(Readout, FindsTheFragmentAndSeriesUnderASample) {
    const SeriesSignal r = Record({0, 0, 10, 50, 70}, {0, 2, 4}, 100);
    // A fragment covers its start and the 19 samples after it: 29 is the last of the one at 10,
    // and 30 already belongs to none. Sample 10 is covered twice and goes to fragment 2.
    const struct {
        int64_t sample;
        std::optional<std::pair<int32_t, int32_t>> at;
    } cases[] = {{0, {{1, 1}}},      {9, {{1, 1}}},      {10, {{2, 1}}},    {29, {{2, 1}}},
                 {30, std::nullopt}, {49, std::nullopt}, {50, {{3, 2}}},    {70, {{4, 2}}},
                 {89, {{4, 2}}},     {90, std::nullopt}, {-1, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const std::optional<FragmentAt> at = FragmentCovering(r, c.sample, 20);
        ASSERT_EQ(at.has_value(), c.at.has_value());
        if (at) {
            EXPECT_EQ(std::make_pair(at->Fragment, at->Series), *c.at);
        }
    }
    EXPECT_FALSE(FragmentCovering(Record({0}, {0}, 100), 5, 20).has_value()) << "no fragments";
}

TEST(Readout, NamesTheLetterARecognizedFragmentWasReadAs) {
    const SeriesSignal r = Record({0, 0, 10, 50, 70}, {0, 2, 4}, 100);
    // The letters have no filler slot, so fragment f takes entry f - 1: sample 55 lies in fragment
    // 3 and reads 9.
    const std::vector<int32_t> letters{4, 4, 9, 2};
    const struct {
        int64_t sample;
        const char* text;
    } cases[] = {{5, "; read as letter 4"}, {55, "; read as letter 9"}, {89, "; read as letter 2"}, {40, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReadLetterAt(r, letters, c.sample, 20), c.text) << c.sample;
    }
    // Sample 75 lies in fragment 4, past the end of the two letters given.
    EXPECT_EQ(ReadLetterAt(r, {4, 4}, 75, 20), "") << "a fragment without a letter names none";
}

TEST(Readout, NamesTheValuesAndFragmentsUnderTheSample) {
    SeriesTask task;
    task.N = 100;
    task.FragLen = 20;
    task.Unobservable = Record({0, 0, 10, 50, 70}, {0, 2, 4}, 100);
    task.Observable.Length = 100;
    task.Observable.Samples.assign(100, 5);
    task.Estimation = Record({0, 2, 48}, {0, 1, 2}, 100);
    // The estimated fragment at 48 covers 48 to 67, and so sample 55. The last argument decides
    // whether the true fragment is named as well.
    EXPECT_EQ(ReadoutAt(task, 55, true),
              "Sample 55: unobservable 3, observable 5, estimation 3; true fragment 3 (series 2), estimated "
              "fragment 2 (series 2)");
    EXPECT_EQ(ReadoutAt(task, 35, false),
              "Sample 35: unobservable -3, observable 5, estimation -3; no estimated fragment");
    EXPECT_EQ(ReadoutAt(task, 100, true), "");
    EXPECT_EQ(ReadoutAt(task, -1, true), "");
    // A sound file's sequence is read in seconds too, to a sample's resolution.
    EXPECT_EQ(ReadoutAt(task, 55, false, SampleTiming{16000, 80}).substr(0, 24), "Sample 55 at 0.275 s: un");
    EXPECT_EQ(ReadoutAt(task, 35, false, std::nullopt), ReadoutAt(task, 35, false));
}

TEST(Readout, SecondsHaveTheDecimalsThatTellOneSampleFromTheNext) {
    // The decimals follow from the time between samples: 80 / 16000 = 0.005 needs three, 1 / 8
    // needs one, and 7 whole seconds need none. A step of 0 is read as 1, and a rate of 0 gives no
    // text, since there is nothing to divide by.
    const struct {
        int64_t sample;
        SampleTiming timing;
        const char* text;
    } cases[] = {
        {0, {16000, 80}, "0.000 s"},
        {1, {16000, 80}, "0.005 s"},
        {12345, {44100, 1}, "0.27993 s"},
        {8, {8, 1}, "1.0 s"},
        {3, {1, 7}, "21 s"},
        {100000000, {48000, 1}, "2083.33333 s"},
        {7, {100000, 0}, "0.00007 s"},
        {5, {0, 1}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SecondsAt(c.sample, c.timing), c.text) << c.sample;
}

}  // namespace
}  // namespace quorvane
