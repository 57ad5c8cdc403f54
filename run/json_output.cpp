/*
 * Turns a task, its signals and an alphabet into ordered JSON. One clipping helper backs the
 * positions, series ends, samples and letters, so a short or empty array gives fewer entries
 * instead of a read out of range. The combined document is assembled from the same builders.
 */
#include "run/json_output.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quorvane {
namespace {

// Entries first..last of `values` (inclusive), clipped to what the array holds.
OutJson Slice(const std::vector<int32_t>& values, int64_t first, int64_t last) {
    OutJson out = OutJson::array();
    // The size becomes signed before the subtraction, so an empty vector gives last = -1 and the
    // loop is skipped; the result is then [] and not null. With 5 values, a request for 1..9
    // yields entries 1 to 4.
    last = std::min<int64_t>(last, static_cast<int64_t>(values.size()) - 1);
    for (int64_t i = std::max<int64_t>(first, 0); i <= last; ++i) {
        out.push_back(values[static_cast<std::size_t>(i)]);
    }
    return out;
}

}  // namespace

OutJson GeometryJson(const SeriesTask& task) {
    OutJson g = OutJson::object();
    g["N"] = task.N;
    g["KMin"] = task.KMin;
    g["KMax"] = task.KMax;
    g["TMin"] = task.TMin;
    g["TMax"] = task.TMax;
    g["FragNum"] = task.FragNum;
    g["FragLen"] = task.FragLen;
    g["AMin"] = task.AMin;
    g["AMid"] = task.AMid;
    g["BMid"] = task.BMid;
    g["BMax"] = task.BMax;
    return g;
}

OutJson PositionsJson(const SeriesSignal& signal) {
    return Slice(signal.Pos, 1, signal.FragCount);
}

OutJson SeriesEndsJson(const SeriesSignal& signal) {
    return Slice(signal.SeriesEnd, 1, static_cast<int64_t>(signal.SeriesEnd.size()) - 1);
}

OutJson SamplesJson(const Signal& signal) {
    return Slice(signal.Samples, 0, int64_t{signal.Length} - 1);
}

void AddGeneratedFields(OutJson& doc, const SeriesTask& task) {
    doc["geometry"] = GeometryJson(task);
    doc["positions"] = PositionsJson(task.Unobservable);
    doc["series_ends"] = SeriesEndsJson(task.Unobservable);
    doc["unobservable"] = SamplesJson(task.Unobservable);
    doc["observable"] = SamplesJson(task.Observable);
    doc["noise"] = SamplesJson(task.Noise);
}

OutJson LettersJson(const Alphabet& alphabet) {
    OutJson letters = OutJson::array();
    // Shapes is read from index 1, and each entry up to LetterCount is dereferenced, so it must be
    // set.
    for (int32_t letter = 1; letter <= alphabet.LetterCount; ++letter) {
        letters.push_back(SamplesJson(*alphabet.Shapes[static_cast<std::size_t>(letter)]));
    }
    return letters;
}

}  // namespace quorvane
