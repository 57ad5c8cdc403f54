#pragma once

#include <clocale>
#include <string>

namespace quorvane::testing {

/**
 * While alive, the C library speaks Russian, with a decimal comma, as Qt leaves it for a user with
 * Russian settings; the previous locale comes back at the end. Active() is false where the locale
 * is not installed (scripts/install-deps.sh generates it).
 */
class DecimalCommaLocale {
public:
    DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace quorvane::testing
