/*
 * Prints study progress with a rate and an estimate of the time left. Update prints at most once
 * per interval but keeps the latest figures even when it prints nothing, so that Finish can show
 * the final state.
 */
#include "cli/progress_line.h"

#include <cstdio>
#include <string>

#include "io/numbers.h"

namespace quorvane::cli {
namespace {

std::string Duration(double seconds) {
    // Rounds to whole seconds before choosing the unit, so 59.6 becomes 1m00s and not 60s; 3700
    // gives 1h01m.
    const auto s = static_cast<long long>(seconds + 0.5);
    char text[48];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%lldh%02lldm", s / 3600, s / 60 % 60);
    } else if (s >= 60) {
        std::snprintf(text, sizeof text, "%lldm%02llds", s / 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%llds", s);
    }
    return text;
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& err, bool enabled, bool terminal, int64_t doneBefore)
    : err_(err),
      enabled_(enabled),
      terminal_(terminal),
      doneBefore_(doneBefore),
      start_(std::chrono::steady_clock::now()),
      lastPrint_(start_) {}

void ProgressLine::Update(int64_t done, int64_t total) {
    lastDone_ = done;
    lastTotal_ = total;
    const auto now = std::chrono::steady_clock::now();
    const auto every = terminal_ ? std::chrono::milliseconds(250) : std::chrono::milliseconds(2000);
    if (enabled_ && now - lastPrint_ >= every) {
        lastPrint_ = now;
        Print(done, total);
    }
}

void ProgressLine::Finish() {
    // lastDone_ is still -1 when no Update came, and then there is nothing to show.
    if (!enabled_ || lastDone_ < 0) {
        return;
    }
    Print(lastDone_, lastTotal_);
    if (terminal_) {
        err_ << '\n';
    }
    err_.flush();
}

void ProgressLine::Print(int64_t done, int64_t total) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Resumed at 100 and now at 120 of 1000 after 4 seconds, the rate is 5/s and 880 trials are
    // left, shown as 2m56s.
    const double rate = seconds > 0 ? static_cast<double>(done - doneBefore_) / seconds : 0;
    std::string line = "study: " + std::to_string(done) + "/" + std::to_string(total) + " trials, " +
                       FormatFixed(rate, 1) + "/s";
    if (rate > 0 && done < total) {
        line += ", " + Duration(static_cast<double>(total - done) / rate) + " left";
    }
    // The escape after the carriage return erases the old line, whose tail would otherwise show
    // behind a shorter new one.
    err_ << (terminal_ ? "\r\033[K" : "") << line << (terminal_ ? "" : "\n");
    err_.flush();
}

}  // namespace quorvane::cli
