#include "core/processors.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace quorvane {
namespace {

// A file of a few bytes under /proc or /sys; empty when it cannot be read.
std::string SmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[256];
    while (in && text.size() < 4096) {
        in.read(buffer, sizeof(buffer));
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

std::optional<int64_t> Count(std::string_view s) {
    s = Trimmed(s);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc{} || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Ratio(std::optional<int64_t> quota, std::optional<int64_t> period) {
    // cgroup v1 writes -1 for no quota.
    if (!quota || !period || *quota <= 0 || *period <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(*quota) / static_cast<double>(*period);
}

void KeepLeast(std::optional<double>& least, std::optional<double> found) {
    if (found && (!least || *found < *least)) {
        least = found;
    }
}

// The group `relative` under `mount` and every group above it, up to the mount itself. Inside a
// cgroup namespace the process's own group is the mount, whatever path it reads.
template <class Look>
void UpFrom(const std::filesystem::path& mount, std::string_view relative, Look&& look) {
    std::filesystem::path group = std::filesystem::path(std::string(relative)).relative_path();
    for (;;) {
        look(mount / group);
        if (group.empty()) {
            return;
        }
        group = group.parent_path();
    }
}

bool NamesCpu(std::string_view controllers) {
    while (!controllers.empty()) {
        const std::size_t comma = controllers.find(',');
        if (controllers.substr(0, comma) == "cpu") {
            return true;
        }
        controllers = comma == std::string_view::npos ? std::string_view{} : controllers.substr(comma + 1);
    }
    return false;
}

}  // namespace

int AffinityProcessors() {
    // The fixed mask first, which asks for no memory (a division asks before its budget is
    // checked); a machine of more processors than it holds gets masks sized by CPU_ALLOC.
    cpu_set_t fixed;
    CPU_ZERO(&fixed);
    if (sched_getaffinity(0, sizeof(fixed), &fixed) == 0) {
        return std::max(CPU_COUNT(&fixed), 1);
    }
    for (int cpus = 4 * CPU_SETSIZE; errno == EINVAL && cpus <= (1 << 20); cpus *= 4) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) {
            break;
        }
        const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        const int ok = sched_getaffinity(0, bytes, set);
        const int count = ok == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (ok == 0) {
            return std::max(count, 1);
        }
    }
    // The mask could not be read at any size: one processor, the count the process surely has;
    // the machine's whole count could put more workers on it than it may run.
    return 1;
}

std::optional<double> CpuMaxProcessors(std::string_view text) {
    text = Trimmed(text);
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    return Ratio(Count(text.substr(0, space)), Count(text.substr(space + 1)));
}

std::optional<double> CgroupCpuProcessors(std::string_view procCgroup, const std::filesystem::path& root) {
    std::optional<double> least;
    while (!procCgroup.empty()) {
        const std::size_t end = procCgroup.find('\n');
        const std::string_view line = procCgroup.substr(0, end);
        procCgroup = end == std::string_view::npos ? std::string_view{} : procCgroup.substr(end + 1);
        // hierarchy-id:controllers:path
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        if (line.substr(0, first) == "0" && controllers.empty()) {
            UpFrom(root, path, [&](const std::filesystem::path& group) {
                KeepLeast(least, CpuMaxProcessors(SmallFile(group / "cpu.max")));
            });
        } else if (NamesCpu(controllers)) {
            // v1 mounts a hierarchy under the names of its controllers, often also as plain "cpu".
            for (const std::filesystem::path& mount : {root / std::string(controllers), root / "cpu"}) {
                UpFrom(mount, path, [&](const std::filesystem::path& group) {
                    KeepLeast(least, Ratio(Count(SmallFile(group / "cpu.cfs_quota_us")),
                                           Count(SmallFile(group / "cpu.cfs_period_us"))));
                });
            }
        }
    }
    return least;
}

int UsableProcessorsFor(int affinity, std::optional<double> quota) {
    int threads = std::max(affinity, 1);
    if (quota) {
        // A share of a processor still runs a worker.
        const double whole = std::ceil(*quota - 1e-9);
        threads = std::min(threads, static_cast<int>(std::clamp(whole, 1.0, 1e6)));
    }
    return threads;
}

int UsableProcessors() {
    return UsableProcessorsFor(AffinityProcessors(),
                               CgroupCpuProcessors(SmallFile("/proc/self/cgroup"), "/sys/fs/cgroup"));
}

}  // namespace quorvane
