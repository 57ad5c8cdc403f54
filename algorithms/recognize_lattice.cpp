/*
 * Supplies both ends of the lattice division with an unknown count. LetterCosts poses the
 * candidate letters as a pattern, so that one column of local costs per letter comes out, and
 * Reserve must size its buffer before Compute fills it. Finish takes the traced chain back to a
 * word, its fragments' letters and the task's estimation.
 */
#include "algorithms/internal/recognize_lattice.h"

#include <algorithm>

#include "algorithms/division_common.h"
#include "core/series_generator.h"

namespace quorvane::recognize {

LetterCosts::LetterCosts(const SeriesTask& task, const std::vector<int32_t>& letters)
    : y_(CostSamples(task)), largest_(quorvane::LargestSample(CostSamples(task))) {
    TaskGeometry::Of(task).ApplyTo(view_);
    view_.Alphabet = MakeAlphabet(LettersOf(*task.Alphabet), task.Alphabet->MaxAmplitude);
    // A letter's variants and the price per fragment are part of its local cost.
    view_.Alphabet->Variants = task.Alphabet->Variants;
    view_.Alphabet->LetterLength = task.Alphabet->LetterLength;
    view_.FragmentCost = task.FragmentCost;
    view_.Pattern = MakeWord(letters);
    const int32_t lastRow = static_cast<int32_t>(division::LastRowOf(task.N, task.FragLen));
    // Unlike in a given word, a letter may stand anywhere, so each column spans all rows.
    ranges_.assign(letters.size(), PositionRange{0, lastRow});
}

void LetterCosts::Reserve(int32_t rows) {
    stride_ = At(std::max(rows, 0)) + 8;
    costs_.assign(ranges_.size() * stride_, 0);
}

// Refills the same buffer from its start: position `from` lands at index 0 of each column, so to -
// from + 1 must not exceed the reserved rows.
void LetterCosts::Compute(int32_t from, int32_t to, const DivisionProgress* progress) {
    LocalCostColumns(view_, y_, ranges_.data(), from, to, costs_.data(), stride_, largest_, progress);
}

void Finish(SeriesTask& task, const Shape& shape, const std::vector<int32_t>& letters, const Chain& chain,
            std::vector<int32_t>& word, std::vector<int32_t>& fragmentLetters) {
    const int32_t m = static_cast<int32_t>(chain.Positions.size());
    word.clear();
    fragmentLetters.clear();
    std::vector<int32_t> ends;
    for (int32_t i = 0; i < m; ++i) {
        const int32_t state = chain.States[At(i)];
        // A state is series * Letters + letter index: with 4 letters, state 6 is index 2 of series
        // 1.
        const int32_t letter = letters[At(state % shape.Letters)];
        fragmentLetters.push_back(letter);
        // A new series where the series index rises (length form) or the letter changes (free form).
        const bool opens = i == 0 || (shape.Free ? letter != fragmentLetters[At(i - 1)]
                                                 : state / shape.Letters != chain.States[At(i - 1)] / shape.Letters);
        if (opens) {
            if (i > 0) {
                // i fragments precede this one, so i is also the closed series' last fragment
                // counted from 1: letters A A B give ends 2, 3.
                ends.push_back(i);
            }
            word.push_back(letter);
        }
    }
    if (m > 0) {
        ends.push_back(m);
    }
    const int32_t series = static_cast<int32_t>(word.size());
    SeriesSignal est = division::StartEstimation(task.N, m + 1, series);
    // Positions and series ends fill slots from 1; an empty chain leaves zero fragments and an
    // empty word.
    est.FragCount = m;
    for (int32_t i = 0; i < m; ++i) {
        est.Pos[At(i + 1)] = chain.Positions[At(i)];
    }
    for (int32_t s = 1; s <= series; ++s) {
        est.SeriesEnd[At(s)] = ends[At(s - 1)];
    }
    est.Length = task.N;
    const std::unique_ptr<Word> spelled = MakeWord(word);
    ChooseVariants(task, *spelled, est);
    RenderSamples(est, *task.Alphabet, *spelled);
    task.Estimation = std::move(est);
}

}  // namespace quorvane::recognize
