#include "core/ratios.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace quorvane {
namespace {

void Add(EnergySum& sum, int64_t sample) {
    sum += static_cast<EnergySum>(static_cast<uint64_t>(sample * sample));
}

// The sum split into two exactly representable halves, so that long double (64-bit mantissa on
// this platform, at least double's 53 elsewhere) rounds it once.
long double ToLongDouble(EnergySum v) {
    constexpr long double kTwo64 = 18446744073709551616.0L;
    return static_cast<long double>(static_cast<uint64_t>(v >> 64)) * kTwo64 +
           static_cast<long double>(static_cast<uint64_t>(v));
}

}  // namespace

std::optional<double> NoiseRatio::Value() const {
    if (SignalEnergy == 0) {
        return std::nullopt;
    }
    return static_cast<double>(ToLongDouble(NoiseEnergy) / ToLongDouble(SignalEnergy));
}

NoiseRatios ComputeNoiseRatios(const SeriesTask& task) {
    NoiseRatios r;
    const SeriesSignal& u = task.Unobservable;
    const int64_t end = std::min<int64_t>({task.N, u.Length, task.Noise.Length, static_cast<int64_t>(u.Samples.size()),
                                           static_cast<int64_t>(task.Noise.Samples.size())});
    const int64_t fragments = std::min<int64_t>(u.FragCount, static_cast<int64_t>(u.Pos.size()) - 1);
    int64_t a = 0;
    for (int64_t i = 0; i < end; ++i) {
        const int64_t noise = task.Noise.Samples[static_cast<std::size_t>(i)];
        const int64_t signal = u.Samples[static_cast<std::size_t>(i)];
        Add(r.All.NoiseEnergy, noise);
        Add(r.All.SignalEnergy, signal);
        if (a < fragments && u.Pos[static_cast<std::size_t>(a + 1)] == i) {
            ++a;
        }
        const int64_t base = a < static_cast<int64_t>(u.Pos.size()) ? u.Pos[static_cast<std::size_t>(a)] : 0;
        if (i - base >= 0 && i - base < task.FragLen) {
            Add(r.InsideFragments.NoiseEnergy, noise);
            Add(r.InsideFragments.SignalEnergy, signal);
        }
    }
    return r;
}

std::string FormatRatio(const char* label, const NoiseRatio& ratio) {
    const std::optional<double> v = ratio.Value();
    if (!v) {
        return std::string(label) + " = undefined";
    }
    // Six places as printf's "%f" gives them, but with a point whatever the locale: the text also
    // goes into saved pictures. A double's fixed form needs at most 309 digits before the point.
    char digits[400];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *v, std::chars_format::fixed, 6);
    return std::string(label) + " = " + (ec == std::errc() ? std::string(digits, end) : std::string("?"));
}

}  // namespace quorvane
