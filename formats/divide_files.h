#pragma once

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvane {

/** The files `divide` may take by flag in place of fields of its document. */
struct DivideFiles {
    std::optional<std::string> Sequence;  // --sequence: the observable samples
    std::optional<std::string> Letters;   // --letters: the letters, one per line
    std::optional<int32_t> Channel;       // --channel: a sound file's channel, from 1
    std::optional<int32_t> Envelope;      // --envelope: a sound file's block of samples
    std::optional<int32_t> Column;        // --column: a text file's column of samples, from 1
    bool Given() const { return Sequence || Letters || Channel || Envelope || Column; }
};

/**
 * Fills `doc`'s "observable" from files.Sequence (a text or CSV file, or a sound file read with
 * files.Channel and files.Envelope, which are refused for text; a text file's samples are its column
 * files.Column, when given, else every field) and "letters" from files.Letters, refusing a
 * field given both ways, and then completes the geometry from the data: a missing N is the number
 * of samples, FragLen the letters' length (20 for "alphabet": "standard") and BMax = N - FragLen.
 * Nothing is done without files. Files larger than `budgetBytes` are refused before they are
 * read; problems are InputErrors naming the flag and the file.
 */
void FillFromFiles(nlohmann::json& doc, const DivideFiles& files, uint64_t budgetBytes);

}  // namespace quorvane
