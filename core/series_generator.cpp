#include "core/series_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/numeric.h"

namespace quorvane {
namespace {

std::size_t At(int32_t i) {
    return static_cast<std::size_t>(i);
}

// The correction loop of PlaceFragments ends exactly when the sum of the gaps can land in
// BMid..BMax: the first gap spans 0..AMid-AMin and each later one TMin..TMax. With AMin = 0 this
// is the same as the last fragment's admissible interval being non-empty.
bool GapsCanReachLastWindow(const SeriesTask& t, int32_t m) {
    if (m < 1 || t.AMid < t.AMin || t.TMin < 0 || t.TMax < t.TMin) {
        return false;
    }
    const int64_t lowest = int64_t{m - 1} * t.TMin;
    const int64_t highest = int64_t{t.AMid} - t.AMin + int64_t{m - 1} * t.TMax;
    return std::max<int64_t>(lowest, t.BMid) <= std::min<int64_t>(highest, t.BMax);
}

// How many of m values a draw "mod m" can reach: a draw is at most 32767.
int64_t ReachableByDraw(int64_t m) {
    return std::min<int64_t>(m, int64_t{Lcg::kMax} + 1);
}

// With more than 32768 fragments the corrections reach only the first 32768 gaps; the others keep
// their first draw, and the loop ends only if the correctable ones can still bring the sum into
// BMid..BMax.
bool CorrectableGapsReachLastWindow(const SeriesTask& t, const std::vector<int32_t>& g, int32_t m) {
    const int64_t reach = ReachableByDraw(m);
    if (reach == m) {
        return true;
    }
    int64_t fixed = 0;
    for (int64_t k = reach + 1; k <= m; ++k) {
        fixed += g[static_cast<std::size_t>(k)];
    }
    const int64_t lowest = fixed + (reach - 1) * t.TMin;
    const int64_t highest = fixed + int64_t{t.AMid} - t.AMin + (reach - 1) * t.TMax;
    return std::max<int64_t>(lowest, t.BMid) <= std::min<int64_t>(highest, t.BMax);
}

// K - 1 distinct cuts among the M - 1 places between fragments, drawn until distinct.
void DrawSeriesEnds(SeriesSignal& u, int32_t m, int32_t k, Lcg& rng) {
    std::vector<char> marks(At(m) + 1, 0);
    for (int32_t c = 1; c < k;) {
        const int32_t j = rng.Next() % (u.FragCount - 1) + 1;
        if (marks[At(j)] == 0) {
            marks[At(j)] = 1;
            ++c;
        }
    }
    int32_t i = 1;
    for (int32_t j = 1; j <= m - 1; ++j) {
        if (marks[At(j)] == 1) {
            u.SeriesEnd[At(i++)] = j;
        }
    }
    u.SeriesEnd[At(k)] = m;
}

// `values` becomes `n` zeros, a chunk at a time: zeroing the hundreds of megabytes of a long
// sequence (mostly the page faults of fresh memory) takes about a second, too long to hold a cancel.
void ZeroFill(std::vector<int32_t>& values, std::size_t n, const std::atomic<bool>* stop) {
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    values.clear();
    values.reserve(n);
    for (std::size_t filled = 0; filled < n; filled += kChunk) {
        CheckStop(stop);
        values.resize(std::min(n, filled + kChunk), 0);
    }
}

}  // namespace

void DrawVariants(SeriesSignal& u, const Alphabet& alphabet, const Word& pattern, Lcg& rng) {
    u.Variant.clear();
    if (alphabet.Variants.empty()) {
        return;
    }
    u.Variant.assign(At(u.FragCount) + 1, 0);
    int32_t k = 1;
    for (int32_t f = 1; f <= u.FragCount; ++f) {
        while (k < pattern.Count && f > u.SeriesEnd[At(k)]) {
            ++k;
        }
        const int32_t letter = pattern.Items[At(k)];
        const int32_t count = letter >= 1 && letter <= alphabet.LetterCount ? VariantCount(alphabet, letter) : 1;
        u.Variant[At(f)] = rng.Next() % count;
    }
}

bool BuildSeries(SeriesTask& task, Lcg& rng, const std::atomic<bool>* stop) {
    if (!task.Alphabet || !task.Pattern || task.Pattern->Count < 1 || task.KMax < 1) {
        return false;
    }
    const int32_t k = task.Pattern->Count;
    SeriesSignal& u = task.Unobservable;
    u.Pos.assign(At(task.KMax) + 1, 0);
    if (!ChooseFragNum(task, k, rng, stop)) {
        return false;
    }
    // ChooseFragNum has already refused an M whose last fragment has no admissible position.
    const int32_t m = task.FragNum;
    // The cuts are drawn among the places a draw can reach; too few of them would never end.
    if (k - 1 > ReachableByDraw(m - 1)) {
        return false;
    }
    u.SeriesEnd.assign(At(k) + 1, 0);
    DrawSeriesEnds(u, m, k, rng);
    u.Length = task.N;
    u.FragCount = m;
    DrawVariants(u, *task.Alphabet, *task.Pattern, rng);
    RenderSamples(u, *task.Alphabet, *task.Pattern, stop);
    return true;
}

bool ChooseFragNum(SeriesTask& task, int32_t patternCount, Lcg& rng, const std::atomic<bool>* stop) {
    if (patternCount > task.KMax) {
        return false;
    }
    const int32_t lo = patternCount > task.KMin ? patternCount : task.KMin;
    // A KMin above KMax leaves no count to draw from; refuse rather than divide by zero.
    if (task.KMax - lo + 1 <= 0) {
        return false;
    }
    task.FragNum = lo + rng.Next() % (task.KMax - lo + 1);
    return PlaceFragments(task, rng, stop);
}

bool PlaceFragments(SeriesTask& task, Lcg& rng, const std::atomic<bool>* stop) {
    const int32_t m = task.FragNum;
    SeriesSignal& u = task.Unobservable;
    if (!GapsCanReachLastWindow(task, m) || u.Pos.size() < At(m) + 1) {
        return false;
    }
    u.FragCount = m;
    std::vector<int32_t> g(At(m) + 1, 0);
    g[1] = rng.Next() % (task.AMid - task.AMin + 1);
    for (int32_t i = 2; i <= m; ++i) {
        g[At(i)] = rng.Next() % (task.TMax - task.TMin + 1) + task.TMin;
    }
    if (!CorrectableGapsReachLastWindow(task, g, m)) {
        return false;
    }
    int64_t s = 0;
    for (int32_t i = 1; i <= m; ++i) {
        s += g[At(i)];
    }
    for (int64_t step = 0; s < task.BMid || s > task.BMax; ++step) {
        CheckStopEvery(step, stop);
        const int32_t k = rng.Next() % m + 1;
        int32_t& gap = g[At(k)];
        if (s > task.BMax) {
            const int32_t floor = k > 1 ? task.TMin : 0;
            if (gap > floor) {
                const int32_t delta = rng.Next() % (gap - floor) + 1;
                gap -= delta;
                s -= delta;
            }
        } else {
            const int32_t ceiling = k > 1 ? task.TMax : task.AMid - task.AMin;
            if (gap < ceiling) {
                const int32_t delta = rng.Next() % (ceiling - gap) + 1;
                gap += delta;
                s += delta;
            }
        }
    }
    u.Pos[0] = 0;
    u.Pos[1] = g[1] + task.AMin;
    for (int32_t i = 2; i <= m; ++i) {
        u.Pos[At(i)] = u.Pos[At(i - 1)] + g[At(i)];
    }
    return true;
}

namespace {

// The waveform fragment j shows: its variant where the record names one its letter has, else the
// letter's shape.
const std::vector<int32_t>& ShownSamples(const SeriesSignal& signal, const Alphabet& alphabet, int32_t letter,
                                         int32_t j) {
    if (At(j) < signal.Variant.size()) {
        const int32_t v = signal.Variant[At(j)];
        if (v >= 0 && v < VariantCount(alphabet, letter)) {
            return VariantSamples(alphabet, letter, v);
        }
    }
    return alphabet.Shapes[At(letter)]->Samples;
}

}  // namespace

void RenderSamples(SeriesSignal& signal, const Alphabet& alphabet, const Word& pattern, const std::atomic<bool>* stop) {
    const int32_t length = std::max(signal.Length, 0);
    ZeroFill(signal.Samples, At(length), stop);
    const int32_t fragments = std::min<int64_t>(signal.FragCount, static_cast<int64_t>(signal.Pos.size()) - 1);
    if (fragments < 1) {
        return;
    }
    const int32_t seriesCount = static_cast<int32_t>(signal.SeriesEnd.size()) - 1;
    // Walking the samples from the first fragment's position, fragment j + 1 takes over at the
    // sample where Pos[j + 1] is, once fragment j has; a position at or before the current sample
    // is never reached, and the fragment before it goes on to the end. So the samples fall into
    // runs, each drawn from one fragment's letter, copied at once.
    int32_t j = 0;
    int32_t k = 1;
    int64_t runs = 0;
    for (int64_t i = std::max(signal.Pos[1], 0); i < length;) {
        CheckStopEvery(runs++, stop);
        if (j < fragments && i == signal.Pos[At(j + 1)]) {
            ++j;
            if (k <= seriesCount && j == signal.SeriesEnd[At(k)] + 1) {
                ++k;
            }
        }
        const int64_t following = j < fragments ? signal.Pos[At(j + 1)] : -1;
        const int64_t next = following > i ? std::min<int64_t>(following, length) : length;
        if (j != 0 && k <= pattern.Count) {
            const int32_t letter = pattern.Items[At(k)];
            if (letter >= 1 && letter <= alphabet.LetterCount) {
                const std::vector<int32_t>& shape = ShownSamples(signal, alphabet, letter, j);
                // Samples i..next-1 at distances d = sample - Pos[j] that the letter holds.
                const int64_t start = signal.Pos[At(j)];
                const int64_t shown = std::min<int64_t>(alphabet.LetterLength, static_cast<int64_t>(shape.size()));
                const int64_t from = std::max(i, start);
                const int64_t to = std::min(next, start + shown);
                for (int64_t at = from; at < to; ++at) {
                    signal.Samples[static_cast<std::size_t>(at)] = shape[static_cast<std::size_t>(at - start)];
                }
            }
        }
        i = next;
    }
}

namespace {

/**
 * The factors of a noise sample, for every value a draw can take: sqrt(-2 log u1) for
 * u1 = r / 32767, r = 1..32767, and sin and cos of 2 pi u2 for u2 = r / 32767, r = 0..32767.
 * Each entry is the very double the expression gives when it is computed in place, so looking it
 * up changes no sample; it spares a logarithm, a root and a sine or cosine per sample.
 */
struct NoiseFactors {
    static constexpr double kTwoPi = 6.283185307179586;
    std::array<double, Lcg::kMax + 1> Radius{};
    std::array<double, Lcg::kMax + 1> Sine{};
    std::array<double, Lcg::kMax + 1> Cosine{};

