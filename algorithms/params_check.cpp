/*
 * Runs one ordered chain of checks over the bounds entered for a series and words the first
 * failure. FindParamsFault decides, and the refusal functions turn its enum value into an English
 * text with a field name, or into a Russian dialog text. Both wordings therefore refuse the same
 * bounds for the same reason. The two count helpers are called again when the English text is
 * built, so the numbers it shows are the ones that were compared. Nothing is stored between calls.
 */
#include "algorithms/params_check.h"

#include <cmath>

#include "algorithms/sets.h"
#include "core/numeric.h"

namespace quorvane {
namespace {

// Real quotients, so that a zero distance gives a refusable value instead of stopping the program:
// a quotient without an integer value (infinite or not a number) becomes the most negative integer.
int32_t ToCount(double v) {
    // The range is tested before the conversion because converting a double outside int32_t is
    // undefined behaviour. Finite quotients beyond 32 bits are refused in the same way as infinite
    // ones.
    if (!std::isfinite(v) || v >= 2147483648.0 || v < -2147483648.0) {
        return INT32_MIN;
    }
    return TruncToInt(v);
}

// The most fragments that fit from aMin to BMax at TMin apart, and the fewest that span AMid to
// BMid at TMax apart: the dialog's first check compares the two.
int32_t MostCount(const SeriesParams& p, int32_t aMin) {
    // With BMax = 180, aMin = 0 and TMin = 21 the quotient is 8.57, so 8 steps fit and the count
    // is 9. The subtraction is done in double, where the difference of two 32-bit values cannot
    // overflow.
    return ToCount(std::floor((static_cast<double>(p.BMax) - aMin) / p.TMin) + 1);
}

// Adding TMax - 1 before the division rounds a positive quotient up: AMid = 18, BMid = 160 and
// TMax = 29 give (142 + 28) / 29 = 5.86, floored to 5. When AMid reaches BMid there is no gap to
// cross and one fragment is enough.
int32_t FewestCount(const SeriesParams& p) {
    if (p.AMid < p.BMid) {
        return ToCount(std::floor((static_cast<double>(p.BMid) - p.AMid + p.TMax - 1) / p.TMax));
    }
    return 1;
}

}  // namespace

// The order of the tests decides which fault is reported when several hold, so moving one changes
// the message for the same input.
ParamsFault FindParamsFault(const SeriesParams& p, int32_t aMin, int32_t fragLen) {
    const int32_t k1 = MostCount(p, aMin);
    const int32_t k0 = FewestCount(p);
    if (k1 < k0) {
        return ParamsFault::NoCount;
    }
    if (p.AMid > p.BMax || p.AMid < 0) {
        return ParamsFault::AMid;
    }
    if (p.BMid > p.BMax || p.BMid < 0) {
        return ParamsFault::BMid;
    }
    // Equality with fragLen is refused too: at fragLen = 20 the least accepted TMin is 21.
    if (p.TMin <= fragLen || p.TMin > p.BMax) {
        return ParamsFault::TMin;
    }
    if (p.TMax < p.TMin || p.TMax > p.BMax) {
        return ParamsFault::TMax;
    }
    // Comes last, once each bound has passed its own test, and catches bounds that are acceptable
    // one by one but not together.
    if (CheckParams(aMin, p.AMid, p.BMid, p.BMax, p.TMin, p.TMax) == 0) {
        return ParamsFault::Empty;
    }
    return ParamsFault::None;
}

std::string ParamsFaultBound(ParamsFault fault) {
    switch (fault) {
        case ParamsFault::AMid:
            return "AMid";
        case ParamsFault::BMid:
            return "BMid";
        case ParamsFault::TMin:
            return "TMin";
        case ParamsFault::TMax:
            return "TMax";
        default:
            return {};
    }
}

std::string ParamsFaultInEnglish(ParamsFault fault, const SeriesParams& p, int32_t aMin, int32_t fragLen) {
    const auto s = [](int64_t v) { return std::to_string(v); };
    switch (fault) {
        case ParamsFault::None:
            return {};
        case ParamsFault::NoCount:
            // TMin = 0 makes the quotient infinite and the count INT32_MIN, which would be
            // meaningless in the sentence below, so the distances are named instead.
            if (MostCount(p, aMin) == INT32_MIN || FewestCount(p) == INT32_MIN) {
                return "TMin = " + s(p.TMin) + " and TMax = " + s(p.TMax) + " must be positive distances";
            }
            return "no count of fragments fits these bounds: from AMin = " + s(aMin) + " to BMax = " + s(p.BMax) +
                   " at most " + s(MostCount(p, aMin)) + " fit at TMin = " + s(p.TMin) +
                   ", but from AMid = " + s(p.AMid) + " to BMid = " + s(p.BMid) + " at least " + s(FewestCount(p)) +
                   " are needed at TMax = " + s(p.TMax);
        case ParamsFault::AMid:
            return "AMid = " + s(p.AMid) + " must be from 0 to BMax = " + s(p.BMax);
        case ParamsFault::BMid:
            return "BMid = " + s(p.BMid) + " must be from 0 to BMax = " + s(p.BMax);
        case ParamsFault::TMin:
            return "TMin = " + s(p.TMin) + " must be above FragLen = " + s(fragLen) +
                   " and at most BMax = " + s(p.BMax);
        case ParamsFault::TMax:
            return "TMax = " + s(p.TMax) + " must be from TMin = " + s(p.TMin) + " to BMax = " + s(p.BMax);
        case ParamsFault::Empty:
            return "no arrangement of fragments keeps these bounds: no position is admissible for some fragment "
                   "(AMid = " +
                   s(p.AMid) + ", BMid = " + s(p.BMid) + ", TMin = " + s(p.TMin) + ", TMax = " + s(p.TMax) +
                   ", BMax = " + s(p.BMax) + ")";
    }
    return {};
}

ParamsRefusal RefuseSeriesParams(const std::string& field, const SeriesParams& p, int32_t aMin, int32_t fragLen) {
    const ParamsFault fault = FindParamsFault(p, aMin, fragLen);
    if (fault == ParamsFault::None) {
        return {};
    }
    const std::string bound = ParamsFaultBound(fault);
    // NoCount and Empty concern several bounds at once, so they name the whole field. A fault of
    // one bound appends it: field "p" with a TMin fault gives "p.TMin".
    return {bound.empty() ? field : field + "." + bound, ParamsFaultInEnglish(fault, p, aMin, fragLen)};
}

std::string CheckSeriesParams(const SeriesParams& p, int32_t aMin, int32_t fragLen) {
    switch (FindParamsFault(p, aMin, fragLen)) {
        case ParamsFault::None:
            return {};
        case ParamsFault::NoCount:
            return kMsgBadParams;
        case ParamsFault::AMid:
            return "Параметры некорректны: значение AMid недопустимо";
        case ParamsFault::BMid:
            return "Параметры некорректны: значение BMid недопустимо";
        case ParamsFault::TMin:
            return "Параметры некорректны: значение TMin недопустимо";
        case ParamsFault::TMax:
            return "Параметры некорректны: значение TMax недопустимо";
        case ParamsFault::Empty:
            return "Параметры некорректны: множество допустимых значений пусто ";
    }
    return {};
}

}  // namespace quorvane
