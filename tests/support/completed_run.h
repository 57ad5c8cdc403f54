#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "core/dictionary.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "run/experiment.h"
#include "tests/support/task_builders.h"

namespace quorvane::testing {

/** What the program holds after "Create" with word `pattern` on a fresh start, the run's draws seeded with `seed`. */
inline SeriesTask CompletedRun(const std::vector<int32_t>& pattern, bool known, int32_t noise, const char* preset,
                               uint32_t seed) {
    SeriesTask task;
    task.Alphabet = StandardAlphabet();
    task.SetGeometry(200, 40, 135, 20);
    Dictionary dictionary;
    dictionary.Reset();
    for (int32_t letter : pattern) dictionary.AppendLetter(letter, false);
    Lcg rng;
    rng.Seed(seed);
    std::ostringstream diag;
    const RunOutcome out = RunExperiment(task, dictionary, rng, known, noise, preset, diag);
    EXPECT_EQ(out.Status, RunStatus::Completed) << out.Message;
    return task;
}

}  // namespace quorvane::testing
