#pragma once

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvane {

/** The files `divide` may take by flag in place of fields of its document. */
struct DivideFiles {
    std::optional<std::string> Sequence;      // --sequence: the observable samples
    std::optional<std::string> Letters;       // --letters: the letters, one per line
    std::optional<int32_t> Channel;           // --channel: a sound file's channel, from 1
    std::optional<int32_t> Envelope;          // --envelope: a sound file's block of samples
    std::optional<int32_t> Column;            // --column: a text file's column of samples, from 1
    std::optional<int64_t> BackgroundMedian;  // --background-median: the running median's window
    bool Given() const { return Sequence || Letters || Channel || Envelope || Column || BackgroundMedian; }
};

/**
 * Fills `doc`'s "observable" from files.Sequence (a text or CSV file, or a sound file read with
 * files.Channel and files.Envelope, which are refused for text; a text file's samples are its column
 * files.Column, when given, else every field) and "letters" from files.Letters, refusing a
 * field given both ways (a file of takes gives each letter as an array of its takes), sets
 * "background": {"median": W} from files.BackgroundMedian (with files.Sequence only), and then completes the geometry
 * from the data: a missing N is the number of samples, FragLen the longest letter a fragment may show (its takes at the
 * document's longest stretch; 20 for "alphabet": "standard" unstretched) and BMax = N - FragLen. Nothing is done
 * without files. Files larger than `budgetBytes` are refused before they are read; problems are InputErrors naming the
 * flag and the file.
 */
void FillFromFiles(nlohmann::json& doc, const DivideFiles& files, uint64_t budgetBytes);

}  // namespace quorvane
