#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/lcg.h"
#include "core/letter_variants.h"
#include "core/records.h"
#include "core/small_alloc.h"

namespace quorvane {

/** The letters a pattern is spelled in. Shapes[1..LetterCount] are the letters; Shapes[0] is empty. */
struct Alphabet : FixAllocated {
    int32_t LetterCount = 0;
    int32_t LetterLength = 0;
    std::vector<std::unique_ptr<Signal>> Shapes;
    int32_t MaxAmplitude = 0;
    /** Where one's own letters came from (a file's name) for the summary; empty for the built-in ones. */
    std::string Name;
    /**
     * Variants[l] are the waveforms letter l may show (its takes at every gain and stretch);
     * empty (or empty for a letter) when a letter shows only its shape. Entry 0 is never read.
     */
    std::vector<std::vector<LetterVariant>> Variants;
    /** The gains and stretches Variants were rendered at, so that a saved run names them again. */
    VariantRule Rule;

    /** Sample i (0-based) of letter `letter` (1-based); both must be in range. */
    int32_t Sample(int32_t letter, int32_t i) const {
        return Shapes[static_cast<std::size_t>(letter)]->Samples[static_cast<std::size_t>(i)];
    }
};

inline constexpr int32_t kStandardLetterCount = 21;
inline constexpr int32_t kStandardLetterLength = 20;
inline constexpr int32_t kStandardMaxAmplitude = 150;

/**
 * Fills `signal` with `length` samples of shape `kind` (0..9). The random kinds 5, 6 and 7 draw from
 * `rng` in the order of their definition. An unknown kind gives `length` zeros.
 */
void MakeShape(Signal& signal, int32_t kind, int32_t length, int32_t amplitude, double parameter, Lcg& rng);

/** Builds the 21 standard letters, letter 1 first; letters 16..21 draw from `rng`. */
std::unique_ptr<Alphabet> BuildAlphabet(Lcg& rng);

/**
 * An alphabet of arbitrary letters, letter 1 first; used by tests and the CLI. LetterLength is the
 * longest letter: letters of several lengths share an alphabet.
 */
std::unique_ptr<Alphabet> MakeAlphabet(const std::vector<std::vector<int32_t>>& letters, int32_t maxAmplitude = 0);

/** The bounds of a set of the user's own letters: how many, and how long each (all of one length). */
inline constexpr int32_t kMostOwnLetters = 300;
inline constexpr int32_t kFewestLetterSamples = 2;
inline constexpr int32_t kMostLetterSamples = 100000;
inline constexpr int64_t kMostLetterSamplesInAll = 1000000;

/**
 * An alphabet of the user's own letters (checked by the caller to be kFewestLetterSamples ..
 * kMostLetterSamples samples long, all of one length), letter 1 first. MaxAmplitude is their
 * largest magnitude (at least 1, below 2^31), so pictures scale to them.
 */
std::unique_ptr<Alphabet> OwnAlphabet(const std::vector<std::vector<int32_t>>& letters);

/** The letters of `alphabet` as rows of samples, letter 1 first. */
std::vector<std::vector<int32_t>> LettersOf(const Alphabet& alphabet);

/** True when `alphabet` holds exactly the 21 letters a started program builds. */
bool IsStandardAlphabet(const Alphabet& alphabet);

/**
 * Gives `alphabet` its variants: takes[l - 1] are the takes of letter l, the first its shape
 * (the shapes are left as they are). Without extra takes and with the identity rule the alphabet
 * is left without variants, as every letter then has only itself. LetterLength becomes the
 * longest variant. False, nothing changed and `why` set, when a variant cannot be rendered, the
 * takes do not match the letters or the variants would hold more than kMostVariantSamplesInAll
 * samples.
 */
bool ApplyVariants(Alphabet& alphabet, const std::vector<std::vector<std::vector<int32_t>>>& takes,
                   const VariantRule& rule, std::string* why = nullptr);

/** The takes of every letter of `alphabet` as ApplyVariants reads them: one take, its shape. */
std::vector<std::vector<std::vector<int32_t>>> SingleTakes(const Alphabet& alphabet);

/**
 * The waveforms a fragment of letter `letter` may show: its variants, or its shape alone when the
 * alphabet has none. `letter` must be 1..LetterCount.
 */
int32_t VariantCount(const Alphabet& alphabet, int32_t letter);
const std::vector<int32_t>& VariantSamples(const Alphabet& alphabet, int32_t letter, int32_t variant);

/** The longest waveform any letter of `alphabet` may show (0 for none). */
int32_t LongestVariant(const Alphabet& alphabet);

/** A deep copy of an alphabet. */
std::unique_ptr<Alphabet> CopyAlphabet(const Alphabet& alphabet);

}  // namespace quorvane
