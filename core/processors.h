#pragma once

// How many processors this process may keep busy: the ones it may run on, not the machine's. It is
// what a study's workers default to and what a division splits its layers over. A scheduler
// (taskset, Slurm, a container's cpuset) narrows the affinity mask, and a cgroup may cap CPU time
// below it (a quota of 2.5 processors lets 3 threads share it); threads beyond either only wait for
// their turn on a processor and hold back the work after theirs.

#include <filesystem>
#include <optional>
#include <string_view>

namespace quorvane {

/** Processors in the calling thread's affinity mask; at least 1. */
int AffinityProcessors();

/**
 * Processors' worth of CPU time a cgroup v2 `cpu.max` text grants ("200000 100000" is 2.0);
 * nothing for "max", for text that is not two counts, or for a period of 0.
 */
std::optional<double> CpuMaxProcessors(std::string_view text);

/**
 * The least CPU time, in processors, that the cgroups of this process grant it, looked up from
 * `proc_cgroup` (the text of /proc/self/cgroup) under `root` (where the hierarchies are mounted,
 * /sys/fs/cgroup): cgroup v2's cpu.max and v1's cpu.cfs_quota_us over cpu.cfs_period_us, in the
 * process's own group and every group above it. Nothing when no group caps CPU time.
 */
std::optional<double> CgroupCpuProcessors(std::string_view procCgroup, const std::filesystem::path& root);

/** Threads worth running on `affinity` processors under a cap of `quota` processors: at least 1. */
int UsableProcessorsFor(int affinity, std::optional<double> quota);

/** Threads worth running for this process, from its affinity mask and its cgroups. */
int UsableProcessors();

}  // namespace quorvane
