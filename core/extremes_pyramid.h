#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace quorvane {

/**
 * The least and greatest value of every block of a sequence, in blocks of 64 values and then of
 * twice as many at each level above, so the extremes of any range come from a few entries of each
 * level and at most two partial blocks of values. Values equal to `marker` (a value that stands
 * for none) are left out. Holds no view of the values: every lookup is given them, and values of
 * another size than it was built on are read one by one.
 */
template <class T>
class BlockExtremes {
public:
    BlockExtremes(std::span<const T> values, std::optional<T> marker);

    /**
     * The least and greatest of values[first..last] (first <= last < values.size()) other than the
     * marker; the greatest T and the least T, Low above High, when every one is the marker.
     */
    std::pair<T, T> MinMax(std::span<const T> values, std::size_t first, std::size_t last) const;

    /** Bytes it holds beside the values: about a sixteenth of their own. */
    std::size_t Bytes() const;

    static constexpr std::size_t kBlock = 64;

private:
    struct Extremes {
        T Low;
        T High;
    };
    std::size_t size_;
    std::optional<T> marker_;
    // levels_[k][b]: the extremes of values b * kBlock * 2^k .. (b + 1) * kBlock * 2^k - 1, the
    // last block of a level cut short at the end of the values.
    std::vector<std::vector<Extremes>> levels_;
};

extern template class BlockExtremes<int32_t>;
extern template class BlockExtremes<int64_t>;

/**
 * The block extremes of a sequence's samples, so a picture of a long sequence is drawn in time
 * that follows its pixels, not its length. Built once for samples that no longer change; it keeps a
 * view of them, so whoever holds it asks Views() before each use: a copy of the samples, or samples
 * that moved or changed size, are not the ones it describes.
 */
class ExtremesPyramid {
public:
    explicit ExtremesPyramid(std::span<const int32_t> samples) : samples_(samples), blocks_(samples, std::nullopt) {}

    /** How many samples it summarises. */
    std::size_t Size() const { return samples_.size(); }

    /** True when `samples` are the very samples it was built on (the same storage and length). */
    bool Views(const std::vector<int32_t>& samples) const {
        return samples.data() == samples_.data() && samples.size() == samples_.size();
    }

    /** The least and greatest of samples[first..last] (inclusive); first <= last < Size(). */
    std::pair<int32_t, int32_t> MinMax(std::size_t first, std::size_t last) const {
        return blocks_.MinMax(samples_, first, last);
    }

    /** Bytes it holds beside the samples: about a sixteenth of their own. */
    std::size_t Bytes() const { return blocks_.Bytes(); }

    static constexpr std::size_t kBlock = BlockExtremes<int32_t>::kBlock;

private:
    std::span<const int32_t> samples_;
    BlockExtremes<int32_t> blocks_;
};

}  // namespace quorvane
