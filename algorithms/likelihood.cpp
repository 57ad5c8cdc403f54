#include "algorithms/likelihood.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "algorithms/tables.h"

namespace quorvane {

namespace {

/** A block's extremes when it holds no entry with a value: Low above High, so joining it changes nothing. */
constexpr int64_t kEmptyLow = kNoValue;
constexpr int64_t kEmptyHigh = std::numeric_limits<int64_t>::min();

}  // namespace

double RelativeLikelihood(int64_t above, double sigma) {
    if (above == kNoValue) return 0;
    if (above <= 0) return 1;
    if (!(sigma > 0)) return 0;
    return std::exp(-static_cast<double>(above) / (2 * sigma * sigma));
}

double ResidualSigma(const SeriesTask& task) {
    const int64_t n = std::min<int64_t>({task.N, task.Observable.Length, task.Estimation.Length,
                                         static_cast<int64_t>(task.Observable.Samples.size()),
                                         static_cast<int64_t>(task.Estimation.Samples.size())});
    if (n <= 0) return 0;
    // Summed in long double: 10^8 squares of 32-bit differences stay exact enough for a noise level.
    long double sum = 0;
    for (int64_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const long double d = static_cast<long double>(task.Observable.Samples[k]) - task.Estimation.Samples[k];
        sum += d * d;
    }
    return static_cast<double>(std::sqrt(sum / static_cast<long double>(n)));
}

std::string LikelihoodText(double likelihood) {
    char text[32];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, std::clamp(likelihood, 0.0, 1.0), std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

ProfileExtremes::ProfileExtremes(const std::vector<int64_t>& profile) : size_(profile.size()) {
    if (profile.empty()) return;
    std::vector<Extremes> level((profile.size() + kBlock - 1) / kBlock, Extremes{kEmptyLow, kEmptyHigh});
    for (std::size_t i = 0; i < profile.size(); ++i) {
        if (profile[i] == kNoValue) continue;
        Extremes& e = level[i / kBlock];
        e.Low = std::min(e.Low, profile[i]);
        e.High = std::max(e.High, profile[i]);
    }
    levels_.push_back(std::move(level));
    while (levels_.back().size() > 1) {
        const std::vector<Extremes>& below = levels_.back();
        std::vector<Extremes> above((below.size() + 1) / 2);
        for (std::size_t b = 0; b < above.size(); ++b) {
            above[b] = below[2 * b];
            if (2 * b + 1 < below.size()) {
                above[b].Low = std::min(above[b].Low, below[2 * b + 1].Low);
                above[b].High = std::max(above[b].High, below[2 * b + 1].High);
            }
        }
        levels_.push_back(std::move(above));
    }
}

std::pair<int64_t, int64_t> ProfileExtremes::MinMax(const std::vector<int64_t>& profile, std::size_t first,
                                                    std::size_t last) const {
    int64_t low = kEmptyLow;
    int64_t high = kEmptyHigh;
    const auto take = [&](int64_t lo, int64_t hi) {
        low = std::min(low, lo);
        high = std::max(high, hi);
    };
    const auto one = [&](std::size_t i) {
        if (profile[i] != kNoValue) take(profile[i], profile[i]);
    };
    std::size_t from = (first + kBlock - 1) / kBlock;
    const std::size_t to = (last + 1) / kBlock;
    if (from >= to || !Fits(profile)) {
        for (std::size_t i = first; i <= last; ++i) one(i);
    } else {
        for (std::size_t i = first; i < from * kBlock; ++i) one(i);
        for (std::size_t i = to * kBlock; i <= last; ++i) one(i);
        std::size_t lo = from;
        std::size_t hi = to;
        for (const std::vector<Extremes>& level : levels_) {
            if (lo >= hi) break;
            if (lo % 2 == 1) {
                take(level[lo].Low, level[lo].High);
                ++lo;
            }
            if (hi % 2 == 1 && lo < hi) {
                --hi;
                take(level[hi].Low, level[hi].High);
            }
            lo /= 2;
            hi /= 2;
        }
    }
    if (low > high) return {kNoValue, kNoValue};
    return {low, high};
}

}  // namespace quorvane
