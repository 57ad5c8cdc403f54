#include "formats/divide_files.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "core/alphabet.h"
#include "core/input_error.h"
#include "formats/letter_file.h"
#include "formats/sequence_file.h"
#include "formats/sound_file.h"
#include "io/files/budget_text.h"
#include "io/json/json_input.h"

namespace quorvane {
namespace {

std::string Named(const char* flag, const std::string& path) {
    return std::string(flag) + " " + Quote(path);
}

void Refuse(const char* field, const char* flag) {
    throw InputError(std::string("field \"") + field + "\": must not be given together with " + flag);
}

// The geometry's fields that follow from the data, where the document leaves them out.
// The longest waveform the document's letters (or their takes) give at its longest stretch.
int64_t LongestLetter(const nlohmann::json& doc) {
    double stretch = 1;
    if (doc.contains("variants") && doc["variants"].is_object() && doc["variants"].contains("stretches") &&
        doc["variants"]["stretches"].is_array()) {
        bool first = true;
        for (const nlohmann::json& r : doc["variants"]["stretches"]) {
            if (!r.is_number()) return 0;  // the document's own reading names it
            stretch = first ? r.get<double>() : std::max(stretch, r.get<double>());
            first = false;
        }
    }
    int64_t longest = 0;
    for (const nlohmann::json& letter : doc["letters"]) {
        const bool takes = letter.is_array() && !letter.empty() && IsArray(letter[0]);
        for (std::size_t t = 0; t < (takes ? letter.size() : 1); ++t) {
            const nlohmann::json& take = takes ? letter[t] : letter;
            if (!IsArray(take)) return 0;  // the document's own reading names it
            const std::size_t samples = ReadIntArray(take, "letters", kInt32Min, kInt32Max).size();
            const double length = std::round(stretch * static_cast<double>(samples));
            if (!(length < 1e15)) return 0;
            longest = std::max(longest, static_cast<int64_t>(length));
        }
    }
    return longest;
}

void CompleteGeometry(nlohmann::json& doc, std::optional<std::size_t> sampleCount) {
    if (doc.contains("geometry_seconds") && !doc.contains("geometry")) {
        doc["geometry"] = nlohmann::json::object();  // N and FragLen still follow from the files
    }
    if (!doc.contains("geometry") || !doc["geometry"].is_object()) {
        return;  // the document's own reading names what is wrong
    }
    // A bound given in seconds is the reader's to fill in.
    const bool bMaxInSeconds = doc.contains("geometry_seconds") && doc["geometry_seconds"].is_object() &&
                               doc["geometry_seconds"].contains("BMax");
    nlohmann::json& g = doc["geometry"];
    if (!g.contains("N") && !sampleCount && doc.contains("observable") && IsArray(doc["observable"])) {
        sampleCount = ReadIntArray(doc["observable"], "observable", kInt32Min, kInt32Max).size();
    }
    if (!g.contains("N") && sampleCount) {
        g["N"] = *sampleCount;
    }
    if (!g.contains("FragLen")) {
        if (doc.contains("letters") && doc["letters"].is_array() && !doc["letters"].empty() &&
            IsArray(doc["letters"][0])) {
            g["FragLen"] = LongestLetter(doc);
        } else if (doc.contains("alphabet") && !doc.contains("letters")) {
            g["FragLen"] = kStandardLetterLength;
        }
    }
    if (!g.contains("BMax") && !bMaxInSeconds && g.contains("N") && g.contains("FragLen") &&
        g["N"].is_number_integer() && g["FragLen"].is_number_integer()) {
        g["BMax"] = g["N"].get<int64_t>() - g["FragLen"].get<int64_t>();
    }
}

// The file is read as every front end reads it, opened once; the flags that do not fit the kind
// it turned out to be are refused.
std::vector<int32_t> ReadSequence(const DivideFiles& files, uint64_t budgetBytes) {
    const std::string& path = *files.Sequence;
    SequenceReading reading;
    reading.Column = files.Column.value_or(0);
    reading.Sound.Channel = files.Channel.value_or(1);
    reading.Sound.Block = files.Envelope.value_or(0);
    SequenceFileSamples read = ReadSequenceFile(path, Named("--sequence", path), reading, budgetBytes);
    if (read.Sound && files.Column) {
        throw InputError(Named("--sequence", path) + ": --column is for text files; a sound file's is --channel");
    }
    if (!read.Sound && (files.Channel || files.Envelope)) {
        throw InputError(Named("--sequence", path) + ": --channel and --envelope are for sound files only");
    }
    return std::move(read.Samples);
}

// The letters are held three times while the document is completed and read (as parsed, packed
// into the document, and as the task's own), beside the text they came from; refused before the
// copies are made when that would pass `limit`.
void RefuseLettersBeyond(std::size_t textBytes, const std::vector<std::vector<std::vector<int32_t>>>& takes,
                         const std::vector<std::vector<int32_t>>& plain, const std::string& what, uint64_t limit) {
    long double samples = 0;
    for (const auto& letterTakes : takes) {
        for (const std::vector<int32_t>& take : letterTakes) samples += static_cast<long double>(take.size());
    }
    for (const std::vector<int32_t>& letter : plain) samples += static_cast<long double>(letter.size());
    const long double bytes = static_cast<long double>(textBytes) + 3 * sizeof(int32_t) * samples;
    if (bytes > static_cast<long double>(limit)) {
        throw InputError(what + ": would not fit in memory: " + std::to_string(static_cast<uint64_t>(samples)) +
                         " samples of letters, held three times beside their text, take more than " +
                         Mebibytes(static_cast<long double>(limit)));
    }
}

}  // namespace

void FillFromFiles(nlohmann::json& doc, const DivideFiles& files, uint64_t budgetBytes) {
    if (!files.Given()) {
        return;
    }
    if ((files.Channel || files.Envelope) && !files.Sequence) {
        throw InputError("arguments: --channel and --envelope need --sequence");
    }
    if (!doc.is_object()) {
        throw InputError("input: must be a JSON object");
    }
    std::optional<std::size_t> sampleCount;
    if (files.Sequence) {
        if (doc.contains("observable")) Refuse("observable", "--sequence");
        std::vector<int32_t> samples;
        try {
            samples = ReadSequence(files, budgetBytes);
        } catch (const SequenceFileError& e) {
            throw InputError(Named("--sequence", *files.Sequence) + ": " + e.what());
        }
        doc["observable"] = PackedIntArray(samples);
        sampleCount = samples.size();
    }
    if (files.Letters) {
        if (doc.contains("letters") || doc.contains("alphabet")) Refuse("letters", "--letters");
        try {
            const std::string text =
                ReadFileWithin(Named("--letters", *files.Letters), *files.Letters, SequenceFileLimit(budgetBytes));
            const std::vector<std::vector<std::vector<int32_t>>> takes = ParseLetterTakes(text);
            const std::vector<std::vector<int32_t>> plain =
                takes.empty() ? ParseLetterText(text) : std::vector<std::vector<int32_t>>{};
            RefuseLettersBeyond(text.size(), takes, plain, Named("--letters", *files.Letters),
                                SequenceFileLimit(budgetBytes));
            // Each letter (or take) packed as a document's array of integers is, four bytes a sample.
            nlohmann::json letters = nlohmann::json::array();
            if (takes.empty()) {
                for (const std::vector<int32_t>& letter : plain) {
                    letters.push_back(PackedIntArray(letter));
                }
            } else {
                for (const auto& letterTakes : takes) {
                    nlohmann::json mine = nlohmann::json::array();
                    for (const std::vector<int32_t>& take : letterTakes) mine.push_back(PackedIntArray(take));
                    letters.push_back(std::move(mine));
                }
            }
            doc["letters"] = std::move(letters);
        } catch (const LetterFileError& e) {
            throw InputError(Named("--letters", *files.Letters) + ": " + e.what());
        }
    }
    if (files.BackgroundMedian) {
        if (!files.Sequence) throw InputError("arguments: --background-median needs --sequence");
        if (doc.contains("background")) Refuse("background", "--background-median");
        doc["background"] = {{"median", *files.BackgroundMedian}};
    }
    CompleteGeometry(doc, sampleCount);
}

}  // namespace quorvane
