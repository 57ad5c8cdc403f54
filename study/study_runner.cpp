#include "study/study_runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "core/processors.h"

namespace quorvane {
namespace {

// How far workers may run ahead of the trial next handed over, per worker: enough to keep every
// worker busy while one slow trial holds the line, small enough to keep memory flat.
constexpr int64_t kAheadPerWorker = 4;
// And per worker beyond the processors the process may use: such a worker waits a scheduler's
// slice (milliseconds, dozens of small trials) for its turn while holding a trial, and the others
// must be able to run that far past it for the pool to do as well as fair sharing of the processors.
constexpr int64_t kAheadPerSharingWorker = 32;

int64_t ReorderWindow(int threads) {
    const int64_t sharing = std::max<int64_t>(0, int64_t{threads} - UsableProcessors());
    return kAheadPerWorker * threads + kAheadPerSharingWorker * sharing;
}

// A cancel flag set by a signal handler cannot wake a waiting worker, so waits look at it this often.
constexpr std::chrono::milliseconds kCancelPoll{20};

class TrialOrderPool {
public:
    TrialOrderPool(const StudyRequest& request, const StudyRunOptions& options)
        : request_(request),
          options_(options),
          end_(ShardTrialCount(request, options.Shard)),
          next_(std::min(options.SkipTrials, end_)),
          handed_(next_),
          window_(ReorderWindow(options.Threads)) {}

    bool Run(const std::function<void(const TrialRows&)>& sink) {
        const int threads = static_cast<int>(std::clamp<int64_t>(end_ - next_, 1, std::max(options_.Threads, 1)));
        running_ = threads;
        unstarted_ = threads;
        std::vector<std::thread> workers;
        try {
            for (int i = 0; i < threads; ++i) {
                workers.emplace_back([this] { Work(); });
                --unstarted_;
            }
            HandOver(sink);
        } catch (...) {
            Stop(std::current_exception());
        }
        if (unstarted_ > 0) {
            std::lock_guard lock(mutex_);
            running_ -= unstarted_;
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        if (error_) {
            std::rethrow_exception(error_);
        }
        return handed_ == end_;
    }

private:
    bool Cancelled() const { return options_.Cancel != nullptr && options_.Cancel->load(); }

    void Stop(std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            if (!error_) {
                error_ = error;
            }
            stop_ = true;
        }
        space_.notify_all();
    }

    // Takes the next trial once there is room for it; false when no more trials are to start.
    bool Take(int64_t& k) {
        std::unique_lock lock(mutex_);
        while (!stop_ && !Cancelled() && next_ < end_ && next_ >= handed_ + window_) {
            space_.wait_for(lock, kCancelPoll);
        }
        if (stop_ || Cancelled() || next_ >= end_) {
            return false;
        }
        k = next_++;
        return true;
    }

    void Work() {
        std::ostringstream diag;  // a study's rows carry no notes; a division's go nowhere
        int64_t k = 0;
        while (Take(k)) {
            try {
                TrialRows rows = RunTrial(request_, ShardTrial(options_.Shard, k), diag, options_.BudgetBytes);
                diag.str("");
                std::lock_guard lock(mutex_);
                finished_.emplace(k, std::move(rows));
            } catch (...) {
                Stop(std::current_exception());
                break;
            }
            ready_.notify_one();
        }
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        ready_.notify_one();
    }

    // Hands the trials to `sink` in order until none is left or every worker has stopped.
    void HandOver(const std::function<void(const TrialRows&)>& sink) {
        for (;;) {
            TrialRows rows;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return finished_.contains(handed_) || running_ == 0; });
                const auto it = finished_.find(handed_);
                if (it == finished_.end() || error_) {
                    return;
                }
                rows = std::move(it->second);
                finished_.erase(it);
            }
            sink(rows);
            {
                std::lock_guard lock(mutex_);
                ++handed_;
            }
            space_.notify_all();
            if (options_.Progress) {
                options_.Progress(handed_, end_);
            }
        }
    }

    const StudyRequest& request_;
    const StudyRunOptions& options_;
    const int64_t end_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable space_;
    std::map<int64_t, TrialRows> finished_;  // by the trial's place in the shard
    int64_t next_;
    int64_t handed_;
    const int64_t window_;
    int running_ = 0;
    int unstarted_ = 0;
    bool stop_ = false;
    std::exception_ptr error_;
};

}  // namespace

int64_t ShardTrialCount(const StudyRequest& request, const StudyShard& shard) {
    const int64_t total = request.TotalTrials();
    return total > shard.Index ? (total - shard.Index - 1) / shard.Count + 1 : 0;
}

bool RunStudy(const StudyRequest& request, const StudyRunOptions& options,
              const std::function<void(const TrialRows&)>& sink) {
    TrialOrderPool pool(request, options);
    return pool.Run(sink);
}

}  // namespace quorvane
