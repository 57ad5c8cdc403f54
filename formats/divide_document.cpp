/*
 * Reads a divide document field by field into a DivideRequest, checking the kind and range of the
 * values as it goes. The helpers share one ObjectReader and fill one request in a fixed order: the
 * geometry comes first because a refusal of the letters quotes FragLen, and the letters come
 * before the pattern because their number is the pattern's upper bound.
 */
#include "formats/divide_document.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/alphabet.h"
#include "formats/run_document.h"
#include "formats/signal_model_json.h"
#include "io/json/json_input.h"

namespace quorvane {
namespace {

// Types and ranges only; the relations between the fields are CheckDivideRequest's.
void ReadGeometry(ObjectReader g, DivideRequest& in) {
    // The casts in this function lose nothing, since the ranges passed to Int lie within 32 bits.
    in.N = static_cast<int32_t>(g.Int("N", 1, kInt32Max));
    in.FragLen = static_cast<int32_t>(g.Int("FragLen", 1, kInt32Max));
    in.TMin = static_cast<int32_t>(g.Int("TMin", kInt32Min, kInt32Max));
    in.TMax = static_cast<int32_t>(g.Int("TMax", kInt32Min, kInt32Max));
    in.AMin = static_cast<int32_t>(g.Int("AMin", kInt32Min, kInt32Max));
    in.AMid = static_cast<int32_t>(g.Int("AMid", kInt32Min, kInt32Max));
    in.BMid = static_cast<int32_t>(g.Int("BMid", kInt32Min, kInt32Max));
    in.BMax = static_cast<int32_t>(g.Int("BMax", kInt32Min, kInt32Max));
    // Stays empty when the document leaves it out, so that an absent KMax can be told from a given
    // one.
    in.KMax = g.OptionalInt("KMax", kInt32Min, kInt32Max);
    // A printed task geometry also carries these; the divisions do not read them.
    g.Ignore({"KMin", "FragNum"});
    g.Finish();
}

void ReadAlphabet(ObjectReader& doc, DivideRequest& in) {
    // Equal answers mean that both fields are there or neither is, and the message is then chosen
    // by which of the two it was. Past this test exactly one is present.
    if (doc.Has("alphabet") == doc.Has("letters")) {
        FieldError("letters", doc.Has("letters") ? "must not be given together with \"alphabet\""
                                                 : "missing; give \"letters\" or \"alphabet\": \"standard\"");
    }
    if (doc.Has("alphabet")) {
        if (doc.String("alphabet") != "standard") {
            FieldError("alphabet", "must be \"standard\"");
        }
        in.StandardAlphabet = true;
        return;
    }
    const nlohmann::json& letters = doc.Value("letters");
    // IsArray also accepts an array held in packed form, which is_array does not; packing is for
    // plain integers, so such a value cannot be a list of letters.
    if (IsArray(letters) && !letters.is_array()) {
        // Packed: an array of numbers, whose first entry is not the array a letter is.
        ReadIntArray(0, "letters[0]", kInt32Min, kInt32Max);
    }
    if (!letters.is_array() || letters.empty()) {
        FieldError("letters",
                   "must be a non-empty array of letters of FragLen = " + std::to_string(in.FragLen) + " samples");
    }
    ReadLettersWithTakes(letters, in.Letters, in.Takes);
}

// A known count needs "fragments", at least 1. With an unknown count the field is refused, not
// ignored, so that a caller cannot believe it was used.
void ReadCount(ObjectReader& doc, DivideRequest& in) {
    in.Known = doc.Bool("known");
    if (in.Known) {
        in.Fragments = static_cast<int32_t>(doc.Int("fragments", 1, kInt32Max));
    } else if (doc.Has("fragments")) {
        FieldError("fragments", "must not be given when \"known\" is false");
    }
}

void ReadTruth(ObjectReader& doc, DivideRequest& in) {
    if (doc.Has("truth")) {
        ObjectReader truth = doc.Object("truth");
        Arrangement a;
        a.Positions = truth.IntArray("positions", 0, kInt32Max);
        a.SeriesEnds = truth.IntArray("series_ends", 1, kInt32Max);
        truth.Finish();
        in.Truth = std::move(a);
    }
    // The tolerance stands beside "truth", not inside it, and is read with or without one. When it
    // is absent the request keeps the value it was built with.
    if (const std::optional<int64_t> tolerance = doc.OptionalInt("tolerance", kInt32Min, kInt32Max)) {
        in.Tolerance = static_cast<int32_t>(*tolerance);
    }
}

}  // namespace

DivideRequest ReadDivideRequest(const nlohmann::json& document) {
    ObjectReader doc(document, "");
    DivideRequest in;
    const std::optional<nlohmann::json> inSamples =
        GeometryInSamples(doc, {"TMin", "TMax", "AMin", "AMid", "BMid", "BMax"});
    // A geometry returned by GeometryInSamples is read in place of the document's own field, under
    // the same name in refusals. It is held in inSamples so that it outlives the reader made over
    // it.
    ReadGeometry(inSamples ? ObjectReader(*inSamples, "geometry") : doc.Object("geometry"), in);
    ReadAlphabet(doc, in);
    // Pattern entries number the letters from 1, so this count is their largest value: with three
    // letters given, 3 is accepted and 4 refused.
    const int64_t letterCount = in.StandardAlphabet ? kStandardLetterCount : static_cast<int64_t>(in.Letters.size());
    in.Recognize = ReadRecognizeField(doc);
    // A recognition finds the word itself: a pattern then only names the true one.
    if (!in.Recognize || doc.Has("pattern")) {
        in.Pattern = doc.IntArray("pattern", 1, std::min<int64_t>(letterCount, kInt32Max));
    }
    in.Observable = doc.IntArray("observable", kInt32Min, kInt32Max);
    ReadCount(doc, in);
    ReadTruth(doc, in);
    in.CertaintyCounts = ReadCertaintyField(doc);
    in.Model = ReadSignalModel(doc);
    doc.Finish();
    return in;
}

}  // namespace quorvane
