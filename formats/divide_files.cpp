#include "formats/divide_files.h"

#include <cerrno>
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
#include "io/files/input_file.h"
#include "io/json/json_input.h"
#include "run/memory_price.h"

namespace quorvane {
namespace {

std::string Named(const char* flag, const std::string& path) {
    return std::string(flag) + " " + Quote(path);
}

// One price for a file of samples: its text, and the samples it gives (at most one four-byte
// sample for every two bytes of text) held with it, beside the process's own memory, fit the
// budget. So the text may take a third of what the budget leaves.
uint64_t TextLimit(uint64_t budgetBytes) {
    return budgetBytes > kProcessBaselineBytes ? (budgetBytes - kProcessBaselineBytes) / 3 : 0;
}

// The whole file as text, opened once and bounded as it is read; a regular file larger than the
// limit is refused before any of it is read.
std::string ReadWhole(const char* flag, const std::string& path, uint64_t budgetBytes) {
    return InputFile(Named(flag, path), path, TextLimit(budgetBytes)).ReadAll();
}

void Refuse(const char* field, const char* flag) {
    throw InputError(std::string("field \"") + field + "\": must not be given together with " + flag);
}

// The geometry's fields that follow from the data, where the document leaves them out.
void CompleteGeometry(nlohmann::json& doc, std::optional<std::size_t> sampleCount) {
    if (!doc.contains("geometry") || !doc["geometry"].is_object()) {
        return;  // the document's own reading names what is wrong
    }
    nlohmann::json& g = doc["geometry"];
    if (!g.contains("N") && !sampleCount && doc.contains("observable") && IsArray(doc["observable"])) {
        sampleCount = ReadIntArray(doc["observable"], "observable", kInt32Min, kInt32Max).size();
    }
    if (!g.contains("N") && sampleCount) {
        g["N"] = *sampleCount;
    }
    if (!g.contains("FragLen")) {
        if (doc.contains("letters") && doc["letters"].is_array() && !doc["letters"].empty() &&
            doc["letters"][0].is_array()) {
            g["FragLen"] = doc["letters"][0].size();
        } else if (doc.contains("alphabet") && !doc.contains("letters")) {
            g["FragLen"] = kStandardLetterLength;
        }
    }
    if (!g.contains("BMax") && g.contains("N") && g.contains("FragLen") && g["N"].is_number_integer() &&
        g["FragLen"].is_number_integer()) {
        g["BMax"] = g["N"].get<int64_t>() - g["FragLen"].get<int64_t>();
    }
}

// The path is opened once and told to be sound or text from the bytes read of it (and its name),
// so a pipe, a FIFO or /dev/stdin gives all its samples, a sound file among them.
std::vector<int32_t> ReadSequence(const DivideFiles& files, uint64_t budgetBytes) {
    const std::string& path = *files.Sequence;
    const InputFile file(Named("--sequence", path), path, TextLimit(budgetBytes));
    std::string bytes;
    const bool sound = file.Regular() ? IsSoundData(path, file.Head(4)) : IsSoundData(path, bytes = file.ReadAll());
    if (sound) {
        if (files.Column) {
            throw InputError(Named("--sequence", path) + ": --column is for text files; a sound file's is --channel");
        }
        SoundReading reading;
        reading.Channel = files.Channel.value_or(1);
        reading.Block = files.Envelope.value_or(0);
        return file.Regular() ? ReadSoundFd(file.Fd(), path, reading, budgetBytes).Samples
                              : ReadSoundBytes(bytes, path, reading, budgetBytes).Samples;
    }
    if (files.Channel || files.Envelope) {
        throw InputError(Named("--sequence", path) + ": --channel and --envelope are for sound files only");
    }
    if (file.Regular()) {
        bytes = file.ReadAll();
    }
    return ParseSequenceText(bytes, files.Column.value_or(0));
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
        } catch (const SoundFileError& e) {
            throw InputError(Named("--sequence", *files.Sequence) + ": " + e.what());
        }
        doc["observable"] = PackedIntArray(samples);
        sampleCount = samples.size();
    }
    if (files.Letters) {
        if (doc.contains("letters") || doc.contains("alphabet")) Refuse("letters", "--letters");
        try {
            doc["letters"] = ParseLetterText(ReadWhole("--letters", *files.Letters, budgetBytes));
        } catch (const LetterFileError& e) {
            throw InputError(Named("--letters", *files.Letters) + ": " + e.what());
        }
    }
    CompleteGeometry(doc, sampleCount);
}

}  // namespace quorvane
