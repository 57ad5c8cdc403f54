/*
 * Measures a recognition, where the word as well as the positions had to be found, against the
 * true arrangement and word. MeasureRecognized lets MeasureRun do the position, boundary and
 * truth-cost work on a task that carries the true word. It then puts the costs on the
 * recognition's own scale, checks the gap, and adds the word and letter figures.
 */
#include "run/recognized_metrics.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace quorvane {
namespace {

/** The letter of every fragment of an arrangement spelled by `word`. */
std::vector<int32_t> LettersOfFragments(const Arrangement& a, const std::vector<int32_t>& word) {
    std::vector<int32_t> out;
    std::size_t s = 0;
    for (std::size_t f = 0; f < a.Positions.size(); ++f) {
        // Ends {2, 3} with word {4, 7} give the letters 4, 4, 7. The loop can pass several ends at
        // once, and its bound keeps later fragments in the last series; a series beyond the word
        // gets letter 0.
        while (s + 1 < a.SeriesEnds.size() && static_cast<int64_t>(f) >= a.SeriesEnds[s]) {
            ++s;
        }
        out.push_back(s < word.size() ? word[s] : 0);
    }
    return out;
}

/** True when `word` is one the recognition could spell: allowed letters, neighbours different, L of them. */
bool Spellable(const std::vector<int32_t>& word, const OpenWord& open, const std::vector<int32_t>& letters) {
    if (word.empty() || (open.Kind == OpenWord::Form::Length && static_cast<int32_t>(word.size()) != open.Length)) {
        return false;
    }
    for (std::size_t s = 0; s < word.size(); ++s) {
        // The binary search needs `letters` in increasing order.
        if (!std::binary_search(letters.begin(), letters.end(), word[s]) || (s > 0 && word[s] == word[s - 1])) {
            return false;
        }
    }
    return true;
}

/** `a` as one series, so that positions can be measured whatever the series. */
Arrangement OneSeries(const Arrangement& a) {
    return {a.Positions, {static_cast<int32_t>(a.Positions.size())}};
}

}  // namespace

// One row of the edit-distance table is kept: after step i, row[j] is the distance between the
// first i letters of `a` and the first j of `b`. For {1, 2, 3} and {1, 3} the result is 1, one
// deletion.
int32_t WordEditDistance(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    std::vector<int32_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = static_cast<int32_t>(j);
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int32_t diagonal = row[0];
        row[0] = static_cast<int32_t>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, since the next column needs it as
            // its diagonal.
            const int32_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Both position lists must increase, and the letters run parallel to them. With a true letter 2 at
// 100, estimates of letter 1 at 98 and letter 2 at 103, and tolerance 5, the fragment counts as
// right: any matching letter in the window is enough.
int32_t LettersRight(const std::vector<int32_t>& truePositions, const std::vector<int32_t>& trueLetters,
                     const std::vector<int32_t>& positions, const std::vector<int32_t>& letters, int32_t tolerance) {
    int32_t right = 0;
    std::size_t from = 0;
    for (std::size_t t = 0; t < truePositions.size(); ++t) {
        const int64_t p = truePositions[t];
        // `from` never moves back, because the window's lower edge rises with the true positions;
        // an estimate below it cannot serve a later fragment.
        while (from < positions.size() && positions[from] < p - tolerance) {
            ++from;
        }
        bool found = false;
        for (std::size_t e = from; e < positions.size() && positions[e] <= p + tolerance && !found; ++e) {
            found = letters[e] == trueLetters[t];
        }
        right += found ? 1 : 0;
    }
    return right;
}

RunMetrics MeasureRecognized(const SeriesTask& task, const Arrangement& truth, const std::vector<int32_t>& trueWord,
                             const SeriesSignal& estimate, const Recognition& recognized, const OpenWord& open,
                             const std::vector<int32_t>& letters, int32_t tolerance, bool knownCount) {
    const Arrangement est = ArrangementOf(estimate);
    const bool sameSeries = truth.SeriesEnds.size() == est.SeriesEnds.size();
    // Priced as a division of the true word; the recognition's own cost is compared below.
    SeriesTask priced;
    TaskGeometry::Of(task).ApplyTo(priced);
    priced.Alphabet = MakeAlphabet(LettersOf(*task.Alphabet), task.Alphabet->MaxAmplitude);
    priced.Observable = task.Observable;
    priced.Pattern = MakeWord(trueWord);
    // No estimated cost is passed, so MeasureRun forms no gap: the recognition's cost may include
    // switch costs that ArrangementCost does not add. With differing series counts, both sides
    // become one series, as MeasureRun would otherwise throw.
    RunMetrics m = sameSeries ? MeasureRun(priced, truth, est, tolerance, std::nullopt)
                              : MeasureRun(priced, OneSeries(truth), OneSeries(est), tolerance, std::nullopt);
    // As single series, equal positions would count as recovered even though the series differ, so
    // the flag is cleared.
    if (!sameSeries) {
        m.SeriesBoundariesExact = 0;
        m.SeriesBoundaryErrorMax = 0;
        m.Recovered = false;
    }
    m.Recovered = m.Recovered && recognized.Word == trueWord;
    m.CostEstimate = recognized.Cost;
    m.CostGap.reset();
    const int64_t series = static_cast<int64_t>(trueWord.size());
    if (m.CostTruth && sameSeries && Spellable(trueWord, open, letters)) {
        // A free word pays for each change of series. Four letters at a switch cost of 50 add 150,
        // so a truth of 1000 becomes 1150, and against a recognized cost of 1100 the gap is 50.
        const int64_t switches = open.Kind == OpenWord::Form::Free ? open.SwitchCost * (series - 1) : 0;
        m.CostTruth = *m.CostTruth + switches;
        m.CostGap = *m.CostTruth - recognized.Cost;
    } else {
        // A truth the recognition could not have spelled, or one with another number of series, is
        // no fair comparison; without its cost the gap stays absent and the check below passes.
        m.CostTruth.reset();
    }
    CheckCostGap(m, knownCount);
    m.WordErrors = WordEditDistance(trueWord, recognized.Word);
    m.WordRight = recognized.Word == trueWord;
    // The true letters are expanded from the word by series, while the recognition supplies its
    // letters by fragment, in the order of est.Positions.
    m.LettersRight = LettersRight(truth.Positions, LettersOfFragments(truth, trueWord), est.Positions,
                                  recognized.FragmentLetters, tolerance);
    return m;
}

}  // namespace quorvane