    NoiseFactors() {
        for (int32_t r = 0; r <= Lcg::kMax; ++r) {
            const double u = r / 32767.0;
            Radius[At(r)] = r == 0 ? 0 : std::sqrt(std::log(u) * -2.0);
            Sine[At(r)] = std::sin(kTwoPi * u);
            Cosine[At(r)] = std::cos(kTwoPi * u);
        }
    }
};

const NoiseFactors& Factors() {
    static const NoiseFactors factors;
    return factors;
}

}  // namespace

void AddNoise(Signal& observable, double level, const Signal& source, Signal& noise, Lcg& rng,
              const std::atomic<bool>* stop) {
    const NoiseFactors& factors = Factors();
    const int32_t length = std::max(source.Length, 0);
    observable.Length = length;
    noise.Length = length;
    ZeroFill(noise.Samples, At(length), stop);
    ZeroFill(observable.Samples, At(length), stop);
    // A sample's two draws are both taken from the state before them (the second through the
    // generator's step applied twice), so each sample waits for one multiply instead of two; a
    // first draw of 0, redrawn, goes the plain way.
    constexpr uint32_t kTwiceMul = Lcg::kMul * Lcg::kMul;
    constexpr uint32_t kTwiceAdd = Lcg::kAdd * Lcg::kMul + Lcg::kAdd;
    for (int32_t i = 0; i < length; ++i) {
        CheckStopEvery(i, stop);
        const uint32_t state = rng.State();
        int32_t r = Lcg::DrawOf(state * Lcg::kMul + Lcg::kAdd);
        int32_t r2 = 0;
        if (r != 0) [[likely]] {
            const uint32_t twice = state * kTwiceMul + kTwiceAdd;
            r2 = Lcg::DrawOf(twice);
            rng.Seed(twice);
        } else {
            r = rng.Next();
            while (r == 0) {
                r = rng.Next();
            }
            r2 = rng.Next();
        }
        // sqrt(-2 log u1) * level * (sin or cos of 2 pi u2), in this order.
        const double t = i % 2 == 0 ? factors.Sine[At(r2)] : factors.Cosine[At(r2)];
        const int32_t n = TruncToInt(factors.Radius[At(r)] * level * t);
        noise.Samples[At(i)] = n;
        const int32_t base = At(i) < source.Samples.size() ? source.Samples[At(i)] : 0;
        observable.Samples[At(i)] = SaturateToInt(int64_t{base} + n);
    }
}

}  // namespace quorvane
