#pragma once

// The rows of one layer of the known-count division with the layer's series side by side in
// 32-bit lanes: each position holds Lanes totals, one per series of the layer's band (the rest
// padding), so every step of a position is the same operation over all its series, which the
// compiler turns into vector instructions.
//
// Layer k stores G[n][k][s] - k * CostBase - 2^31 as a signed 32-bit value (the plan checks that
// every such value fits) and kMissing for a cell without a value. The range minima over a
// predecessor window are found with blocks of Width positions from the window set's first
// position, as BlockMinima finds them: a window is one block's tail and the next block's head,
// and on equal values the leftmost position wins. Blocks are built as the rows reach them, two
// at a time, so a worker's blocks stay in its first-level cache.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>

namespace quorvane::known_lanes {

/** The value of a cell without one; every stored total is below it. */
inline constexpr int32_t kMissing = std::numeric_limits<int32_t>::max();

/** Positions a worker finds range minima for before it combines them into totals. */
inline constexpr int32_t kBatchRows = 64;

/** Layer k as the workers filling it see it. */
struct LayerView {
    const int32_t* Previous = nullptr;  // totals of layer k-1, [i - PreviousFrom][lane]
    int32_t PreviousFrom = 0;
    int32_t PreviousTo = -1;
    int32_t First = 0;  // MinimaFrom..MinimaTo of the layer: where its windows lie
    int32_t Last = -1;
    int64_t GammaLo = 0;  // window of n: max(GammaLo, n - TMax)..min(GammaHi, n - TMin)
    int64_t GammaHi = -1;
    int32_t TMin = 0;
    int32_t TMax = 0;
    int32_t Width = 1;                // block length: the widest window
    int32_t Shift = 0;                // BandLo(k) - BandLo(k - 1), 0 or 1
    int32_t OpensAlways = -1;         // the lane of series k, which has no fragment to continue; -1 if not kept
    int32_t From = 0;                 // Omega(k)'s first position
    int32_t* Totals = nullptr;        // layer k, [n - From][lane]
    const uint32_t* Costs = nullptr;  // g[n][s] - CostBase at Costs[(n - CostFrom) * CostStride + s - 1]
    int32_t CostFrom = 0;
    std::size_t CostStride = 0;
    int32_t BandLo = 1;
    int32_t Band = 0;
    void* Trace = nullptr;  // the layer's traceback cells, [n - From][s - BandLo]
};

/** 32-bit values of a worker's scratch for blocks of `width` positions and `lanes` lanes. */
inline std::size_t ScratchValues(std::size_t lanes, std::size_t width) {
    return 8 * width * lanes + 2 * static_cast<std::size_t>(kBatchRows) * (lanes + 2);
}

/**
 * Fills rows a..b of the layer (within Omega(k)): totals, and traceback cells of `cellBytes`
 * bytes (1, 2 or 4), for `lanes` = 4, 8, 16 or 32. Rows of different calls may be filled side by
 * side; `scratch` holds ScratchValues(lanes, Width) values of the caller's own. `portable` keeps
 * to the build's own instruction set; otherwise the widest this processor offers is used. Every
 * choice gives the same cells.
 */
void FillLaneRows(int32_t lanes, int cellBytes, const LayerView& view, int32_t a, int32_t b, int32_t* scratch,
                  bool portable);

/** True when FillLaneRows runs instructions beyond the portable ones (the active set is AVX2 or wider). */
bool HasWiderKernel();

/**
 * Threads meeting at the end of each layer. Abort releases every waiting thread at once and makes
 * every later Wait return at once; Wait then returns false.
 */
class LayerBarrier {
public:
    explicit LayerBarrier(int32_t threads) : threads_(threads) {}

    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (aborted_) {
            return false;
        }
        const uint64_t generation = generation_;
        if (++arrived_ == threads_) {
            arrived_ = 0;
            ++generation_;
            changed_.notify_all();
            return true;
        }
        changed_.wait(lock, [&] { return generation_ != generation || aborted_; });
        return !aborted_;
    }

    void Abort() {
        const std::lock_guard<std::mutex> lock(mutex_);
        aborted_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int32_t threads_;
    int32_t arrived_ = 0;
    uint64_t generation_ = 0;
    bool aborted_ = false;
};

}  // namespace quorvane::known_lanes
