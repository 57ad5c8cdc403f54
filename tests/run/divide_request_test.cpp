// The admission of a division of the user's own samples: a known count priced for the K given,
// and the local costs' work bounded as memory is.

#include "run/divide_request.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "algorithms/division_bytes.h"
#include "core/alphabet.h"
#include "io/json/json_input.h"
#include "run/admission.h"
#include "run/task_setup.h"

namespace quorvane {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// The 1200 preset's distances and windows on `n` samples of the standard letters, all zero.
DivideRequest StandardRequest(int32_t n, int32_t series, int32_t fragments) {
    DivideRequest r;
    r.N = n;
    r.FragLen = 20;
    r.TMin = 40;
    r.TMax = 135;
    r.AMin = 0;
    r.AMid = 115;
    r.BMid = n - 135;
    r.BMax = n - 20;
    r.StandardAlphabet = true;
    r.Pattern.assign(static_cast<std::size_t>(series), 3);
    r.Observable.assign(static_cast<std::size_t>(n), 0);
    r.Known = fragments > 0;
    r.Fragments = fragments;
    return r;
}

// The message of the InputError CheckDivideRequest throws, or "" when it admits the request.
std::string Refusal(const DivideRequest& request, uint64_t budget) {
    try {
        CheckDivideRequest(request, budget);
    } catch (const InputError& e) {
        return e.what();
    }
    return "";
}

// What the known-count division of the request's K allocates, from its plan.
long double PlannedBytes(const DivideRequest& r) {
    SeriesTask task;
    Lcg rng;
    task.Alphabet = BuildAlphabet(rng);
    task.SetBounds(r.N, r.AMid, r.BMid, r.TMin, r.TMax, r.FragLen);
    task.Pattern = MakePattern(r.Pattern);
    task.FragNum = r.Fragments;
    return KnownDivisionBytesFor(task, r.Fragments, static_cast<int64_t>(r.Pattern.size()));
}

// A million samples in ten series: the closed form over every count up to KMax asks for tens of
// gigabytes, so every K was refused; priced for the K given, the fewest fragments (7407) and a
// count a run draws (7468) are let through within their own price and the sequences', and refused
// a byte below their division's.
TEST(DivideRequest, KnownCountIsPricedForTheCountGiven) {
    for (int32_t k : {7407, 7468}) {
        SCOPED_TRACE(::testing::Message() << "K " << k);
        const DivideRequest r = StandardRequest(1000000, 10, k);
        const long double planned = PlannedBytes(r);
        ASSERT_GT(planned, 0);
        const uint64_t enough = static_cast<uint64_t>(planned) + 64 * kMiB;
        const DivisionGeometry g{r.N,    r.FragLen, r.TMin, r.TMax,
                                 r.AMin, r.AMid,    r.BMid, (r.N - r.FragLen) / r.TMin + 1};
        EXPECT_GT(DivisionBytes(g, 10, true), 16.0L * enough);
        EXPECT_EQ(Refusal(r, enough), "");
        EXPECT_NE(Refusal(r, static_cast<uint64_t>(planned) - 1).find("would not fit in memory"), std::string::npos);
    }
}

// One letter of 200,000 samples over 500,000 samples: 6e10 multiply-adds, refused naming the
// limit before any of them, however much memory may be used; a letter a tenth as long is admitted.
TEST(DivideRequest, LocalCostsBeyondTheWorkBoundAreRefused) {
    struct Case {
        int32_t FragLen;
        bool Admitted;
    };
    for (const Case c : {Case{200000, false}, Case{20000, true}}) {
        SCOPED_TRACE(::testing::Message() << "FragLen " << c.FragLen);
        DivideRequest r;
        r.N = 500000;
        r.FragLen = c.FragLen;
        r.TMin = c.FragLen + 1;
        r.TMax = 250000;
        r.AMid = 62500;
        r.BMid = 375000;
        r.BMax = r.N - c.FragLen;
        r.Letters = {std::vector<int32_t>(static_cast<std::size_t>(c.FragLen), 1)};
        r.Pattern = {1};
        r.Observable.assign(static_cast<std::size_t>(r.N), 0);
        const std::string refusal = Refusal(r, uint64_t{1} << 40);
        if (c.Admitted) {
            EXPECT_EQ(refusal, "");
            continue;
        }
        const WorkPrice work = PriceWork(r.N, r.FragLen, 1);
        EXPECT_FALSE(work.Fits());
        EXPECT_EQ(refusal,
                  "field \"geometry\": too much work: the local costs take 60000200000 multiply-adds ((N - "
                  "FragLen + 1) positions x series x FragLen samples), at most 16000000000 are allowed");
    }
}

// One letter over a million samples with distances from 21 to 500,000: each count's layer spans
// more than half the sequence, so the least costs of the counts up to 20,010 would fill more than
// ten billion cells. The known count is refused naming that figure before any table is made, with
// every other check passed; a hundred fragments are admitted.
TEST(DivideRequest, ACostByCountBeyondItsWorkBoundIsRefused) {
    struct Case {
        int32_t Fragments;
        bool Admitted;
    };
    for (const Case c : {Case{20000, false}, Case{100, true}}) {
        SCOPED_TRACE(::testing::Message() << "K " << c.Fragments);
        DivideRequest r = StandardRequest(1000000, 1, c.Fragments);
        r.TMin = 21;
        r.TMax = 500000;
        r.AMid = 125000;
        r.BMid = 750000;
        r.CertaintyCounts = 10;
        const std::string refusal = Refusal(r, uint64_t{1} << 40);
        r.CertaintyCounts.reset();
        EXPECT_EQ(Refusal(r, uint64_t{1} << 40), "") << "the division alone is admitted";
        if (c.Admitted) {
            EXPECT_EQ(refusal, "");
            continue;
        }
        EXPECT_EQ(
            refusal.rfind("field \"certainty\": too much work: the least cost of counts 19990 to 20010 fills ", 0), 0u)
            << refusal;
        EXPECT_NE(refusal.find("at most 1000000000 are allowed"), std::string::npos) << refusal;
    }
}

TEST(DivideRequest, OwnLettersKeepTheirAmplitudeSoTheirPicturesCanBeDrawn) {
    DivideRequest r = StandardRequest(400, 1, 0);
    r.StandardAlphabet = false;
    r.Letters = {std::vector<int32_t>(20, 700), std::vector<int32_t>(20, -2500)};
    r.Letters[0][3] = -900;
    r.Pattern = {2};
    std::ostringstream diag;
    const DivideResult result = ExecuteDivide(r, diag, 1024 * kMiB);
    ASSERT_TRUE(result.Task.Alphabet);
    EXPECT_EQ(result.Task.Alphabet->MaxAmplitude, 2500);
    EXPECT_EQ(result.Task.Alphabet->LetterCount, 2);
}

}  // namespace
}  // namespace quorvane
