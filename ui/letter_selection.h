#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/alphabet.h"
#include "ui/paint/results_picture.h"

namespace quorvane {

/**
 * The length a new letter must have: that of one's own letters in use, since a letter added to
 * them must match; none while the built-in letters (or none) are in use, when a selection of any
 * length may start a set of its own.
 */
std::optional<int32_t> OwnLetterLength(const Alphabet* letters);

/**
 * The samples a Shift+drag from `anchor` to `to` selects in a sequence of `n` samples: all between
 * them, or, when `length` is given, exactly `length` samples from the anchor toward the pointer
 * (moved back inside the sequence at its ends), so the selection always fits the letters in use.
 */
SampleRange SnapSelection(int64_t anchor, int64_t to, int64_t n, std::optional<int32_t> length);

/** The status bar's line while a selection is dragged: its length and the letters'. */
QString SelectionStatus(SampleRange selection, const Alphabet* letters);

}  // namespace quorvane
