/*
 * Turns the first SIGINT or SIGTERM into a stored signal number and a raised cancel flag, using
 * only lock-free atomics because the handler can break into ordinary code at an arbitrary point.
 */
#include "cli/interrupt.h"

#include <signal.h>

namespace quorvane::cli {
namespace {

std::atomic<std::atomic<bool>*> g_flag{nullptr};
std::atomic<int> g_signal{0};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

struct sigaction g_oldInt;
struct sigaction g_oldTerm;

extern "C" void OnStopSignal(int signal) {
    g_signal.store(signal);
    if (std::atomic<bool>* flag = g_flag.load()) {
        flag->store(true);
    }
}

}  // namespace

InterruptGuard::InterruptGuard(std::atomic<bool>& flag) {
    // Both are set before the handlers go in, so a signal arriving at once finds the flag to raise
    // and its number is not wiped.
    g_signal = 0;
    g_flag = &flag;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &g_oldInt);
    sigaction(SIGTERM, &action, &g_oldTerm);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
    g_flag = nullptr;
}

int StopSignal() {
    return g_signal.load();
}

}  // namespace quorvane::cli
