#include "cli/interrupt.h"

#include <csignal>

namespace quorvane::cli {
namespace {

std::atomic<bool> g_flag{false};
std::atomic<int> g_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

struct sigaction g_oldInt;
struct sigaction g_oldTerm;

extern "C" void OnSignal(int signal) {
    g_signal.store(signal);
    g_flag.store(true);
    // The next one ends the process, for a user who does not want to wait for running trials.
    std::signal(signal, SIG_DFL);
}

}  // namespace

InterruptGuard::InterruptGuard() {
    g_flag = false;
    g_signal = 0;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_oldInt);
    sigaction(SIGTERM, &action, &g_oldTerm);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
}

const std::atomic<bool>& InterruptGuard::Flag() const {
    return g_flag;
}

int InterruptGuard::Signal() const {
    return g_signal.load();
}

}  // namespace quorvane::cli
