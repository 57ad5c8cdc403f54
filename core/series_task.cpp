/*
 * Derives the range of fragment counts and the position windows a task allows, and copies tasks.
 * CopyTask starts from CopySettings, which carries the geometry through TaskGeometry and clones
 * the pattern and alphabet. AddExtremes comes last, once the samples are final.
 */
#include "core/series_task.h"

#include <cmath>

#include "core/numeric.h"

namespace quorvane {

void SeriesTask::SetGeometry(int32_t n, int32_t tMin, int32_t tMax, int32_t fragLen) {
    N = n;
    TMin = tMin;
    TMax = tMax;
    FragLen = fragLen;
    // The fewest fragments whose widest gaps reach BMid: for N 1000, TMax 135 and FragLen 20, 1019
    // / 135 gives 7, which reach 925 where 865 is needed.
    KMin = static_cast<int32_t>((static_cast<int64_t>(N) + FragLen - 1) / TMax);
    KMax = static_cast<int32_t>((static_cast<int64_t>(N) - FragLen) / TMin + 1);
    AMin = 0;
    AMid = TMax - FragLen;
    BMid = N - TMax;
    BMax = N - FragLen;
}

void SeriesTask::SetBounds(int32_t n, int32_t aMid, int32_t bMid, int32_t tMin, int32_t tMax, int32_t fragLen) {
    N = n;
    TMin = tMin;
    TMax = tMax;
    FragLen = fragLen;
    if (bMid > aMid) {
        const double q = (static_cast<double>(bMid) - aMid + TMax - 1) / TMax;
        // One fragment at aMid at the latest, then enough TMax steps to cover the rest: a
        // difference of 136 with TMax 135 gives 2 + 1 = 3.
        KMin = TruncToInt(std::floor(q) + 1);
    } else {
        KMin = 1;
    }
    KMax = TruncToInt(std::floor((static_cast<double>(N) - FragLen) / TMin) + 1);
    AMin = 0;
    AMid = aMid;
    BMid = bMid;
    BMax = N - FragLen;
}

SeriesTask& Task() {
    static SeriesTask task;
    return task;
}

SeriesTask CopySettings(const SeriesTask& task) {
    SeriesTask copy;
    TaskGeometry::Of(task).ApplyTo(copy);
    copy.RandomPatternLength = task.RandomPatternLength;
    copy.NoiseLevel = task.NoiseLevel;
    copy.FragmentCost = task.FragmentCost;
    if (task.Pattern) {
        copy.Pattern = std::make_unique<Word>(*task.Pattern);
    }
    if (task.Alphabet) {
        copy.Alphabet = CopyAlphabet(*task.Alphabet);
    }
    return copy;
}

SeriesTask CopyTask(const SeriesTask& task) {
    SeriesTask copy = CopySettings(task);
    copy.Unobservable = task.Unobservable;
    copy.Observable = task.Observable;
    copy.Noise = task.Noise;
    copy.Estimation = task.Estimation;
    return copy;
}

void AddExtremes(SeriesTask& task) {
    // A short sequence is scanned faster than its summary is built.
    constexpr std::size_t kShortest = std::size_t{1} << 16;
    for (Signal* signal : {static_cast<Signal*>(&task.Unobservable), static_cast<Signal*>(&task.Observable),
                           static_cast<Signal*>(&task.Estimation)}) {
        // Dropped first, so a sequence now too short keeps no summary of its former samples.
        signal->Extremes.reset();
        if (signal->Samples.size() >= kShortest)
            signal->Extremes = std::make_shared<const ExtremesPyramid>(signal->Samples);
    }
}

}  // namespace quorvane
