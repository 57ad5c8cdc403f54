/*
 * Turns the extra cost of another answer and a noise level into a likelihood and its text, and
 * finds the extremes of a profile of such costs. kNoValue marks a missing answer both in MinMax's
 * result and in RelativeLikelihood's input, where it gives 0.
 */
#include "algorithms/likelihood.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "algorithms/tables.h"

namespace quorvane {

double RelativeLikelihood(int64_t above, double sigma) {
    if (above == kNoValue) return 0;
    if (above <= 0) return 1;
    // Tested after the cost, so an equal cost still gives 1 without noise; the negated comparison
    // also catches a NaN sigma.
    if (!(sigma > 0)) return 0;
    // With above 8 and sigma 2 this is exp(-8 / 8), about 0.37.
    return std::exp(-static_cast<double>(above) / (2 * sigma * sigma));
}

double ResidualSigma(const SeriesTask& task) {
    // The vectors' own sizes bound n too, so a Length larger than its samples cannot cause a read
    // past their end.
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
    // to_chars writes no terminating zero, so the string is built from both ends.
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

ProfileExtremes::ProfileExtremes(const std::vector<int64_t>& profile)
    : size_(profile.size()), blocks_(profile, kNoValue) {}

std::pair<int64_t, int64_t> ProfileExtremes::MinMax(const std::vector<int64_t>& profile, std::size_t first,
                                                    std::size_t last) const {
    const auto [low, high] = blocks_.MinMax(profile, first, last);
    // Crossed bounds mean that no entry in the range has a value.
    if (low > high) return {kNoValue, kNoValue};
    return {low, high};
}

}  // namespace quorvane
