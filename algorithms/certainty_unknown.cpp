// The unknown-count profile: the division's forward fill over [position][series], then a backward
// pass over the same chains, each fragment's local cost counted in the forward part only. The rows
// are the kernels' (algorithms/kernels/profile_lanes.h), every series side by side.

#include <algorithm>
#include <span>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/certainty_common.h"
#include "algorithms/kernels/profile_lanes.h"
#include "algorithms/local_costs.h"
#include "algorithms/sets.h"

namespace quorvane::certainty {
namespace {

using profile_lanes::LanesFor;

PositionRange SetRange(int found, int32_t left, int32_t right, int32_t lastRow) {
    return found == 1 ? ClampRange(left, right, 0, lastRow) : PositionRange{0, -1};
}

profile_lanes::Span SpanOf(PositionRange r) {
    return {r.From, r.To};
}

// The chains' bounds as the rows read them: the task's geometry, series 1's starting sets and the
// lanes' own bounds, which stay put while the rows use the view.
class Chains {
public:
    Chains(const SeriesTask& task, int32_t S, int32_t lastRow) : lanes_(LanesFor(S)) {
        const std::size_t L = static_cast<std::size_t>(lanes_);
        // The padding's lanes never count as predecessors and visit no position. OmegaFree's
        // lower bound grows with the series, as the lanes need.
        words_.assign(L, kNoValue);
        int64_t* lo = words_.data();
        for (int32_t t = 1; t <= S; ++t) {
            int32_t left = 0;
            int32_t right = -1;
            OmegaFree(task, t, left, right);
            const std::size_t k = static_cast<std::size_t>(t - 1);
            lo[k] = left;
        }
        profile_lanes::View& v = view_;
        v.S = S;
        v.Lanes = lanes_;
        v.AMin = task.AMin;
        v.AMid = task.AMid;
        v.BMid = task.BMid;
        v.BMax = task.BMax;
        v.TMin = task.TMin;
        v.TMax = task.TMax;
        int32_t left = 0;
        int32_t right = -1;
        int found = OmegaFirst(task, left, right);
        v.First = SpanOf(SetRange(found, left, right, lastRow));
        found = OmegaFirstOrNext(task, left, right);
        v.Either = SpanOf(SetRange(found, left, right, lastRow));
        found = OmegaNext(task, left, right);
        v.Next = SpanOf(SetRange(found, left, right, lastRow));
        v.Lo = lo;
    }
    Chains(const Chains&) = delete;
    Chains& operator=(const Chains&) = delete;

    const profile_lanes::View& View() const { return view_; }
    int32_t Lanes() const { return lanes_; }

private:
    int32_t lanes_;
    std::vector<int64_t> words_;
    profile_lanes::View view_;
};

// The local costs of positions From..To of every series, a row of Lanes a position (the padding's
// lanes 0), computed series by series and turned round.
class CostBlock {
public:
    CostBlock(const SeriesTask& task, int32_t S, int32_t lastRow, int32_t rows, int32_t lanes)
        : task_(task),
          y_(CostSamples(task)),
          largest_(LargestSample(y_)),
          S_(S),
          lanes_(lanes),
          ranges_(static_cast<std::size_t>(S), PositionRange{0, lastRow}),
          columns_(CheckedCells({rows, S}, sizeof(int64_t))),
          rows_(CheckedCells({rows, lanes}, sizeof(int64_t)), 0) {}

