#pragma once

// How likely another answer is beside the estimate, read from the extra cost the certainty gives
// it: with Gaussian noise of level sigma, an answer whose squared error is larger by D explains the
// samples exp(-D / 2 sigma^2) times as well. The figure reads the same at every signal's scale.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/extremes_pyramid.h"
#include "core/series_task.h"

namespace quorvane {

/**
 * exp(-above / (2 sigma^2)), in 0..1: 1 at the estimate's own cost and below. With sigma 0 (no
 * noise) every dearer answer has likelihood 0. kNoValue (no such answer) gives 0.
 */
double RelativeLikelihood(int64_t above, double sigma);

/**
 * The noise level a sequence without a known one shows: the root mean square of observable minus
 * estimated samples over the first N (never past either sequence's Length); 0 without samples.
 */
double ResidualSigma(const SeriesTask& task);

/** The likelihood's text, two decimals ("0.83", "1.00", "0.00"), never in the locale's form. */
std::string LikelihoodText(double likelihood);

/**
 * The least and greatest entry with a value (not kNoValue) of every block of a certainty's profile,
 * in blocks of 64 entries and twice as many at each level above, so a strip's pixel column of a
 * long profile costs a few lookups instead of one per entry. Holds no view of the profile: every
 * lookup is given the profile it was built on (any copy of it), whose size it checks.
 */
class ProfileExtremes {
public:
    explicit ProfileExtremes(const std::vector<int64_t>& profile);

    /** True when `profile` has the size it was built on. */
    bool Fits(const std::vector<int64_t>& profile) const { return profile.size() == size_; }

    /**
     * The least and greatest entries with a value of profile[first..last] (first <= last <
     * size), {kNoValue, kNoValue} when none of them has one.
     */
    std::pair<int64_t, int64_t> MinMax(const std::vector<int64_t>& profile, std::size_t first, std::size_t last) const;

private:
    std::size_t size_ = 0;
    BlockExtremes<int64_t> blocks_;
};

}  // namespace quorvane
