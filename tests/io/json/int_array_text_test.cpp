// Arrays of integers read straight from their text: every entry exactly, and everything that is not
// such an array left to the general parser, by each way of reading this processor runs.

#include "io/json/int_array_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/local_costs.h"
#include "core/kernel_set.h"

namespace quorvane {
namespace {

// The entries of the array `text` starts with, or nullopt where it is left to the parser; the text
// is followed by the bytes the reader may look at, which hold a ']' and commas to show they are
// never taken.
std::optional<std::vector<int32_t>> Read(const std::string& text, std::size_t halvesFrom = kIntArrayHalvesFrom) {
    const std::string held = text + std::string(kIntArrayReadAhead, ',') + "]";
    const std::optional<IntArrayExtent> extent = FindIntArray(held, halvesFrom);
    if (!extent) return std::nullopt;
    std::vector<unsigned char> bytes(extent->Count * sizeof(int32_t));
    if (!ParseIntArray(held, *extent, bytes.data())) return std::nullopt;
    std::vector<int32_t> entries(extent->Count);
    std::memcpy(entries.data(), bytes.data(), bytes.size());
    return entries;
}

// CTest runs this binary once per instruction set (QUORVANE_KERNELS), so every reading is held
// to the same entries whichever way the set makes it read them.
using IntArrayText = ::testing::Test;

// The one processor switch decides the reading too: the wide one only under AVX-512 with its byte
// lanes, so naming a narrower set in the environment takes the divisions and the reading down alike.
TEST(ProcessorSwitch, DecidesTheWayEveryFollowerRuns) {
    const KernelSet active = ActiveKernelSet();
    if (const char* named = std::getenv("QUORVANE_KERNELS")) {
        ASSERT_EQ(KernelSetNamed(named), active);
    }
    EXPECT_EQ(IntArraysReadWide(), active == KernelSet::Avx512 && KernelSetHasByteLanes(active));
    EXPECT_EQ(CostSetOf(std::nullopt), active);
    for (const KernelSet set : {KernelSet::Portable, KernelSet::Avx2, KernelSet::Avx512}) {
        if (!ForceKernelSet(set)) continue;
        EXPECT_EQ(IntArraysReadWide(), set == KernelSet::Avx512 && KernelSetHasByteLanes(set)) << KernelSetName(set);
        EXPECT_EQ(CostSetOf(std::nullopt), set) << KernelSetName(set);
    }
    ASSERT_TRUE(ForceKernelSet(active));
}

TEST_F(IntArrayText, ReadsEveryLengthAndSignExactly) {
    struct Case {
        const char* Text;
        std::vector<int32_t> Entries;
    };
    const Case cases[] = {
        {"[0]", {0}},
        {"[-0]", {0}},
        {"[7,-8]", {7, -8}},
        {"[ 1 , -22 ,\n333\t,\r-4444 ]", {1, -22, 333, -4444}},
        {"[1234567,-1234567,12345678,-12345678,123456789]", {1234567, -1234567, 12345678, -12345678, 123456789}},
        {"[2147483647,-2147483648,1000000000,-999999999]", {2147483647, INT32_MIN, 1000000000, -999999999}},
        {"[10,20,0,100]", {10, 20, 0, 100}},
        // Eight bytes and nine, with and without a sign, among short ones.
        {"[-1234567,12345678,-12345678,123456789,1,-1,0,-0,99999999,-99999999,5]",
         {-1234567, 12345678, -12345678, 123456789, 1, -1, 0, 0, 99999999, -99999999, 5}},
        {"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33]",
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
          18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Read(c.Text), std::optional(c.Entries));
    }
}

TEST_F(IntArrayText, LeavesAnythingElseToTheParser) {
    for (const char* text : {"[]",
                             "[ ]",
                             "[1,]",
                             "[,1]",
                             "[1,,2]",
                             "[01]",
                             "[-01]",
                             "[00]",
                             "[-]",
                             "[- 1]",
                             "[+5]",
                             "[--5]",
                             "[1.5]",
                             "[1.]",
                             "[1e5]",
                             "[1E5]",
                             "[2147483648]",
                             "[-2147483649]",
                             "[12345678901]",
                             "[1 2]",
                             "[\"a\"]",
                             "[[1]]",
                             "[1,[2]]",
                             "[1,{}]",
                             "[true]",
                             "[null]",
                             "[1",
                             "1]",
                             "[0x10]",
                             "[1,2,3",
                             "[\x01]",
                             "[1\x00]",
                             "[1,2,3,4,5,6,7,-,9]",
                             "[1,2,3,4,5,6,7,8,9,07,1]",
                             "[1,-05,2]",
                             "[1,2,3,4,5,6,7,8,-00,1]",
                             "[1,2,3,4,5,6,7,8,1-2,3]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Read(text), std::nullopt);
    }
}

// Long arrays, whose entries cross the blocks the reader looks at in one go, with blanks and
// every length of number, held to the values they were written from; and the same arrays
// spoiled once at every place of a short stretch.
TEST_F(IntArrayText, LongArraysReadBackTheirValues) {
    uint32_t state = 2024;
    const auto draw = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    const int32_t scales[] = {9, 99, 999, 99999, 9999999, 99999999, 2147483647};
    for (int round = 0; round < 40; ++round) {
        std::vector<int32_t> values(1 + draw(600));
        std::string text = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int32_t scale = scales[draw(7)];
            values[i] = static_cast<int32_t>(draw(static_cast<uint32_t>(scale) + 1u)) * (draw(2) == 0 ? -1 : 1);
            if (i > 0) text += draw(5) == 0 ? " , " : ",";
            text += std::to_string(values[i]);
        }
        text += draw(3) == 0 ? "\n]" : "]";
        ASSERT_EQ(Read(text), std::optional(values)) << text;
        const std::size_t at = 1 + draw(static_cast<uint32_t>(text.size() - 2));
        for (const char spoiler : {'.', 'e', '[', '"', 'x'}) {
            std::string spoiled = text;
            spoiled[at] = spoiler;
            EXPECT_EQ(Read(spoiled), std::nullopt) << spoiled;
        }
    }
}

// Long arrays laid out as writers of JSON lay them out (", " after each comma, one entry a line
// indented, blanks of every kind before and after commas), read back to their values; a blank
// put inside one of their numbers, or between its sign and its digits, refuses the whole.
TEST_F(IntArrayText, BlanksBetweenTokensAnywhereInLongArrays) {
    uint32_t state = 77;
    const auto draw = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    const char* const separators[] = {", ", ",\n ", " ,\t", "\r\n,  ", ",\n                                    "};
    const char* const blanks[] = {" ", "\t", "\n", "\r", "  \n "};
    for (int round = 0; round < 30; ++round) {
        const char* const mixed = round % 6 == 5 ? nullptr : separators[round % 6 % 5];
        std::vector<int32_t> values(1 + draw(500));
        std::string text = round % 2 == 0 ? "[" : "[\n ";
        std::vector<std::size_t> numbers;  // where each multi-byte entry starts
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = static_cast<int32_t>(draw(2000001)) - 1000000;
            if (i > 0) text += mixed != nullptr ? mixed : separators[draw(5)];
            const std::string entry = std::to_string(values[i]);
            if (entry.size() > 1) numbers.push_back(text.size());
            text += entry;
        }
        text += round % 3 == 0 ? "\n]" : "]";
        ASSERT_EQ(Read(text), std::optional(values)) << text;
        for (int spoil = 0; spoil < 4 && !numbers.empty(); ++spoil) {
            const std::size_t at = numbers[draw(static_cast<uint32_t>(numbers.size()))];
            std::string spoiled = text;
            spoiled.insert(at + 1, blanks[draw(5)]);
            EXPECT_EQ(Read(spoiled), std::nullopt) << spoiled;
        }
    }
}

// Spaced arrays many times longer than the stretch the reader takes their blanks out of at a
// time, so that every place of an entry and of its blanks falls on a stretch's edge somewhere:
// each reads back its values, and a blank put into any one of its numbers refuses the whole. Runs
// of blanks longer than a stretch, and a long number among spaced ones, read as any other.
TEST_F(IntArrayText, BlanksAcrossEveryEdgeOfWhatIsReadAtATime) {
    uint32_t state = 5;
    const auto draw = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (const char* separator : {", ", ",\n  ", " ,", "\t,\r\n"}) {
        std::vector<int32_t> values(3000);
        std::string text = "[";
        std::vector<std::size_t> numbers;  // where each entry of two bytes or more starts
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = static_cast<int32_t>(draw(2001)) - 1000;
            if (i > 0) text += separator;
            const std::string entry = std::to_string(values[i]);
            if (entry.size() > 1) numbers.push_back(text.size());
            text += entry;
        }
        text += "\n]";
        ASSERT_EQ(Read(text), std::optional(values)) << separator;
        for (const std::size_t at : numbers) {
            std::string spoiled = text;
            spoiled.insert(at + 1, " ");
            ASSERT_EQ(Read(spoiled), std::nullopt) << at;
        }
    }
    const std::string wide(5000, ' ');
    const std::string lines(9000, '\n');
    const struct {
        std::string Text;
        std::optional<std::vector<int32_t>> Entries;
    } cases[] = {
        {"[1," + wide + "2]", std::vector<int32_t>{1, 2}},
        {"[1" + wide + ",2" + lines + "]", std::vector<int32_t>{1, 2}},
        {"[1, 2," + lines + "3, 4" + wide + ", 5]", std::vector<int32_t>{1, 2, 3, 4, 5}},
        {"[" + wide + "7, -8, 123456789, -2147483648, 9]", std::vector<int32_t>{7, -8, 123456789, INT32_MIN, 9}},
        {"[1, 2" + wide + "3, 4]", std::nullopt},
        {"[1, -" + lines + "3, 4]", std::nullopt},
        {"[1, 2, 1.5, 4]", std::nullopt},
        {"[1, 2, 12345678901, 4]", std::nullopt},
        {"[1, 2, 012, 4]", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.Text), c.Entries) << c.Text.size();
    }
}

// An array of megabytes, read in two halves side by side: every value in its place, and a fault in
// either half, or at the comma between them, refuses the whole.
TEST_F(IntArrayText, AnArrayOfMegabytesReadsTheSameInHalves) {
    std::vector<int32_t> values(400000);
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<int32_t>((i * 7919) % 200001) - 100000;
        if (i > 0) text += i % 1000 == 0 ? " , " : ",";
        text += std::to_string(values[i]);
    }
    text += "]";
    const std::size_t halvesFrom = std::size_t{1} << 20;
    ASSERT_GT(text.size(), 2 * halvesFrom);
    ASSERT_NE(FindIntArray(text + std::string(kIntArrayReadAhead, ' '), halvesFrom)->Split, 0u);
    EXPECT_EQ(Read(text, halvesFrom), std::optional(values));
    const std::size_t middle = text.find(',', (text.size() - 2) / 2 + 1);
    for (const std::size_t at : {text.size() / 5, middle, middle + 1, text.size() * 4 / 5, text.size() - 2}) {
        std::string spoiled = text;
        spoiled[at] = '.';
        EXPECT_EQ(Read(spoiled, halvesFrom), std::nullopt) << at;
    }
}

}  // namespace
}  // namespace quorvane