    void Fill(int32_t from, int32_t to, const DivisionProgress* progress) {
        const std::size_t stride = static_cast<std::size_t>(to - from + 1);
        LocalCostColumns(task_, y_, ranges_.data(), from, to, columns_.data(), stride, largest_, progress);
        profile_lanes::Transpose(columns_.data(), stride, S_, static_cast<int32_t>(stride), rows_.data(), lanes_);
    }
    const int64_t* Rows() const { return rows_.data(); }

private:
    const SeriesTask& task_;
    std::span<const int32_t> y_;
    int64_t largest_;
    int32_t S_;
    int32_t lanes_;
    std::vector<PositionRange> ranges_;
    std::vector<int64_t> columns_;  // [s][n - from]
    std::vector<int64_t> rows_;     // [n - from][lane]
};

// F over the block from..to, rows `history` on in `f`, from the `history` rows before it (positions
// from - history..from - 1) in its first rows, which the block's windows read.
void ForwardBlock(const profile_lanes::View& v, profile_lanes::RingOf& ring, const CostBlock& g, int64_t history,
                  int32_t from, int32_t to, std::vector<int64_t>& f) {
    // The rows before the block fill every slot its windows read.
    ring.Get().Phase = 0;
    const int32_t first = static_cast<int32_t>(from - history);
    profile_lanes::PushPredecessors(v, ring.Get(), f.data(), first, from - 1, 0);
    profile_lanes::Forward(v, ring.Get(), g.Rows(), f.data() + history * v.Lanes, from, to, history);
}

// Forward once over every block, keeping only the TMax rows before each; then block by block from
// the last, the block's F again from those rows, and the backward pass over it.
std::vector<int64_t> Profile(const SeriesTask& task, const Chains& c, int32_t lastRow, int32_t blockRows,
                             DivisionProgress* progress) {
    const profile_lanes::View& v = c.View();
    const int64_t L = c.Lanes();
    const int64_t history = profile_lanes::WindowReach(task.TMin, task.TMax);
    const int64_t blocks = (int64_t{lastRow} + blockRows) / blockRows;
    CostBlock g(task, v.S, lastRow, blockRows, c.Lanes());
    std::vector<int64_t> f(CheckedCells({history + blockRows, L}, sizeof(int64_t)), kNoValue);
    std::vector<int64_t> kept(CheckedCells({blocks, history, L}, sizeof(int64_t)));
    const std::ptrdiff_t keptRows = static_cast<std::ptrdiff_t>(history * L);
    profile_lanes::RingOf ring(v);
    for (int64_t b = 0; b < blocks; ++b) {
        const int32_t from = static_cast<int32_t>(b * blockRows);
        const int32_t to = static_cast<int32_t>(std::min<int64_t>(from + int64_t{blockRows} - 1, lastRow));
        division::CheckCancel(progress);
        std::copy_n(f.begin(), keptRows, kept.begin() + static_cast<std::ptrdiff_t>(b) * keptRows);
        g.Fill(from, to, progress);
        ForwardBlock(v, ring, g, history, from, to, f);
        // The block's last TMax rows become the next block's history.
        const int64_t span = to - from + 1;
        std::copy(f.begin() + span * L, f.begin() + (span + history) * L, f.begin());
    }
    division::StepDone(progress);
    std::vector<int64_t> profile(static_cast<std::size_t>(lastRow + 1), kNoValue);
    profile_lanes::RingOf back(v);
    for (int64_t b = blocks - 1; b >= 0; --b) {
        const int32_t from = static_cast<int32_t>(b * blockRows);
        const int32_t to = static_cast<int32_t>(std::min<int64_t>(from + int64_t{blockRows} - 1, lastRow));
        division::CheckCancel(progress);
        std::copy_n(kept.begin() + static_cast<std::ptrdiff_t>(b) * keptRows, keptRows, f.begin());
        g.Fill(from, to, progress);
        ForwardBlock(v, ring, g, history, from, to, f);
        profile_lanes::Backward(v, back.Get(), g.Rows(), f.data() + history * L, profile.data() + from, from, to,
                                lastRow);
    }
    division::StepDone(progress);
    return profile;
}

}  // namespace

std::vector<int64_t> UnknownProfile(const SeriesTask& task, DivisionProgress* progress, int32_t blockRows) {
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    const int32_t lastRow = static_cast<int32_t>(std::max<int64_t>(int64_t{task.N} - task.FragLen, -1));
    // A window starts at least a row back, and an arrangement holds at least S fragments: the
    // division refuses the rest too.
    if (S < 1 || S > task.KMax || lastRow < 0 || !task.Alphabet || task.TMin < 1) {
        return std::vector<int64_t>(static_cast<std::size_t>(lastRow + 1), kNoValue);
    }
    const Chains chains(task, S, lastRow);
    return Profile(task, chains, lastRow, std::clamp(blockRows, 1, lastRow + 1), progress);
}

}  // namespace quorvane::certainty
