#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace quorvane {

/**
 * The least and greatest sample of every block of a sequence, in blocks of 64 samples and then of
 * twice as many at each level above, so the extremes of any range come from a few entries of each
 * level and at most two partial blocks of samples: a picture of a long sequence is drawn in time
 * that follows its pixels, not its length. Built once for samples that no longer change; it keeps a
 * view of them, so whoever holds it asks Views() before each use: a copy of the samples, or samples
 * that moved or changed size, are not the ones it describes.
 */
class ExtremesPyramid {
public:
    explicit ExtremesPyramid(std::span<const int32_t> samples);

    /** How many samples it summarises. */
    std::size_t Size() const { return samples_.size(); }

    /** True when `samples` are the very samples it was built on (the same storage and length). */
    bool Views(const std::vector<int32_t>& samples) const {
        return samples.data() == samples_.data() && samples.size() == samples_.size();
    }

    /** The least and greatest of samples[first..last] (inclusive); first <= last < Size(). */
    std::pair<int32_t, int32_t> MinMax(std::size_t first, std::size_t last) const;

    /** Bytes it holds beside the samples: about a sixteenth of their own. */
    std::size_t Bytes() const;

    static constexpr std::size_t kBlock = 64;

private:
    struct Extremes {
        int32_t Low;
        int32_t High;
    };
    std::span<const int32_t> samples_;
    // levels_[k][b]: the extremes of samples b * kBlock * 2^k .. (b + 1) * kBlock * 2^k - 1, the
    // last block of a level cut short at the end of the samples.
    std::vector<std::vector<Extremes>> levels_;
};

}  // namespace quorvane
