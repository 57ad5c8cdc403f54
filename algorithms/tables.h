#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "core/series_task.h"

namespace quorvane {

/** Marks a cost entry without a value. Costs are 64-bit, so no sum of real costs reaches it. */
inline constexpr int64_t kNoValue = std::numeric_limits<int64_t>::max();
/** Marks a missing position. */
inline constexpr int32_t kNoPosition = -1;

/** Product of table dimensions; throws std::bad_alloc when it does not fit in memory's address range. */
inline std::size_t CheckedCells(std::initializer_list<int64_t> dims, std::size_t cellBytes) {
    std::size_t cells = 1;
    for (int64_t d : dims) {
        if (d < 0) {
            throw std::bad_alloc();
        }
        if (d != 0 && cells > std::numeric_limits<std::size_t>::max() / cellBytes / static_cast<std::size_t>(d)) {
            throw std::bad_alloc();
        }
        cells *= static_cast<std::size_t>(d);
    }
    return cells;
}

/** Row-major [n][s] table. */
template <class T>
class Table2D {
public:
    Table2D(int32_t rows, int32_t cols, T init)
        : rows_(rows), cols_(cols), cells_(CheckedCells({rows, cols}, sizeof(T)), init) {}
    T& operator()(int32_t n, int32_t s) { return cells_[Index(n, s)]; }
    const T& operator()(int32_t n, int32_t s) const { return cells_[Index(n, s)]; }
    int32_t Rows() const { return rows_; }
    int32_t Cols() const { return cols_; }

private:
    std::size_t Index(int32_t n, int32_t s) const {
        return static_cast<std::size_t>(n) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(s);
    }
    int32_t rows_;
    int32_t cols_;
    std::vector<T> cells_;
};

/** Row-major [n][k][s] table. */
template <class T>
class Table3D {
public:
    Table3D(int32_t rows, int32_t ks, int32_t ss, T init)
        : rows_(rows), ks_(ks), ss_(ss), cells_(CheckedCells({rows, ks, ss}, sizeof(T)), init) {}
    T& operator()(int32_t n, int32_t k, int32_t s) { return cells_[Index(n, k, s)]; }
    const T& operator()(int32_t n, int32_t k, int32_t s) const { return cells_[Index(n, k, s)]; }
    int32_t Rows() const { return rows_; }

private:
    std::size_t Index(int32_t n, int32_t k, int32_t s) const {
        return (static_cast<std::size_t>(n) * static_cast<std::size_t>(ks_) + static_cast<std::size_t>(k)) *
                   static_cast<std::size_t>(ss_) +
               static_cast<std::size_t>(s);
    }
    int32_t rows_;
    int32_t ks_;
    int32_t ss_;
    std::vector<T> cells_;
};

/**
 * Least table[i][k][s] over i = from..to (from <= to, both rows of the table); `out` gets its
 * position. Strictly smaller values replace the best, so among equal values the smallest position wins.
 */
inline int64_t RangeMin(const Table3D<int64_t>& table, int32_t k, int32_t s, int32_t from, int32_t to, int32_t& out) {
    int64_t best = table(from, k, s);
    out = from;
    for (int32_t i = from + 1; i <= to; ++i) {
        if (table(i, k, s) < best) {
            best = table(i, k, s);
            out = i;
        }
    }
    return best;
}

/** RangeMin over table[i][s] of a Table2D, with the same tie rule. */
inline int64_t RangeMin(const Table2D<int64_t>& table, int32_t s, int32_t from, int32_t to, int32_t& out) {
    int64_t best = table(from, s);
    out = from;
    for (int32_t i = from + 1; i <= to; ++i) {
        if (table(i, s) < best) {
            best = table(i, s);
            out = i;
        }
    }
    return best;
}

/**
 * Least table[i][s] over the admissible positions i of from..to that hold a value; `out` gets its
 * position. An empty range, or one without such an entry, gives kNoValue and out = AMin - 1.
 * Positions outside the table's rows are skipped.
 */
int64_t RangeMinAdmissible(const Table2D<int64_t>& table, int32_t s, int32_t from, int32_t to, int32_t& out,
                           const SeriesTask& task);

/** g + v, where a v without a value stays without a value. */
inline int64_t AddCost(int64_t g, int64_t v) {
    return v == kNoValue ? kNoValue : g + v;
}

/** The closed interval left..right cut to lo..hi; empty when from > to. */
struct PositionRange {
    int32_t From;
    int32_t To;
    bool Empty() const { return From > To; }
};

inline PositionRange ClampRange(int32_t left, int32_t right, int32_t lo, int32_t hi) {
    return {left < lo ? lo : left, right > hi ? hi : right};
}

}  // namespace quorvane
