/*
 * Works out which samples a drag selects and words the status text for them; SnapSelection takes a
 * required length as an argument, while SelectionStatus asks OwnLetterLength itself.
 */
#include "ui/letter_selection.h"

#include <QCoreApplication>
#include <algorithm>

namespace quorvane {

std::optional<int32_t> OwnLetterLength(const Alphabet* letters) {
    if (letters == nullptr || IsStandardAlphabet(*letters)) return std::nullopt;
    return letters->LetterLength;
}

SampleRange SnapSelection(int64_t anchor, int64_t to, int64_t n, std::optional<int32_t> length) {
    if (n < 1) return {};
    anchor = std::clamp<int64_t>(anchor, 0, n - 1);
    to = std::clamp<int64_t>(to, 0, n - 1);
    if (!length || *length < 1) return {std::min(anchor, to), std::max(anchor, to)};
    // Capping at n keeps n - span from going negative, which the clamp below needs; a sequence
    // shorter than a letter is selected whole.
    const int64_t span = std::min<int64_t>(*length, n);
    // The anchor sample counts in both directions: with 20 samples, dragging left from 50 gives 31
    // to 50, and from 5 the start of -14 is moved to 0, giving 0 to 19.
    int64_t first = to >= anchor ? anchor : anchor - span + 1;
    first = std::clamp<int64_t>(first, 0, n - span);
    return {first, first + span - 1};
}

QString SelectionStatus(SampleRange selection, const Alphabet* letters) {
    // Both ends are included, hence the 1.
    const int64_t length = selection.Last - selection.First + 1;
    const QString held = QCoreApplication::translate("quorvane::Messages", "Selection: samples %1 to %2, %3 samples")
                             .arg(selection.First)
                             .arg(selection.Last)
                             .arg(length);
    if (const std::optional<int32_t> own = OwnLetterLength(letters)) {
        return held + QCoreApplication::translate("quorvane::Messages", "; your letters have %1").arg(*own);
    }
    const int32_t builtIn = letters != nullptr ? letters->LetterLength : 0;
    return held +
           QCoreApplication::translate("quorvane::Messages",
                                       "; the built-in letters have %1, a letter made from it starts a set of your own")
               .arg(builtIn);
}

}  // namespace quorvane
