#pragma once

#include <chrono>
#include <cstdint>
#include <iostream>

namespace quorvane::cli {

/**
 * "study: 120/1000 trials, 35.2/s, 25s left" on standard error: rewritten in place on a terminal,
 * one line at a time elsewhere (a log file), at most a few times a second; nothing when disabled.
 * The rate counts only the trials of this invocation, not those a resumed study found done.
 */
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool enabled, bool terminal, int64_t doneBefore);

    void Update(int64_t done, int64_t total);
    /** The last figures, and the line end a terminal line still lacks. */
    void Finish();

private:
    void Print(int64_t done, int64_t total);

    std::ostream& err_;
    bool enabled_;
    bool terminal_;
    int64_t doneBefore_;
    int64_t lastDone_ = -1;
    int64_t lastTotal_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastPrint_;
};

}  // namespace quorvane::cli
