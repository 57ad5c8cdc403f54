// The one reader of sequence and truth files the tool, the window and the module share.
#include "formats/sequence_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "io/files/budget_text.h"
#include "tests/support/temp_folder.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

class SequenceFileReading : public testing::TempFolderTest {
protected:
    SequenceFileReading() : TempFolderTest("quorvane-sequence-test-") {}
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
};

// Text by its column, sound by its channel and block with the note the record keeps.
TEST_F(SequenceFileReading, TextAndSoundGiveTheirSamplesAndTheSoundItsNote) {
    Write("table.csv", "time,value\n0,5\n1,-7\n2,9\n");
    WriteSoundFile(Path("two.wav"), std::vector<int16_t>{1, -10, 2, 20, 3, -30, 4, 40}, 2, 8000);
    struct Case {
        const char* File;
        SequenceReading Reading;
        std::vector<int32_t> Samples;
        std::string Note;
    };
    const Case cases[] = {
        {"table.csv", {2, {}}, {5, -7, 9}, ""},
        {"two.wav", {0, {2, 0}}, {-10, 20, -30, 40}, "two.wav, channel 2 of 2, 8000 Hz"},
        {"two.wav", {0, {2, 2}}, {15, 35}, "two.wav, channel 2 of 2, 8000 Hz, block 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const SequenceFileSamples read = ReadSequenceFile(Path(c.File), c.File, c.Reading, 1 << 20);
        EXPECT_EQ(read.Samples, c.Samples);
        EXPECT_EQ(read.Note, c.Note);
        EXPECT_EQ(read.Sound.has_value(), !c.Note.empty());
    }
}

// One limit for text, sound and truth alike; a problem of the file itself says which, and what it
// holds is refused as a sequence file.
TEST_F(SequenceFileReading, FilesBeyondTheLimitOrUnreadableAreRefusedBeforeTheirContent) {
    const std::string big = Write("big.txt", std::string(3000, '7') + "\n");
    WriteSoundFile(Path("big.wav"), std::vector<int16_t>(1000, 5), 1, 8000);
    const struct {
        std::string Path;
        uint64_t Budget;
        std::optional<FileReadError::Reason> Why;  // none: a SequenceFileError
    } cases[] = {
        {big, 2000, FileReadError::Reason::TooLarge},
        {Path("missing.txt"), 1 << 20, FileReadError::Reason::CannotOpen},
        {Path(""), 1 << 20, FileReadError::Reason::Directory},
        {Path("big.wav"), 2000, std::nullopt},
        {Write("word.txt", "1\nseven\n"), 1 << 20, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        try {
            ReadSequenceFile(c.Path, "sequence", {}, c.Budget);
            ADD_FAILURE() << "read";
        } catch (const FileReadError& e) {
            ASSERT_TRUE(c.Why) << e.what();
            EXPECT_EQ(e.Why, *c.Why) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("sequence: ", 0), 0u) << e.what();
        } catch (const SequenceFileError& e) {
            EXPECT_FALSE(c.Why) << e.what();
        }
    }
    EXPECT_THROW(ReadTruthFile(big, "truth", 2000), FileReadError);
    const std::string truth = Write("truth.csv", "fragment,position,series\n1,0,1\n2,40,1\n3,90,2\n");
    const Arrangement a = ReadTruthFile(truth, "truth", 1 << 20);
    EXPECT_EQ(a.Positions, (std::vector<int32_t>{0, 40, 90}));
    EXPECT_EQ(a.SeriesEnds, (std::vector<int32_t>{2, 3}));
}

}  // namespace
}  // namespace quorvane
