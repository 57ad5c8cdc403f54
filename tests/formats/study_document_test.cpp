// The study's request document: read back as the same study, refused naming the field at fault.
#include "formats/study_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/input_error.h"
#include "formats/study_csv.h"
#include "tests/study/study_fixtures.h"

namespace quorvane {
namespace {

using namespace study_fixtures;

TEST(StudyRequestDocument, CanonicalDocumentReadsBackAsTheSameStudy) {
    json certain = SmallStudy();
    certain["certainty"] = json::object();
    for (const json& doc : {SmallStudy(), RandomStudy(), certain}) {
        const StudyRequest request = ReadStudyRequest(doc);
        // Goes through text, not just the JSON object, and compares studies instead of documents,
        // so the canonical form may be worded differently from the input.
        EXPECT_EQ(ReadStudyRequest(json::parse(StudyRequestJson(request).dump())), request);
    }
    // A round trip would also pass if both readings made the same mistake, so the noise levels are
    // held to known values.
    EXPECT_EQ(ReadStudyRequest(RandomStudy()).Noise, (std::vector<int32_t>{50, 150}));
}

TEST(StudyRequestDocument, MalformedStudiesNameTheirField) {
    struct Case {
        const char* key;
        json value;  // null removes the key
        const char* field;
    };
    // Each entry changes one field of the small study. Removing pattern leaves neither kind and
    // adding random_pattern_length gives both, hence one message for the two. The index in
    // pattern[1] counts from zero and points at 22. 4294967296 is 2^32, one more than 32 bits
    // hold. Braces around pairs that start with a string become a JSON object, a plain list an
    // array.
    const Case cases[] = {
        {"params", "Bogus", "field \"params\""},
        {"geometry", {{"AMid", 1}}, "field \"geometry\": only allowed"},
        {"pattern", {3, 22}, "field \"pattern[1]\""},
        {"pattern", nullptr, "field \"pattern\": give either"},
        {"random_pattern_length", 2, "field \"pattern\": give either"},
        {"noise", "loud", "field \"noise\""},
        {"noise", json::array(), "field \"noise\": must hold 1"},
        {"noise", {{"from", 10}, {"to", 0}, {"step", 5}}, "field \"noise.to\""},
        {"noise", {{"from", 0}, {"to", 10}, {"step", 0}}, "field \"noise.step\""},
        {"noise", {{"from", 0}, {"to", 10}}, "field \"noise.step\": missing"},
        {"noise", {{"from", 0}, {"to", 2000000}, {"step", 1}}, "field \"noise\": must give at most"},
        {"counts", {"unknown", "known"}, "field \"counts\""},
        {"counts", json::array(), "field \"counts\""},
        {"trials", 0, "field \"trials\""},
        {"trials", 4294967296LL, "field \"trials\": noise levels times trials"},
        {"tolerance", 11, "field \"tolerance\""},
        {"seed", 4294967296LL, "field \"seed\""},
        {"trails", 3, "field \"trails\": unknown field"},
        {"certainty", {{"counts", -2}}, "field \"certainty.counts\""},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps one fault from hiding another.
        json doc = SmallStudy();
        if (c.value.is_null()) {
            doc.erase(c.key);
        } else {
            doc[c.key] = c.value;
        }
        SCOPED_TRACE(doc.dump());
        try {
            ReadStudyRequest(doc);
            ADD_FAILURE() << "accepted";
        } catch (const InputError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.field)) << e.what();
        }
    }
    // Two fields are set because the longest length allowed depends on the preset in the other.
    json tooLong = RandomStudy();
    tooLong["params"] = "200 (Standard)";
    tooLong["random_pattern_length"] = 6;  // Random Pattern offers at most 5 letters on the 200 preset
    EXPECT_THROW(ReadStudyRequest(tooLong), InputError);
}

}  // namespace
}  // namespace quorvane
