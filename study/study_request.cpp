/*
 * Turns a study into the run requests of its trials and prices them before they start.
 * TrialRunRequest builds trial j from the request, j and the count choice alone, through TrialSeed
 * and TrialPattern, so trials give the same requests in any order. AdmitStudy checks the bounds
 * through AdmitRun and then the certainty, while StudyThreads adds up the memory of one trial to
 * find how many fit side by side.
 */
#include "study/study_request.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/dictionary.h"
#include "core/lcg.h"
#include "run/memory_price.h"
#include "run/presets.h"
#include "run/random_pattern.h"
#include "run/task_setup.h"

namespace quorvane {
namespace {

// The letters of every trial's pattern: the price depends on their number only.
int64_t StudyLetters(const StudyRequest& request) {
    return request.RandomPattern() ? request.RandomPatternLength : static_cast<int64_t>(request.Pattern.size());
}

}  // namespace

void AdmitStudy(const StudyRequest& request, uint64_t budgetBytes) {
    for (const bool known : request.Counts) {
        // Trial 0 can stand for the others because they differ only in noise, seed and pattern
        // letters, while the bounds and the number of letters are shared.
        RunRequest run = TrialRunRequest(request, 0, known);
        // The price depends on the number of letters only, so any letters stand for a random pattern.
        if (request.RandomPattern()) {
            run.Pattern.assign(static_cast<std::size_t>(request.RandomPatternLength), 1);
        }
        AdmitRun(run, budgetBytes);
    }
    if (request.CertaintyCounts) {
        // Priced at its most, for any count a trial draws or estimates, so no trial is refused.
        const DivisionGeometry geometry = StudyGeometry(request);
        const int64_t letters = StudyLetters(request);
        if (request.Recognize) {
            // Every count from the fewest the open word needs to KMax, as the widest estimate prices.
            const int32_t kMax = static_cast<int32_t>(std::clamp<int64_t>(geometry.KMax, 0, INT32_MAX));
            for (const bool known : request.Counts) {
                RequireFits("certainty", PriceRecognizedCertainty(geometry, *request.Recognize, request.LetterCount(),
                                                                  known, budgetBytes));
            }
            RequireCountWork("certainty",
                             PriceRecognizedCountWork(geometry, *request.Recognize, request.LetterCount(), kMax, kMax));
        } else {
            for (const bool known : request.Counts) {
                RequireFits("certainty", PriceStudyCertainty(geometry, letters, known, budgetBytes));
            }
            // Asked once, outside the loop, because this bound does not take the count choice.
            RequireCountWork("certainty", PriceCountWorkBound(geometry, letters));
        }
    }
}

DivisionGeometry StudyGeometry(const StudyRequest& request) {
    SeriesTask task;
    // A preset's length wins over the user's own bounds. With neither, the geometry is that of a
    // default SeriesTask.
    if (const int32_t n = PresetLength(request.Params); n != 0) {
        task.SetGeometry(n, kPresetTMin, kPresetTMax, kPresetFragLen);
    } else if (request.Geometry) {
        const SeriesParams& p = *request.Geometry;
        const int32_t fragLen = request.LetterLength();
        // Added in 64 bits and capped, since the sum can pass the 32-bit range: BMax 2147483640
        // with 20-sample letters gives 2147483660, held at 2147483647.
        const int64_t length = std::min<int64_t>(int64_t{p.BMax} + fragLen, std::numeric_limits<int32_t>::max());
        task.SetBounds(static_cast<int32_t>(length), p.AMid, p.BMid, p.TMin, p.TMax, fragLen);
    }
    return GeometryOf(task);
}

int StudyThreads(const StudyRequest& request, int asked, uint64_t budgetBytes) {
    long double trialBytes = StudyTrialBytes(StudyGeometry(request), StudyLetters(request), request.Counts,
                                             request.CertaintyCounts.has_value());
    if (request.Recognize) {
        // Each count's recognition held at once, beside the sequences the trial prices already.
        for (const bool known : request.Counts) {
            trialBytes += RecognizeBytes(StudyGeometry(request), *request.Recognize, request.LetterCount(), known);
            // Comes on top of the recognition itself, so two count choices with certainty add four
            // terms to the trial's price.
            if (request.CertaintyCounts) {
                trialBytes +=
                    RecognizeCertaintyBytes(StudyGeometry(request), *request.Recognize, request.LetterCount(), known);
            }
        }
    }
    return StudyThreadsThatFit(trialBytes, asked, budgetBytes);
}

// Mixes base and j with the SplitMix64 steps, so neighbouring trials get unrelated seeds. The pair
// fills separate halves of the 64-bit word and stays distinct through the mixing, but keeping the
// low 32 bits means two trials can still share a seed. The unsigned products wrap by design.
// Changing a constant or a shift changes the trials of existing requests.
uint32_t TrialSeed(uint32_t base, uint32_t j) {
    uint64_t z = (uint64_t{base} << 32 | j) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z = z ^ (z >> 31);
    return static_cast<uint32_t>(z);
}

std::vector<int32_t> TrialPattern(const StudyRequest& request, uint32_t seed) {
    if (!request.RandomPattern()) {
        return request.Pattern;
    }
    // A local generator, so drawing the pattern moves no other random state and the same seed
    // gives the same letters.
    Lcg rng;
    rng.Seed(seed);
    Dictionary dictionary;
    dictionary.SetRandomFirstWord(request.RandomPatternLength, rng, request.LetterCount());
    const Dictionary::WordSlot& word = dictionary.WordAt(1);
    // Letters are stored from index 1, so index 0 is skipped and Length letters are copied out
    // before the dictionary goes.
    return std::vector<int32_t>(word.Letters.begin() + 1, word.Letters.begin() + 1 + word.Length);
}

RunRequest TrialRunRequest(const StudyRequest& request, int64_t j, bool known) {
    RunRequest run;
    run.Params = request.Params;
    run.Geometry = request.Geometry;
    // Trials run level by level: with 100 trials, j = 0..99 take Noise[0] and j = 250 takes
    // Noise[2]. Trials must be above zero and j below Trials times the number of levels.
    run.Noise = request.Noise[static_cast<std::size_t>(j / request.Trials)];
    run.Known = known;
    // Must be set before Pattern, which is drawn from it. Neither depends on known, so both count
    // choices of trial j get the same seed and letters.
    run.Seed = TrialSeed(request.Seed, static_cast<uint32_t>(j));
    run.Pattern = TrialPattern(request, run.Seed);
    run.Tolerance = request.Tolerance;
    run.CertaintyCounts = request.CertaintyCounts;
    run.Letters = request.Letters;
    run.Recognize = request.Recognize;
    run.Model = request.Model;
    return run;
}

}  // namespace quorvane
