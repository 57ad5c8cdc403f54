/*
 * Sizes and releases a word's storage, keeping one extra slot beyond Count.
 */
#include "core/signals.h"

namespace quorvane {

void Word::Fill(int32_t n) {
    Count = n;
    Items.assign(static_cast<std::size_t>(n) + 1, 0);
}

void Word::Destroy() {
    Items.clear();
    Items.shrink_to_fit();
    Count = kWordDestroyed;
}

}  // namespace quorvane
