/*
 * Turns the signal model fields of a JSON document into a SignalModel and back, and handles two
 * related shapes: letters given as several takes, and the variant each fragment shows. Reading
 * walks the document through an ObjectReader, with a nested reader for each sub-object, and passes
 * a bad value to FieldError with the path of the field or element. Absent fields leave the model's
 * defaults in place, and writing mirrors this by omitting values that equal them. The functions
 * share no state and work on their arguments alone.
 */
#include "formats/signal_model_json.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/input_error.h"

namespace quorvane {
namespace {

// A non-empty array of finite numbers; integers may come packed.
std::vector<double> ReadNumbers(const nlohmann::json& value, const std::string& path) {
    std::vector<double> out;
    // A packed integer array is not a JSON array to the library, yet IsArray accepts it, so it is
    // told apart here before the element-by-element branch. Its 32-bit values convert to double
    // exactly.
    if (!value.is_array() && IsArray(value)) {
        for (const int32_t v : ReadIntArray(value, path, kInt32Min, kInt32Max)) out.push_back(v);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) {
                FieldError(path + "[" + std::to_string(i) + "]", "must be a number");
            }
            out.push_back(value[i].get<double>());
        }
    } else {
        FieldError(path, "must be an array of numbers");
    }
    if (out.empty()) {
        FieldError(path, "must hold at least one number");
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!std::isfinite(out[i])) FieldError(path + "[" + std::to_string(i) + "]", "must be finite");
    }
    return out;
}

}  // namespace

SignalModel ReadSignalModel(ObjectReader& doc) {
    SignalModel model;
    if (doc.Has("variants")) {
        ObjectReader v = doc.Object("variants");
        if (v.Has("gains")) model.Variants.Gains = ReadNumbers(v.Value("gains"), v.PathOf("gains"));
        if (v.Has("stretches")) {
            model.Variants.Stretches = ReadNumbers(v.Value("stretches"), v.PathOf("stretches"));
            // ReadNumbers has already refused NaN, which this comparison would let through, since
            // NaN <= 0 is false.
            for (std::size_t i = 0; i < model.Variants.Stretches.size(); ++i) {
                if (model.Variants.Stretches[i] <= 0) {
                    FieldError(v.PathOf("stretches") + "[" + std::to_string(i) + "]", "must be positive");
                }
            }
        }
        v.Finish();
    }
    // The test is for presence, not value, so an explicit cost of 0 is stored like any other.
    if (const std::optional<int64_t> cost = doc.OptionalInt("fragment_cost", 0, kInt32Max)) {
        model.FragmentCost = *cost;
    }
    if (doc.Has("background")) {
        ObjectReader b = doc.Object("background");
        // Equal answers mean both keys are present or neither is; both cases are refused under the
        // path of "median".
        if (b.Has("median") == b.Has("constant")) {
            FieldError(b.PathOf("median"), "give exactly one of \"median\" and \"constant\"");
        }
        BackgroundChoice choice;
        if (b.Has("median")) {
            choice.Window = b.Int("median", 0, kInt32Max);
            if (choice.Window % 2 == 0 && choice.Window != 0) {
                FieldError(b.PathOf("median"), "must be odd, or 0 for the whole sequence's median");
            }
        } else {
            choice.Median = false;
            choice.Constant = static_cast<int32_t>(b.Int("constant", kInt32Min, kInt32Max));
        }
        b.Finish();
        model.Background = choice;
    }
    // Read after the background, because the check needs model.Background settled. An explicit
    // false is accepted without a background.
    if (doc.Has("background_samples")) {
        model.BackgroundSamples = doc.Bool("background_samples");
        if (model.BackgroundSamples && !model.Background) {
            FieldError("background_samples", "only allowed with \"background\"");
        }
    }
    return model;
}

