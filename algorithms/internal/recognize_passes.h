#pragma once

// The recognizing fills as the certainty of an open word reads them: the states' shape of an open
// word, the forward totals of every position (count unknown) or of every layer (count known, on
// Omega's layers or on layers of one's own), without a traceback.

#include <cstdint>
#include <functional>
#include <vector>

#include "algorithms/division_progress.h"
#include "algorithms/internal/recognize_lattice.h"
#include "algorithms/open_word.h"
#include "algorithms/sets.h"
#include "core/series_task.h"

namespace quorvane::recognize {

/** The states of `open` over `letters` on this task. */
Shape ShapeOf(const SeriesTask& task, const OpenWord& open, const std::vector<int32_t>& letters);

/** Omega(k) for k = 1..task.FragNum cut to the rows with a local cost; entry 0 unused and empty. */
std::vector<PositionRange> OmegaLayers(const SeriesTask& task);

/** A known-count fill over layers of one's own, handing on each layer's totals once it is filled. */
struct LayerPlan {
    /** Layers 1..K (entry 0 unused): the positions fragment k may take. */
    std::vector<PositionRange> Ranges;
    /** Layer k's totals, [n - rows.From][state], kNoValue where no chain reaches the state. */
    std::function<void(int32_t k, PositionRange rows, const std::vector<int64_t>& totals)> Sink;
    /** The first layer filled; with First > 1 the fill goes on from `Before`, layer First - 1's totals. */
    int32_t First = 1;
    std::vector<int64_t> Before;
    /** The local costs hold every row already, so the fill does not work them out again. */
    bool CostsReady = false;
};

/**
 * The count unknown: the least total of a chain ending at n in state j, [n][j] for n = 0..LastRow,
 * kNoValue where none ends there, as Recognize fills them. Leaves `costs` holding some rows only.
 */
std::vector<int64_t> UnknownTotals(const SeriesTask& task, const Shape& shape, LetterCosts& costs,
                                   DivisionProgress* progress);

/** The count known, over the plan's layers; leaves `costs` holding every row. */
void KnownTotals(const SeriesTask& task, const Shape& shape, LetterCosts& costs, const LayerPlan& plan,
                 DivisionProgress* progress);

}  // namespace quorvane::recognize
