#include "algorithms/local_costs.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace quorvane {
namespace {

// Letter samples of pattern letter s, padded with zeros to FragLen.
std::vector<int64_t> LetterOf(const SeriesTask& task, int32_t s, int32_t length) {
    std::vector<int64_t> w(static_cast<std::size_t>(length), 0);
    const int32_t letter = task.Pattern->Items[static_cast<std::size_t>(s)];
    if (letter < 1 || letter > task.Alphabet->LetterCount) {
        return w;
    }
    const Signal& shape = *task.Alphabet->Shapes[static_cast<std::size_t>(letter)];
    for (int32_t j = 0; j < length && j < shape.Length; ++j) {
        w[static_cast<std::size_t>(j)] = shape.Samples[static_cast<std::size_t>(j)];
    }
    return w;
}

}  // namespace

std::vector<int64_t> CostSamples(const SeriesTask& task) {
    std::vector<int64_t> y(static_cast<std::size_t>(std::max(task.N, 0)), 0);
    const std::size_t known = std::min(y.size(), task.Observable.Samples.size());
    std::copy_n(task.Observable.Samples.begin(), known, y.begin());
    return y;
}

void LocalCostColumn(const SeriesTask& task, const std::vector<int64_t>& y, int32_t s, int32_t from, int32_t to,
                     int64_t* out, const DivisionProgress* progress) {
    const int32_t length = std::max(task.FragLen, 0);
    const std::vector<int64_t> w = LetterOf(task, s, length);
    int64_t energy = 0;
    for (int64_t v : w) {
        energy += v * v;
    }
    const std::size_t count = to >= from ? static_cast<std::size_t>(to - from) + 1 : 0;
    std::fill_n(out, count, energy);
    // Letter sample by letter sample over all positions: the inner loop runs along the samples, so
    // the compiler can vectorise it. Integer sums do not depend on their order, so every cost
    // equals the sample-by-sample sum exactly.
    for (int32_t j = 0; j < length; ++j) {
        division::CheckCancel(progress);
        const int64_t twice = 2 * w[static_cast<std::size_t>(j)];
        const int64_t* samples = y.data() + from + j;
        for (std::size_t i = 0; i < count; ++i) {
            out[i] -= twice * samples[i];
        }
    }
}

Table2D<int64_t> LocalCosts(const SeriesTask& task) {
    const int32_t length = std::max(task.FragLen, 0);
    const int32_t rows = std::max(task.N - length + 1, 0);
    const int32_t series = task.Pattern ? std::max(task.Pattern->Count, 0) : 0;
    Table2D<int64_t> g(rows, series + 1, 0);
    const std::vector<int64_t> y = CostSamples(task);
    std::vector<int64_t> column(static_cast<std::size_t>(rows));
    for (int32_t s = 1; s <= series; ++s) {
        LocalCostColumn(task, y, s, 0, rows - 1, column.data());
        for (int32_t n = 0; n < rows; ++n) {
            g(n, s) = column[static_cast<std::size_t>(n)];
        }
    }
    return g;
}

bool CostsFit(const SeriesTask& task, int32_t maxFragments) {
    if (!task.Pattern || !task.Alphabet) {
        return true;
    }
    long double maxY = 0;
    for (int32_t v : task.Observable.Samples) {
        maxY = std::max(maxY, std::abs(static_cast<long double>(v)));
    }
    long double worstLetter = 0;
    for (int32_t s = 1; s <= task.Pattern->Count; ++s) {
        long double bound = 0;
        for (int64_t w : LetterOf(task, s, std::max(task.FragLen, 0))) {
            const long double a = std::abs(static_cast<long double>(w));
            bound += a * a + 2 * a * maxY;
        }
        worstLetter = std::max(worstLetter, bound);
    }
    // Half of the 64-bit range leaves room for the one extra local cost a comparison adds.
    const long double limit = 4.0e18L;
    return worstLetter * std::max(maxFragments, 1) < limit;
}

}  // namespace quorvane
