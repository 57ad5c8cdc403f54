#pragma once

#include <cstdint>
#include <memory>

#include "core/alphabet.h"
#include "core/records.h"

namespace quorvane {

/**
 * The record of one experiment: geometry, pattern, noise level, alphabet and the four sequences.
 * Positions are sample indices 0..N-1; a fragment's position is the index of its first sample.
 * The program has one, reached through Task(); tests and batch work make their own.
 */
struct SeriesTask {
    int32_t N = 0;
    int32_t KMin = 0;
    int32_t KMax = 0;
    int32_t TMin = 0;
    int32_t TMax = 0;
    int32_t FragNum = 0;
    int32_t FragLen = 0;
    int32_t AMin = 0;
    int32_t AMid = 0;
    int32_t BMid = 0;
    int32_t BMax = 0;

    /** Absent before the first run; a run replaces it by a fresh Word and then fills it. */
    std::unique_ptr<Word> Pattern;
    int32_t RandomPatternLength = 0;
    int32_t NoiseLevel = 0;
    std::unique_ptr<quorvane::Alphabet> Alphabet;
    /**
     * What every fragment adds to a division's objective (0..kMostFragmentCost): a fragment is
     * placed only where it explains more than this.
     */
    int64_t FragmentCost = 0;

    SeriesSignal Unobservable;
    Signal Observable;
    Signal Noise;
    SeriesSignal Estimation;

    /** Whole geometry from a length and the three distances; tMin and tMax must be positive. */
    void SetGeometry(int32_t n, int32_t tMin, int32_t tMax, int32_t fragLen);
    /** Geometry from a length, the two inner window bounds and the three distances. */
    void SetBounds(int32_t n, int32_t aMid, int32_t bMid, int32_t tMin, int32_t tMax, int32_t fragLen);
};

/** The eleven geometry fields of a task on their own, to set one aside and put it back. */
struct TaskGeometry {
    int32_t N, KMin, KMax, TMin, TMax, FragNum, FragLen, AMin, AMid, BMid, BMax;

    static TaskGeometry Of(const SeriesTask& t) {
        return {t.N, t.KMin, t.KMax, t.TMin, t.TMax, t.FragNum, t.FragLen, t.AMin, t.AMid, t.BMid, t.BMax};
    }
    void ApplyTo(SeriesTask& t) const {
        t.N = N, t.KMin = KMin, t.KMax = KMax, t.TMin = TMin, t.TMax = TMax, t.FragNum = FragNum;
        t.FragLen = FragLen, t.AMin = AMin, t.AMid = AMid, t.BMid = BMid, t.BMax = BMax;
    }
    friend bool operator==(const TaskGeometry&, const TaskGeometry&) = default;
};

/**
 * What a run starts from in `task`, without its sequences: the geometry, the pattern, the noise level,
 * the random pattern length and the alphabet. Small whatever the last run's length.
 */
SeriesTask CopySettings(const SeriesTask& task);

/** A deep copy of `task`: every field, the pattern, the alphabet and the sequences. */
SeriesTask CopyTask(const SeriesTask& task);

/**
 * Builds the drawing summaries (Signal::Extremes) of the task's Unobservable, Observable and
 * Estimation samples when they are long, once the task no longer changes: a record's task.
 */
void AddExtremes(SeriesTask& task);

/** The desktop program's one series task. */
SeriesTask& Task();

/** The largest price per fragment a task takes: a 32-bit value, as every other quantity. */
inline constexpr int64_t kMostFragmentCost = 2147483647;

/** The distances and the letter length of every standard preset, whatever its length. */
inline constexpr int32_t kPresetTMin = 40;
inline constexpr int32_t kPresetTMax = 135;
inline constexpr int32_t kPresetFragLen = 20;

}  // namespace quorvane
