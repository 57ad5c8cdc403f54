/*
 * Fills and empties vectors numbered from 1, keeping Count in step.
 */
#include "core/records.h"

#include <algorithm>

namespace quorvane {

void Word::Fill(int32_t n) {
    Count = n;
    Items.assign(static_cast<std::size_t>(n) + 1, 0);
}

void Word::Destroy() {
    Items.clear();
    // clear alone would keep the capacity.
    Items.shrink_to_fit();
    Count = kWordDestroyed;
}

std::unique_ptr<Word> MakeWord(const std::vector<int32_t>& letters) {
    auto word = std::make_unique<Word>();
    word->Fill(static_cast<int32_t>(letters.size()));
    // Letters {5, 7} give Items {0, 5, 7}.
    std::copy(letters.begin(), letters.end(), word->Items.begin() + 1);
    return word;
}

}  // namespace quorvane
