#include "algorithms/params_check.h"

#include <cmath>

#include "algorithms/sets.h"
#include "core/numeric.h"

namespace quorvane {
namespace {

// Real quotients, so that a zero distance gives a refusable value instead of stopping the program:
// a quotient without an integer value (infinite or not a number) becomes the most negative integer.
int32_t ToCount(double v) {
    if (!std::isfinite(v) || v >= 2147483648.0 || v < -2147483648.0) {
        return INT32_MIN;
    }
    return TruncToInt(v);
}

}  // namespace

std::string CheckSeriesParams(const SeriesParams& p, int32_t aMin, int32_t fragLen) {
    const int32_t k1 = ToCount(std::floor((static_cast<double>(p.BMax) - aMin) / p.TMin) + 1);
    int32_t k0 = 1;
    if (p.AMid < p.BMid) {
        k0 = ToCount(std::floor((static_cast<double>(p.BMid) - p.AMid + p.TMax - 1) / p.TMax));
    }
    if (k1 < k0) {
        return kMsgBadParams;
    }
    if (p.AMid > p.BMax || p.AMid < 0) {
        return "Параметры некорректны: значение AMid недопустимо";
    }
    if (p.BMid > p.BMax || p.BMid < 0) {
        return "Параметры некорректны: значение BMid недопустимо";
    }
    if (p.TMin <= fragLen || p.TMin > p.BMax) {
        return "Параметры некорректны: значение TMin недопустимо";
    }
    if (p.TMax < p.TMin || p.TMax > p.BMax) {
        return "Параметры некорректны: значение TMax недопустимо";
    }
    if (CheckParams(aMin, p.AMid, p.BMid, p.BMax, p.TMin, p.TMax) == 0) {
        return "Параметры некорректны: множество допустимых значений пусто ";
    }
    return {};
}

}  // namespace quorvane
