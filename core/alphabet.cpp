/*
 * Builds the waveforms that letters stand for, from a fixed table of recipes or from given
 * samples, and attaches the variants a letter may show in place of its plain shape. On the table
 * path each recipe becomes samples by a formula or by random draws, so the generator's state and
 * the order of the letters decide the result. Letters count from 1 in shapes and variants alike,
 * with slot 0 as a filler. The variant accessors fall back to the plain shape when a letter has no
 * variants, so their callers need no separate case.
 */
#include "core/alphabet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/numeric.h"

namespace quorvane {
namespace {

constexpr double kPi = 3.141592653589793;
// Random samples scaled beyond this magnitude are drawn again just inside it; it equals
// kStandardMaxAmplitude.
constexpr int32_t kClip = 150;

// Raw magnitudes 0..299 and the sum of their squares; kinds 5 and 7 share this step.
int64_t DrawMagnitudes(std::vector<int32_t>& v, Lcg& rng) {
    int64_t sum = 0;
    for (int32_t& x : v) {
        x = rng.Next() % 300;
        sum += static_cast<int64_t>(x) * x;
    }
    return sum;
}

// sqrt(72000 / S) scales the letter to a root mean square near 60; an all-zero draw has no scale.
double Scale(int64_t sumSquares) {
    // The scaled squares sum to about 72000 whatever the length, so 60 holds for 20 samples (20 *
    // 3600 = 72000); a longer letter comes out quieter.
    return std::sqrt(72000.0 / static_cast<double>(sumSquares));
}

// Works in two passes, because the scale needs the sum of all draws. Kind 5 gives samples of zero
// or above, kind 7 of zero or below, and kind 6 both signs.
void RandomShape(std::vector<int32_t>& out, int32_t kind, Lcg& rng) {
    std::vector<int32_t> v(out.size());
    int64_t sum = 0;
    if (kind == 6) {
        for (int32_t& x : v) {
            // Magnitude first, then sign, for each sample in turn: swapping the two draws would
            // change the letters a given seed produces.
            const int32_t m = rng.Next() % 300;
            const int32_t g = rng.Next() % 2;
            x = m * (1 - 2 * g);
            sum += static_cast<int64_t>(x) * x;
        }
    } else {
        sum = DrawMagnitudes(v, rng);
    }
    if (sum == 0) {
        return;  // all zeros: nothing to scale (never happens with the standard draws)
    }
    const double scale = Scale(sum);
    for (std::size_t i = 0; i < v.size(); ++i) {
        int32_t s = 0;
        if (kind == 5) {
            s = TruncToInt(scale * v[i]);
            if (s > kClip) {
                // A clipped sample lands at random in 121..150 instead of flat on 150. With a
                // square sum of 72000 the scale is 1, so a draw of 200 is replaced. The extra draw
                // happens only for clipped samples, so how far the generator advances depends on
                // the values drawn.
                s = kClip - rng.Next() % 30;
            }
        } else if (kind == 6) {
            s = TruncToInt(scale * v[i]);
            if (s > kClip) {
                s = kClip - rng.Next() % 30;
            }
            if (s < -kClip) {
                s = rng.Next() % 30 - kClip;
            }
        } else {
            s = TruncToInt(scale * static_cast<double>(-v[i]));
            if (s < -kClip) {
                s = rng.Next() % 30 - kClip;
            }
        }
        out[i] = s;
    }
}

// Sample i (0-based) of a formula shape. Kind 1 is half a sine wave across the letter, kind 2 two
// full waves that decay at rate d.
int32_t FormulaSample(int32_t kind, int32_t i, int32_t length, int32_t a, double d) {
    const double last = static_cast<double>(length - 1);
    switch (kind) {
        case 0:
            return a;
        case 1:
            return TruncToInt(std::sin(i * kPi / last) * a);
        case 2:
            return TruncToInt(std::exp(-i * d) * (std::sin(static_cast<double>(4 * i) * kPi / last) * a));
        case 3:
            return i % 2 == 0 ? -a : a;
        case 4:
            // The sum is formed in 64 bits before narrowing. Letter 7 (a = -104, d = 10.4) climbs
            // from -104 at i = 0 to 197 - 104 = 93 at i = 19.
            return static_cast<int32_t>(static_cast<int64_t>(TruncToInt(i * d)) + a);
        case 8:
            // A bump centred on i = 10 whatever the length; the 15 keeps the divisor above zero.
            // With a = 165 it gives 1650 / 15 = 110 at the centre and 1650 / 115 = 14 at i = 0.
            return static_cast<int32_t>(static_cast<int64_t>(a) * 10 / ((i - 10) * (i - 10) + 15));
        case 9:
            return TruncToInt((std::atan(i * d) * a) / (static_cast<double>(i * i) * 0.09 + 0.4));
        default:
            return 0;
    }
}

// The arguments MakeShape needs for one letter. The random kinds 5 to 7 read neither amplitude nor
// parameter, so their rows hold zeros.
struct LetterRecipe {
    int32_t kind;
    int32_t amplitude;
    double parameter;
};

// Row k is letter k + 1. Letters 1 to 14 come in pairs of opposite amplitude, with the parameter
// negated too for kind 4. Reordering the random rows changes which draws each letter gets.
constexpr LetterRecipe kLetters[kStandardLetterCount] = {
    {0, 60, 0},      {0, -60, 0},   {1, 87, 0},      {1, -87, 0}, {2, 173, 0.1}, {2, -173, 0.1}, {4, -104, 10.4},
    {4, 104, -10.4}, {4, 30, 2.91}, {4, -30, -2.91}, {8, 165, 0}, {8, -165, 0},  {9, 196, 0.3},  {9, -196, 0.3},
    {3, 60, 0},      {5, 0, 0},     {5, 0, 0},       {6, 0, 0},   {6, 0, 0},     {7, 0, 0},      {7, 0, 0},
};

}  // namespace

void MakeShape(Signal& signal, int32_t kind, int32_t length, int32_t amplitude, double parameter, Lcg& rng) {
    signal.Length = length < 0 ? 0 : length;
    // The zeros matter: RandomShape returns without writing when its draws are all zero.
    signal.Samples.assign(static_cast<std::size_t>(signal.Length), 0);
    if (kind >= 5 && kind <= 7) {
        RandomShape(signal.Samples, kind, rng);
        return;
    }
    for (int32_t i = 0; i < signal.Length; ++i) {
        signal.Samples[static_cast<std::size_t>(i)] = FormulaSample(kind, i, signal.Length, amplitude, parameter);
    }
}

std::unique_ptr<Alphabet> BuildAlphabet(Lcg& rng) {
    auto alphabet = std::make_unique<Alphabet>();
    alphabet->LetterCount = kStandardLetterCount;
    alphabet->LetterLength = kStandardLetterLength;
    alphabet->MaxAmplitude = kStandardMaxAmplitude;
    alphabet->Shapes.resize(kStandardLetterCount + 1);
    alphabet->Shapes[0] = std::make_unique<Signal>();
    // One generator runs through the letters in ascending order, so each random letter depends on
    // the draws of those before it.
    for (int32_t letter = 1; letter <= kStandardLetterCount; ++letter) {
        const LetterRecipe& r = kLetters[letter - 1];
        auto shape = std::make_unique<Signal>();
        MakeShape(*shape, r.kind, kStandardLetterLength, r.amplitude, r.parameter, rng);
        alphabet->Shapes[static_cast<std::size_t>(letter)] = std::move(shape);
    }
    return alphabet;
}

// Letters keep their own lengths and nothing is padded, so a reader must go by each shape's Length
// and not by LetterLength.
std::unique_ptr<Alphabet> MakeAlphabet(const std::vector<std::vector<int32_t>>& letters, int32_t maxAmplitude) {
    auto alphabet = std::make_unique<Alphabet>();
    alphabet->LetterCount = static_cast<int32_t>(letters.size());
    std::size_t longest = 0;
    for (const std::vector<int32_t>& letter : letters) {
        longest = std::max(longest, letter.size());
    }
    alphabet->LetterLength = static_cast<int32_t>(longest);
    alphabet->MaxAmplitude = maxAmplitude;
    alphabet->Shapes.resize(letters.size() + 1);
    alphabet->Shapes[0] = std::make_unique<Signal>();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        auto shape = std::make_unique<Signal>();
        shape->Length = static_cast<int32_t>(letters[i].size());
        shape->Samples = letters[i];
        alphabet->Shapes[i + 1] = std::move(shape);
    }
    return alphabet;
}

