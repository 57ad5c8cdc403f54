#pragma once

// A real XML parser (expat) reads a document the program wrote, so a test can tell that it is
// well formed and see the texts it holds without comparing it to a stored copy.

#include <expat.h>

#include <string>
#include <vector>

namespace quorvane::testing {

struct XmlSummary {
    bool WellFormed = false;
    std::string Error;               // expat's reason and line when not well formed
    std::string Root;                // the outermost element's name
    int Elements = 0;                // every element, the root included
    std::vector<std::string> Texts;  // the character data of each <text> element, in order
};

inline XmlSummary SummariseXml(const std::string& document) {
    struct State {
        XmlSummary Summary;
        int Depth = 0;
        bool InText = false;
    } state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char**) {
            auto& s = *static_cast<State*>(data);
            if (s.Depth++ == 0) {
                s.Summary.Root = name;
            }
            ++s.Summary.Elements;
            if (std::string(name) == "text") {
                s.InText = true;
                s.Summary.Texts.emplace_back();
            }
        },
        [](void* data, const XML_Char*) {
            auto& s = *static_cast<State*>(data);
            --s.Depth;
            s.InText = false;
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        auto& s = *static_cast<State*>(data);
        if (s.InText) {
            s.Summary.Texts.back().append(text, static_cast<std::size_t>(length));
        }
    });
    if (XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK) {
        state.Summary.WellFormed = true;
    } else {
        state.Summary.Error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                              std::to_string(XML_GetCurrentLineNumber(parser));
    }
    XML_ParserFree(parser);
    return state.Summary;
}

}  // namespace quorvane::testing
