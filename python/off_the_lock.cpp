/*
 * Lets C++ work run while Python stays responsive. The future serves both as the timed wait and as
 * the carrier of the work's exception; the calling thread alternates between waiting unlocked and
 * polling locked. The worker is joined on both ways out.
 */
#include "python/off_the_lock.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <exception>
#include <future>
#include <thread>

namespace py = pybind11;

namespace quorvane::python {

void RunOffTheLock(const std::function<void()>& work, std::atomic<bool>& cancel, const std::function<void()>& poll,
                   int pollMs) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    // Destroying a thread that is still joinable ends the process. The join lets go of the lock so
    // that other Python threads run while the work winds down.
    const auto finish = [&] {
        py::gil_scoped_release unlocked;
        worker.join();
    };
    for (;;) {
        bool ready = false;
        {
            py::gil_scoped_release unlocked;
            ready = done.wait_for(std::chrono::milliseconds(pollMs)) == std::future_status::ready;
        }
        if (ready) {
            break;
        }
        try {
            if (PyErr_CheckSignals() != 0) {
                throw py::error_already_set();
            }
            if (poll) {
                poll();
            }
        } catch (...) {
            // Set before the join, or a work that watches the flag would run to its end.
            cancel.store(true);
            finish();
            throw;
        }
    }
    finish();
    done.get();
}

}  // namespace quorvane::python