std::unique_ptr<Alphabet> OwnAlphabet(const std::vector<std::vector<int32_t>>& letters) {
    // Starting at 1 keeps the amplitude positive even for silent or absent letters.
    int64_t largest = 1;
    for (const std::vector<int32_t>& letter : letters) {
        // Widened before negating, since -INT32_MIN does not fit 32 bits.
        for (const int32_t v : letter) largest = std::max(largest, v < 0 ? -int64_t{v} : int64_t{v});
    }
    // INT32_MIN's magnitude is one beyond the type; it still fits the scale as INT32_MAX.
    return MakeAlphabet(letters, static_cast<int32_t>(std::min<int64_t>(largest, INT32_MAX)));
}

std::vector<std::vector<int32_t>> LettersOf(const Alphabet& alphabet) {
    std::vector<std::vector<int32_t>> letters;
    for (int32_t letter = 1; letter <= alphabet.LetterCount; ++letter) {
        letters.push_back(alphabet.Shapes[static_cast<std::size_t>(letter)]->Samples);
    }
    return letters;
}

// Rebuilds the standard letters from a fresh generator and compares every sample, after the cheap
// checks of count and length. Name, MaxAmplitude and Variants are not compared.
bool IsStandardAlphabet(const Alphabet& alphabet) {
    Lcg rng;
    return alphabet.LetterCount == kStandardLetterCount && alphabet.LetterLength == kStandardLetterLength &&
           LettersOf(alphabet) == LettersOf(*BuildAlphabet(rng));
}

