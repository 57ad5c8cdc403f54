#pragma once

// What the recognition tests share: a small problem with its own letters, a brute force that
// prices every chain with every word (and gathers the certainty's figures from them), and the properties every
// recognized answer must have.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/recognize.h"
#include "algorithms/tables.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/records.h"
#include "core/series_task.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane::recognize_fixtures {

using division_fixtures::At;
using division_fixtures::Join;

/** A small problem as plain numbers, so that a failing one can be printed and replayed. */
struct Problem {
    int32_t N = 0;
    int32_t L = 0;  // samples of a letter
    int32_t TMin = 0;
    int32_t TMax = 0;
    int32_t AMid = 0;
    int32_t BMid = 0;
    std::vector<std::vector<int32_t>> Letters;
    std::vector<int32_t> Y;
    int32_t K = 0;  // the known count
    OpenWord Open;

    int32_t BMax() const { return N - L; }
    int32_t KMax() const { return (N - L) / TMin + 1; }

    std::string Describe() const {
        std::ostringstream out;
        out << "N=" << N << " L=" << L << " TMin=" << TMin << " TMax=" << TMax << " AMid=" << AMid << " BMid=" << BMid
            << " K=" << K << (Open.Kind == OpenWord::Form::Free ? " free c=" : " length=")
            << (Open.Kind == OpenWord::Form::Free ? Open.SwitchCost : Open.Length) << " allowed=(" << Join(Open.Letters)
            << ") letters=";
        for (const auto& letter : Letters) {
            out << "(" << Join(letter) << ")";
        }
        out << " y=(" << Join(Y) << ")";
        return out.str();
    }
};

inline void Install(const Problem& p, SeriesTask& task) {
    task.SetBounds(p.N, p.AMid, p.BMid, p.TMin, p.TMax, p.L);
    task.Alphabet = MakeAlphabet(p.Letters);
    task.Observable.Length = p.N;
    task.Observable.Samples = p.Y;
    task.FragNum = p.K;
    task.Unobservable.FragCount = p.K;
}

/**
 * Every chain of positions (first in 0..AMid, each next TMin..TMax further, the last in
 * BMid..BMax, exactly `count` of them when `count` > 0), with every labelling the open word
 * allows, priced as local costs plus the switch prices. Gives up past `budget` visited states.
 */
class BruteForce {
public:
    BruteForce(const Problem& p, const std::vector<int32_t>& letters, int32_t count, int64_t budget)
        : p_(p), letters_(letters), count_(count), budget_(budget) {
        cost_.assign(letters.size(), std::vector<int64_t>(At(std::max(p.BMax(), -1) + 1), 0));
        for (std::size_t a = 0; a < letters.size(); ++a) {
            const std::vector<int32_t>& w = p.Letters[At(letters[a] - 1)];
            for (int32_t n = 0; n <= p.BMax(); ++n) {
                int64_t c = 0;
                for (int32_t j = 0; j < p.L; ++j) {
                    c += int64_t{w[At(j)]} * w[At(j)] - 2 * int64_t{w[At(j)]} * p.Y[At(n + j)];
                }
                cost_[a][At(n)] = c;
            }
        }
    }

    bool Aborted() const { return visited_ > budget_; }

    /**
     * What every answer priced at once gives: the least of all, of each count, and of those through
     * each place; kNoValue where no answer is.
     */
    struct Figures {
        std::optional<int64_t> Least;
        std::vector<int64_t> ByCount;         // [fragments]
        std::vector<int64_t> AtPosition;      // [position]
        std::vector<int64_t> SeriesLetter;    // [series * allowed letters + allowed letter]
        std::vector<int64_t> PositionLetter;  // [position * allowed letters + allowed letter]
    };

    /** Every answer (as Least prices them) gathered into Figures; see Aborted. */
    Figures All() {
        const std::size_t letters = letters_.size();
        const std::size_t rows = At(std::max(p_.BMax(), -1) + 1);
        const std::size_t most = At(p_.KMax()) + 2;
        Figures f{std::nullopt, std::vector<int64_t>(most, kNoValue), std::vector<int64_t>(rows, kNoValue),
                  std::vector<int64_t>(most * letters, kNoValue), std::vector<int64_t>(rows * letters, kNoValue)};
        visited_ = 0;
        std::vector<Place> path;
        for (int32_t n = 0; n <= std::min(p_.AMid, p_.BMax()); ++n) {
            for (int32_t a = 0; a < static_cast<int32_t>(letters); ++a) {
                path.assign(1, Place{n, a, 1});
                Walk(path, cost_[At(a)][At(n)], f);
            }
        }
        return f;
    }

private:
    bool Free() const { return p_.Open.Kind == OpenWord::Form::Free; }

