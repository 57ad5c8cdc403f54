/*
 * Pins the alphabet that BuildAlphabet makes from a generator in its start state, then calls
 * MakeShape directly for other lengths. Letters 1 to 15 are compared with fixed samples or with
 * their negated neighbour, while 16 to 21 depend on the generator. Because the generator is shared
 * by whatever draws next, the tests compare its state as well as the samples: one draw too many or
 * too few would shift later results.
 */
#include "core/alphabet.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/lcg.h"

namespace quorvane {
namespace {

// Letters count from 1 and index Shapes directly, so slot 0 belongs to no letter and 21 letters
// need 22 slots.
std::vector<int32_t> Letter(const Alphabet& a, int32_t letter) {
    return a.Shapes[static_cast<std::size_t>(letter)]->Samples;
}

class StandardAlphabetTest : public ::testing::Test {
protected:
    // Must stay declared before alphabet: members are initialised in declaration order, and
    // BuildAlphabet draws from this generator, leaving it advanced for the tests to examine.
    Lcg rng;  // the program's start state
    std::unique_ptr<Alphabet> alphabet = BuildAlphabet(rng);
};

TEST_F(StandardAlphabetTest, Fields) {
    EXPECT_EQ(alphabet->LetterCount, 21);
    EXPECT_EQ(alphabet->LetterLength, 20);
    EXPECT_EQ(alphabet->MaxAmplitude, 150);
    ASSERT_EQ(alphabet->Shapes.size(), 22u);
    for (int32_t letter = 1; letter <= 21; ++letter) {
        EXPECT_EQ(alphabet->Shapes[static_cast<std::size_t>(letter)]->Length, 20);
    }
}

TEST_F(StandardAlphabetTest, FormulaLettersSampleBySample) {
    struct Case {
        int32_t letter;
        std::vector<int32_t> samples;
    };
    const std::vector<Case> cases = {
        {1, std::vector<int32_t>(20, 60)},
        {3, {0, 14, 28, 41, 53, 64, 72, 79, 84, 86, 86, 84, 79, 72, 64, 53, 41, 28, 14, 0}},
        {5, {0, 96, 137, 117, 55, -17, -69, -85, -65, -22, 20, 48, 51, 34, 7, -18, -31, -30, -17, 0}},
        {7, {-104, -94, -84, -73, -63, -52, -42, -32, -21, -11, 0, 10, 20, 31, 41, 52, 62, 72, 83, 93}},
        {9, {30, 32, 35, 38, 41, 44, 47, 50, 53, 56, 59, 62, 64, 67, 70, 73, 76, 79, 82, 85}},
        {11, {14, 17, 20, 25, 32, 41, 53, 68, 86, 103, 110, 103, 86, 68, 53, 41, 32, 25, 20, 17}},
        {13, {0, 116, 139, 118, 93, 72, 57, 45, 37, 30, 26, 22, 19, 16, 14, 12, 11, 10, 9, 8}},
        {15, {-60, 60, -60, 60, -60, 60, -60, 60, -60, 60, -60, 60, -60, 60, -60, 60, -60, 60, -60, 60}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Letter(*alphabet, c.letter), c.samples) << "letter " << c.letter;
    }
}

TEST_F(StandardAlphabetTest, EvenLettersNegateTheOddOnesBeforeThem) {
    // Stops at 13 because letter 15 has no negated partner; 16 is already a random letter.
    for (int32_t odd : {1, 3, 5, 7, 9, 11, 13}) {
        const std::vector<int32_t> a = Letter(*alphabet, odd);
        const std::vector<int32_t> b = Letter(*alphabet, odd + 1);
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(b[i], -a[i]) << "letter " << odd + 1 << " sample " << i;
        }
    }
}

TEST_F(StandardAlphabetTest, RandomLettersComeFromTheStartState) {
    const std::vector<int32_t> l16 = Letter(*alphabet, 16);
    EXPECT_EQ(std::vector<int32_t>(l16.begin(), l16.begin() + 5), (std::vector<int32_t>{14, 58, 11, 35, 94}));
    const std::vector<int32_t> l21 = Letter(*alphabet, 21);
    EXPECT_EQ(std::vector<int32_t>(l21.end() - 5, l21.end()), (std::vector<int32_t>{-22, 0, -63, -53, -51}));
    for (int32_t letter = 16; letter <= 21; ++letter) {
        for (int32_t v : Letter(*alphabet, letter)) {
            // Letters 16 and 17 may not go below zero and 20 and 21 may not go above it; 18 and 19
            // can take either sign, so they have no check.
            if (letter <= 17) {
                EXPECT_GE(v, 0);
            }
            if (letter >= 20) {
                EXPECT_LE(v, 0);
            }
        }
    }
    // No sample reached the clip bound, so exactly 20 + 20 + 40 + 40 + 20 + 20 draws were taken.
    Lcg replay;
    // The six counts add up to 160. Equal states after that many draws show that building the
    // alphabet used no others.
    for (int i = 0; i < 160; ++i) replay.Next();
    EXPECT_EQ(replay.State(), rng.State());
}

TEST_F(StandardAlphabetTest, EverySampleWithinMaxAmplitude) {
    for (int32_t letter = 1; letter <= 21; ++letter) {
        for (int32_t v : Letter(*alphabet, letter)) {
            EXPECT_LE(v, 150);
            EXPECT_GE(v, -150);
        }
    }
}

TEST(MakeShapeTest, AnyLengthAndTheClipDraws) {
    Lcg rng;
    Signal s;
    MakeShape(s, 8, 5, 165, 0, rng);
    // Integer division gives 14, 17, 20, 25, 32, the same values with which letter 11 begins in
    // the standard alphabet.
    EXPECT_EQ(s.Samples, (std::vector<int32_t>{1650 / 115, 1650 / 96, 1650 / 79, 1650 / 64, 1650 / 51}));
    MakeShape(s, 3, 3, 7, 0, rng);
    EXPECT_EQ(s.Samples, (std::vector<int32_t>{-7, 7, -7}));

    // A one-sample random letter is scaled to sqrt(72000) > 150, so it is clipped with one more draw.
    Lcg a;
    a.Seed(5);
    Signal one;
    MakeShape(one, 5, 1, 0, 0, a);
    Lcg b;
    b.Seed(5);
    const int32_t raw = b.Next() % 300;
    // A raw value of 0 stays 0 after scaling and needs no second draw. Otherwise the clipped
    // sample lies between 121 and 150, since the remainder is 0 to 29.
    const int32_t expected = raw == 0 ? 0 : 150 - b.Next() % 30;
    EXPECT_EQ(one.Samples, std::vector<int32_t>{expected});
    EXPECT_EQ(a.State(), b.State());
}

}  // namespace
}  // namespace quorvane
