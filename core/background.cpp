#include "core/background.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace quorvane {
namespace {

// The lower middle of a sorted run of `count` values.
std::size_t LowerMiddle(std::size_t count) {
    return (count - 1) / 2;
}

// A short window kept sorted in one array: a sample comes in and one goes out by shifting the
// values between their places, a few hundred bytes for the windows of a baseline.
class SortedWindow {
public:
    void Add(int32_t v) { values_.insert(std::upper_bound(values_.begin(), values_.end(), v), v); }
    void Remove(int32_t v) { values_.erase(std::lower_bound(values_.begin(), values_.end(), v)); }
    void Replace(int32_t out, int32_t in) {
        // Counting beats a binary search here: no branch to mispredict, and the loop runs in
        // vector lanes.
        const std::size_t n = values_.size();
        const int32_t* v = values_.data();
        // 32-bit counts keep the lanes as wide as the values (a short window holds few of them).
        uint32_t below = 0;
        uint32_t notAbove = 0;
        for (std::size_t i = 0; i < n; ++i) {
            below += static_cast<uint32_t>(v[i] < out);
            notAbove += static_cast<uint32_t>(v[i] <= in);
        }
        const auto at = values_.begin() + static_cast<std::ptrdiff_t>(below);
        const auto to = values_.begin() + static_cast<std::ptrdiff_t>(notAbove);
        if (in >= out) {
            std::move(at + 1, to, at);
            *(to - 1) = in;
        } else {
            std::move_backward(to, at, at + 1);
            *to = in;
        }
    }
    int32_t Median() const { return values_[LowerMiddle(values_.size())]; }
    void Reserve(std::size_t n) { values_.reserve(n); }

private:
    std::vector<int32_t> values_;
};

// A wide window as counts over the ranks of the sequence's values (a Fenwick tree): a sample in or
// out and the median each cost a walk of log N steps.
class RankedWindow {
public:
    explicit RankedWindow(std::span<const int32_t> y) : sorted_(y.begin(), y.end()) {
        std::sort(sorted_.begin(), sorted_.end());
        sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
        tree_.assign(sorted_.size() + 1, 0);
        top_ = 1;
        while (top_ * 2 <= sorted_.size()) top_ *= 2;
    }
    void Add(int32_t v) { Move(v, 1); }
    void Remove(int32_t v) { Move(v, -1); }
    int32_t Median() const {
        // The smallest rank whose running count passes the lower middle.
        int64_t left = static_cast<int64_t>(LowerMiddle(static_cast<std::size_t>(count_)));
        std::size_t at = 0;
        for (std::size_t step = top_; step > 0; step /= 2) {
            if (at + step < tree_.size() && tree_[at + step] <= left) {
                at += step;
                left -= tree_[at];
            }
        }
        return sorted_[at];
    }

private:
    void Move(int32_t v, int64_t by) {
        count_ += by;
        const std::size_t rank =
            static_cast<std::size_t>(std::lower_bound(sorted_.begin(), sorted_.end(), v) - sorted_.begin());
        for (std::size_t i = rank + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += by;
    }

    std::vector<int32_t> sorted_;
    std::vector<int64_t> tree_;
    std::size_t top_ = 1;
    int64_t count_ = 0;
};

template <class Window>
void Slide(std::span<const int32_t> y, int64_t half, Window& window, std::vector<int32_t>& out) {
    const int64_t n = static_cast<int64_t>(y.size());
    for (int64_t i = 0; i <= std::min(half, n - 1); ++i) window.Add(y[static_cast<std::size_t>(i)]);
    for (int64_t i = 0; i < n; ++i) {
        out[static_cast<std::size_t>(i)] = window.Median();
        const int64_t in = i + 1 + half;
        const int64_t leaving = i - half;
        if constexpr (requires { window.Replace(0, 0); }) {
            if (in < n && leaving >= 0) {
                window.Replace(y[static_cast<std::size_t>(leaving)], y[static_cast<std::size_t>(in)]);
                continue;
            }
        }
        if (in < n) window.Add(y[static_cast<std::size_t>(in)]);
        if (leaving >= 0) window.Remove(y[static_cast<std::size_t>(leaving)]);
    }
}

}  // namespace

std::vector<int32_t> RunningMedian(std::span<const int32_t> y, int64_t window) {
    std::vector<int32_t> out(y.size());
    if (y.empty()) {
        return out;
    }
    if (window <= 0) {
        std::vector<int32_t> all(y.begin(), y.end());
        const auto middle = all.begin() + static_cast<std::ptrdiff_t>(LowerMiddle(all.size()));
        std::nth_element(all.begin(), middle, all.end());
        std::fill(out.begin(), out.end(), *middle);
        return out;
    }
    const int64_t half = window / 2;
    // Past a few hundred values, counting and shifting them costs more than walking a tree over the
    // ranks.
    constexpr int64_t kSortedMost = 512;
    if (std::min<int64_t>(window, static_cast<int64_t>(y.size())) <= kSortedMost) {
        SortedWindow sorted;
        sorted.Reserve(static_cast<std::size_t>(std::min<int64_t>(window, static_cast<int64_t>(y.size()))));
        Slide(y, half, sorted, out);
    } else {
        RankedWindow ranked(y);
        Slide(y, half, ranked, out);
    }
    return out;
}

std::optional<std::vector<int32_t>> LessBackground(std::span<const int32_t> y, std::span<const int32_t> background) {
    std::vector<int32_t> out(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) {
        const int64_t d = int64_t{y[i]} - (i < background.size() ? background[i] : 0);
        if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max()) {
            return std::nullopt;
        }
        out[i] = static_cast<int32_t>(d);
    }
    return out;
}

}  // namespace quorvane