    struct Place {
        int32_t Position;
        int32_t Letter;
        int32_t Series;
    };

    static void Keep(std::vector<int64_t>& v, std::size_t at, int64_t sum) { v[at] = std::min(v[at], sum); }

    void Walk(std::vector<Place>& path, int64_t sum, Figures& f) {
        if (++visited_ > budget_) {
            return;
        }
        const Place last = path.back();
        const int32_t fragments = static_cast<int32_t>(path.size());
        const int32_t lastSeries = Free() ? last.Series : p_.Open.Length;
        if (last.Position >= p_.BMid && last.Series == lastSeries && (count_ == 0 || fragments == count_)) {
            f.Least = f.Least ? std::min(*f.Least, sum) : sum;
            const std::size_t letters = letters_.size();
            Keep(f.ByCount, At(fragments), sum);
            for (const Place& q : path) {
                Keep(f.AtPosition, At(q.Position), sum);
                Keep(f.SeriesLetter, At(q.Series) * letters + At(q.Letter), sum);
                Keep(f.PositionLetter, At(q.Position) * letters + At(q.Letter), sum);
            }
        }
        if (count_ > 0 && fragments == count_) {
            return;
        }
        if (!Free() && count_ > 0 && count_ - fragments < p_.Open.Length - last.Series) {
            return;
        }
        const int32_t letters = static_cast<int32_t>(letters_.size());
        const Place& from = last;
        for (int32_t next = from.Position + p_.TMin; next <= std::min(from.Position + p_.TMax, p_.BMax()); ++next) {
            for (int32_t b = 0; b < letters; ++b) {
                int32_t s = from.Series;
                int64_t add = 0;
                if (b != from.Letter) {
                    if (!Free() && from.Series == p_.Open.Length) {
                        continue;
                    }
                    s = from.Series + 1;
                    add = Free() ? p_.Open.SwitchCost : 0;
                }
                path.push_back(Place{next, b, s});
                Walk(path, sum + add + cost_[At(b)][At(next)], f);
                path.pop_back();
            }
        }
    }

    const Problem& p_;
    std::vector<int32_t> letters_;
    int32_t count_;
    int64_t budget_;
    int64_t visited_ = 0;
    std::vector<std::vector<int64_t>> cost_;  // [allowed letter][position]
};

/**
 * True when `r` and task.Estimation are an answer a recognition may give: a division of the word
 * it names (checked as the divisions' answers are), series of neighbouring letters that differ,
 * the length form's number of series, fragment letters that spell the word series by series, and
 * a cost of the local costs plus the switch prices.
 */
inline testing::AssertionResult IsValidRecognition(const SeriesTask& task, const OpenWord& open, int32_t knownCount,
                                                   const Recognition& r) {
    const SeriesSignal& est = task.Estimation;
    const int32_t S = static_cast<int32_t>(r.Word.size());
    if (S < 1) {
        return testing::AssertionFailure() << "no word";
    }
    for (int32_t s = 1; s < S; ++s) {
        if (r.Word[At(s)] == r.Word[At(s - 1)]) {
            return testing::AssertionFailure() << "word (" << Join(r.Word) << ") repeats a letter in neighbours";
        }
    }
    if (open.Kind == OpenWord::Form::Length && S != open.Length) {
        return testing::AssertionFailure() << "word (" << Join(r.Word) << ") is not " << open.Length << " long";
    }
    if (static_cast<int32_t>(r.FragmentLetters.size()) != est.FragCount || At(S) + 1 > est.SeriesEnd.size()) {
        return testing::AssertionFailure()
               << r.FragmentLetters.size() << " fragment letters for " << est.FragCount << " fragments";
    }
    int32_t s = 1;
    for (int32_t i = 1; i <= est.FragCount; ++i) {
        while (s < S && i > est.SeriesEnd[At(s)]) {
            ++s;
        }
        if (r.FragmentLetters[At(i - 1)] != r.Word[At(s - 1)]) {
            return testing::AssertionFailure() << "fragment " << i << " has letter " << r.FragmentLetters[At(i - 1)]
                                               << " in series " << s << " of (" << Join(r.Word) << ")";
        }
    }
    SeriesTask priced;
    TaskGeometry::Of(task).ApplyTo(priced);
    priced.Alphabet = MakeAlphabet(LettersOf(*task.Alphabet));
    priced.Observable = task.Observable;
    priced.Estimation = task.Estimation;
    priced.Pattern = MakeWord(r.Word);
    const int64_t switches = open.Kind == OpenWord::Form::Free ? open.SwitchCost * (S - 1) : 0;
    return division_fixtures::IsValidDivision(priced, r.Cost - switches, knownCount);
}

}  // namespace quorvane::recognize_fixtures
