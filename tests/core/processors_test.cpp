#include "core/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

TEST(StudyThreads, TheAffinityMaskSetsTheDefault) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    if (CPU_COUNT(&all) < 3) {
        GTEST_SKIP() << "needs a machine with more than two processors";
    }
    const std::optional<double> quota = CgroupCpuProcessors(
        [] {
            std::ifstream in("/proc/self/cgroup");
            return std::string(std::istreambuf_iterator<char>(in), {});
        }(),
        "/sys/fs/cgroup");
    if (quota && *quota < 2) {
        GTEST_SKIP() << "this process's cgroup grants less than two processors";
    }
    // On a thread of its own, so the test's own thread keeps its processors. The mask set is the
    // last two processors the process may use, as a scheduler's cpuset hands out.
    int narrowed = 0;
    int whole = 0;
    std::thread([&] {
        whole = UsableProcessors();
        cpu_set_t two;
        CPU_ZERO(&two);
        int taken = 0;
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && taken < 2; --cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        }
        if (sched_setaffinity(0, sizeof(two), &two) == 0) {
            narrowed = UsableProcessors();
        }
    }).join();
    EXPECT_EQ(narrowed, 2);
    EXPECT_EQ(whole, UsableProcessorsFor(CPU_COUNT(&all), quota));
}

TEST(StudyThreads, CpuMaxText) {
    const struct {
        const char* Text;
        std::optional<double> Processors;
    } cases[] = {
        {"200000 100000\n", 2.0}, {"150000 100000", 1.5},   {"50000 100000\n", 0.5},    {"max 100000\n", std::nullopt},
        {"", std::nullopt},       {"100000", std::nullopt}, {"100000 0", std::nullopt}, {"1x 100000", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CpuMaxProcessors(c.Text), c.Processors) << c.Text;
    }
}

TEST(StudyThreads, QuotaAndAffinityTogether) {
    const struct {
        int Affinity;
        std::optional<double> Quota;
        int Threads;
    } cases[] = {
        {8, std::nullopt, 8}, {8, 2.0, 2}, {8, 2.5, 3}, {2, 4.0, 2}, {8, 0.2, 1}, {0, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsableProcessorsFor(c.Affinity, c.Quota), c.Threads) << c.Affinity << " " << c.Quota.value_or(-1);
    }
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Cgroup trees as the kernel mounts them: the least cap on the way up to the root counts.
TEST(StudyThreads, CgroupQuotaOfTheGroupAndItsParents) {
    const fs::path root = fs::path(::testing::TempDir()) / "quorvane_cgroups";
    fs::remove_all(root);
    // v2: the job's own group is unlimited, its parent grants 3 processors, the slice above 6.
    Write(root / "v2/cpu.max", "max 100000\n");
    Write(root / "v2/slice/cpu.max", "600000 100000\n");
    Write(root / "v2/slice/job/cpu.max", "300000 100000\n");
    Write(root / "v2/slice/job/step/cpu.max", "max 100000\n");
    // v1: quota over period in the cpu hierarchy; -1 is no quota.
    Write(root / "v1/cpu,cpuacct/batch/cpu.cfs_quota_us", "250000\n");
    Write(root / "v1/cpu,cpuacct/batch/cpu.cfs_period_us", "100000\n");
    Write(root / "v1/cpu,cpuacct/free/cpu.cfs_quota_us", "-1\n");
    Write(root / "v1/cpu,cpuacct/free/cpu.cfs_period_us", "100000\n");
    const struct {
        const char* Cgroup;
        const char* Mount;
        std::optional<double> Processors;
    } cases[] = {
        {"0::/slice/job/step\n", "v2", 3.0},
        {"0::/slice\n", "v2", 6.0},
        {"0::/\n", "v2", std::nullopt},
        {"0::/elsewhere\n", "v2", std::nullopt},
        {"4:memory:/x\n2:cpu,cpuacct:/batch\n0::/\n", "v1", 2.5},
        {"2:cpu,cpuacct:/free\n", "v1", std::nullopt},
        {"2:cpuacct:/batch\n", "v1", std::nullopt},  // not the cpu controller
        {"garbage", "v1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CgroupCpuProcessors(c.Cgroup, root / c.Mount), c.Processors) << c.Cgroup;
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace quorvane