// Checks everything and renders into a local table first; the alphabet is touched only once
// nothing can be refused any more.
bool ApplyVariants(Alphabet& alphabet, const std::vector<std::vector<std::vector<int32_t>>>& takes,
                   const VariantRule& rule, std::string* why) {
    if (static_cast<int64_t>(takes.size()) != alphabet.LetterCount) {
        if (why) *why = "the takes do not match the letters";
        return false;
    }
    bool severalTakes = false;
    for (const auto& letterTakes : takes) {
        if (letterTakes.empty()) {
            if (why) *why = "a letter has no take";
            return false;
        }
        severalTakes = severalTakes || letterTakes.size() > 1;
    }
    if (!severalTakes && rule.IsIdentity()) {
        alphabet.Variants.clear();
        alphabet.Rule = rule;
        return true;
    }
    // One entry more than there are letters, so a letter's number is its index and entry 0 stays
    // empty.
    std::vector<std::vector<LetterVariant>> variants(takes.size() + 1);
    int32_t longest = 0;
    int64_t samples = 0;
    for (std::size_t l = 0; l < takes.size(); ++l) {
        std::optional<std::vector<LetterVariant>> of = VariantsOf(takes[l], rule, why);
        if (!of) {
            return false;
        }
        for (const LetterVariant& v : *of) {
            longest = std::max(longest, static_cast<int32_t>(v.Samples.size()));
            samples += static_cast<int64_t>(v.Samples.size());
        }
        // Tested after each letter, so an oversized request stops before the remaining letters are
        // rendered.
        if (samples > kMostVariantSamplesInAll) {
            if (why) *why = "the variants hold more than 20000000 samples in all";
            return false;
        }
        variants[l + 1] = std::move(*of);
    }
    alphabet.Variants = std::move(variants);
    alphabet.Rule = rule;
    alphabet.LetterLength = longest;
    return true;
}

// Lets a rule of gains and stretches be applied to letters that have no extra takes. Variants
// already present are not read.
std::vector<std::vector<std::vector<int32_t>>> SingleTakes(const Alphabet& alphabet) {
    std::vector<std::vector<std::vector<int32_t>>> takes;
    for (int32_t letter = 1; letter <= alphabet.LetterCount; ++letter) {
        takes.push_back({alphabet.Shapes[static_cast<std::size_t>(letter)]->Samples});
    }
    return takes;
}

// At least 1, as the plain shape counts as the single variant 0; the size test covers an alphabet
// whose Variants is empty.
int32_t VariantCount(const Alphabet& alphabet, int32_t letter) {
    const std::size_t l = static_cast<std::size_t>(letter);
    return l < alphabet.Variants.size() && !alphabet.Variants[l].empty()
               ? static_cast<int32_t>(alphabet.Variants[l].size())
               : 1;
}

// The variant index is 0-based, below VariantCount, and ignored when the shape stands in. The
// reference points into the alphabet and dangles once ApplyVariants replaces the variants.
const std::vector<int32_t>& VariantSamples(const Alphabet& alphabet, int32_t letter, int32_t variant) {
    const std::size_t l = static_cast<std::size_t>(letter);
    if (l < alphabet.Variants.size() && !alphabet.Variants[l].empty()) {
        return alphabet.Variants[l][static_cast<std::size_t>(variant)].Samples;
    }
    return alphabet.Shapes[l]->Samples;
}

// Measures the waveforms themselves instead of trusting LetterLength.
int32_t LongestVariant(const Alphabet& alphabet) {
    int32_t longest = 0;
    for (int32_t letter = 1; letter <= alphabet.LetterCount; ++letter) {
        for (int32_t v = 0; v < VariantCount(alphabet, letter); ++v) {
            longest = std::max(longest, static_cast<int32_t>(VariantSamples(alphabet, letter, v).size()));
        }
    }
    return longest;
}

std::unique_ptr<Alphabet> CopyAlphabet(const Alphabet& alphabet) {
    auto copy = std::make_unique<Alphabet>();
    copy->LetterCount = alphabet.LetterCount;
    copy->LetterLength = alphabet.LetterLength;
    copy->MaxAmplitude = alphabet.MaxAmplitude;
    copy->Name = alphabet.Name;
    copy->Variants = alphabet.Variants;
    copy->Rule = alphabet.Rule;
    for (const std::unique_ptr<Signal>& shape : alphabet.Shapes) {
        // Shapes are uniquely owned, so each Signal is cloned; a null entry stays null to keep the
        // letter numbers aligned.
        copy->Shapes.push_back(shape ? std::make_unique<Signal>(*shape) : nullptr);
    }
    return copy;
}

}  // namespace quorvane
