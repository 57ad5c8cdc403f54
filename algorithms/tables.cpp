/*
 * Finds the least cost in one column by a plain row-by-row scan that passes over inadmissible
 * positions.
 */
#include "algorithms/tables.h"

#include "algorithms/sets.h"

namespace quorvane {

int64_t RangeMinAdmissible(const Table2D<int64_t>& table, int32_t s, int32_t from, int32_t to, int32_t& out,
                           const SeriesTask& task) {
    int64_t best = kNoValue;
    out = task.AMin - 1;
    const PositionRange r = ClampRange(from, to, 0, table.Rows() - 1);
    for (int32_t i = r.From; i <= r.To; ++i) {
        // Being strict, the comparison never accepts a kNoValue entry and keeps the leftmost of
        // equal costs.
        if (IsAdmissible(task, i) && table(i, s) < best) {
            best = table(i, s);
            out = i;
        }
    }
    return best;
}

}  // namespace quorvane
