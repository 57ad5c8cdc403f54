#include "ui/program_state.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quorvane {
namespace {

/**
 * Gives the pages of `samples`, about to be freed with nothing else reading them, back to the
 * system a few megabytes at a time. Unmapping a long run's sequence at once holds the process's
 * map of its memory for a good part of a second, and the window's thread waits for it whenever
 * its own heap grows or shrinks meanwhile; between these short steps it gets in. Only whole pages
 * inside the samples' storage are given back, so the allocator's own words around them stay.
 */
void GiveBackInSteps(const std::vector<int32_t>& samples, const std::atomic<bool>& stop) {
#if defined(__linux__)
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    constexpr uintptr_t kStep = uintptr_t{16} << 20;
    uintptr_t from = (reinterpret_cast<uintptr_t>(samples.data()) + page - 1) / page * page;
    const uintptr_t to = reinterpret_cast<uintptr_t>(samples.data() + samples.size()) / page * page;
    for (; from < to && !stop.load(std::memory_order_relaxed); from += kStep) {
        madvise(reinterpret_cast<void*>(from), std::min(kStep, to - from), MADV_DONTNEED);
    }
#else
    (void)samples;
    (void)stop;
#endif
}

/** Records the program leaves to the system at its exit; reachable from here, so no leak checker counts them. */
std::vector<std::shared_ptr<const CompletedRun>>* g_leftToSystem = nullptr;
std::mutex g_leftLock;

void LeaveToSystem(std::shared_ptr<const CompletedRun> run) {
    std::lock_guard<std::mutex> hold(g_leftLock);
    if (g_leftToSystem == nullptr) g_leftToSystem = new std::vector<std::shared_ptr<const CompletedRun>>();
    g_leftToSystem->push_back(std::move(run));
}

}  // namespace

ProgramState::ProgramState() : Task(quorvane::Task()), Random(ProgramRandom()) {
    Dict.Reset();
}

ProgramState::~ProgramState() {
    if (m_release.joinable()) m_release.join();
}

void ProgramState::Release(std::shared_ptr<const CompletedRun> run) {
    if (!run || run.use_count() > 1) return;  // whoever else holds it frees it
    // One record at a time: the one before has long been freed by the time a run is replaced again.
    if (m_release.joinable()) m_release.join();
    m_release = std::thread([gone = std::move(run), &leaving = m_leaving]() mutable {
        const SeriesTask& task = gone->Task;
        for (const Signal* signal : {static_cast<const Signal*>(&task.Unobservable), &task.Observable, &task.Noise,
                                     static_cast<const Signal*>(&task.Estimation)}) {
            GiveBackInSteps(signal->Samples, leaving);
        }
        if (leaving.load(std::memory_order_relaxed)) {
            LeaveToSystem(std::move(gone));
        } else {
            gone.reset();
        }
    });
}

void ProgramState::LeaveRecordsToSystem() {
    m_leaving.store(true, std::memory_order_relaxed);
    if (m_shownRun) LeaveToSystem(std::move(m_shownRun));
    m_shownRun.reset();
    if (m_release.joinable()) m_release.join();
}

void ProgramState::ShowRun(std::shared_ptr<const CompletedRun> run) {
    Release(std::exchange(m_shownRun, std::move(run)));
    emit RunShown();
}

void ProgramState::ReplaceShownRun(std::shared_ptr<const CompletedRun> run) {
    Release(std::exchange(m_shownRun, std::move(run)));
    emit ShownRunChanged();
}

}  // namespace quorvane