void ReadLettersWithTakes(const nlohmann::json& value, std::vector<std::vector<int32_t>>& letters, LetterTakes& takes) {
    bool several = false;
    LetterTakes all;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string path = "letters[" + std::to_string(i) + "]";
        const nlohmann::json& letter = value[i];
        std::vector<std::vector<int32_t>> mine;
        // The first element alone decides the form: [[1,2],[3,4]] is one letter with two takes,
        // [1,2] a letter with one. An empty array goes to ReadIntArray as a plain letter.
        if (letter.is_array() && !letter.empty() && IsArray(letter[0])) {
            for (std::size_t t = 0; t < letter.size(); ++t) {
                mine.push_back(ReadIntArray(letter[t], path + "[" + std::to_string(t) + "]", kInt32Min, kInt32Max));
            }
            several = true;
        } else {
            mine.push_back(ReadIntArray(letter, path, kInt32Min, kInt32Max));
        }
        // Copied before the move below empties `mine`, which holds at least one take in either
        // branch.
        letters.push_back(mine.front());
        all.push_back(std::move(mine));
    }
    // Plain letters were stored as single takes too, so `all` has one entry per element of
    // `value`, in the same order.
    if (several) takes = std::move(all);
}

OutJson FragmentVariantsJson(const Alphabet& alphabet, const Word& pattern, const SeriesSignal& division) {
    OutJson out = OutJson::array();
    bool severalTakes = false;
    // Looks through the whole alphabet, not just the variants in use, so that the entries either
    // all carry "take" or all lack it.
    for (const auto& variants : alphabet.Variants) {
        for (const LetterVariant& v : variants) severalTakes = severalTakes || v.Take > 1;
    }
    int32_t s = 1;
    const int32_t S = std::min<int32_t>(pattern.Count, static_cast<int32_t>(division.SeriesEnd.size()) - 1);
    // Fragments and series count from 1, and `s` only moves forward, which relies on SeriesEnd not
    // decreasing. With series ends 2 and 5 at indexes 1 and 2, fragments 1 and 2 belong to series
    // 1 and fragments 3 to 5 to series 2. Fragments past the last end stay in the last series.
    for (int32_t f = 1; f <= division.FragCount && f < static_cast<int32_t>(division.Pos.size()); ++f) {
        while (s < S && f > division.SeriesEnd[static_cast<std::size_t>(s)]) ++s;
        const int32_t letter = pattern.Items[static_cast<std::size_t>(s)];
        // A fragment without a recorded variant counts as variant 0.
        const int32_t v =
            static_cast<std::size_t>(f) < division.Variant.size() ? division.Variant[static_cast<std::size_t>(f)] : 0;
        // Stands when the letter has no such variant in the alphabet: gain and stretch 1, and take
        // 1 where takes are reported.
        OutJson entry = {{"gain", 1.0}, {"stretch", 1.0}};
        const std::size_t l = static_cast<std::size_t>(letter);
        if (l < alphabet.Variants.size() && v >= 0 && static_cast<std::size_t>(v) < alphabet.Variants[l].size()) {
            const LetterVariant& chosen = alphabet.Variants[l][static_cast<std::size_t>(v)];
            entry = {{"gain", chosen.Gain}, {"stretch", chosen.Stretch}};
            if (severalTakes) entry["take"] = chosen.Take;
        } else if (severalTakes) {
            entry["take"] = 1;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

void AddSignalModel(OutJson& out, const SignalModel& model) {
    // Both lists are written together even if just one differs from the identity.
    if (!model.Variants.IsIdentity()) {
        out["variants"] = {{"gains", model.Variants.Gains}, {"stretches", model.Variants.Stretches}};
    }
    if (model.FragmentCost != 0) out["fragment_cost"] = model.FragmentCost;
    if (model.Background) {
        out["background"] = model.Background->Median ? OutJson{{"median", model.Background->Window}}
                                                     : OutJson{{"constant", model.Background->Constant}};
    }
}

}  // namespace quorvane
