/*
 * Writes small WAV and FLAC files into a temporary folder and checks what reading them back gives.
 * Samples arrive as 32-bit integers on the 16-bit scale, from one channel at a time, either singly
 * or as block means. In a reading such as {2, 0} the first number is the channel, counted from
 * one, and the second the block length, with 0 for plain samples. A refusal comes as a
 * SoundFileError that names the file without its folder.
 */
#include "formats/sound_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

class SoundFileTest : public testing::TempFolderTest {
protected:
    SoundFileTest() : TempFolderTest("quorvane-sound-test-") {}
};

// Two channels written interleaved by libsndfile read back exactly, one channel at a time.
TEST_F(SoundFileTest, SixteenBitSamplesReadBackExactlyPerChannel) {
    // Both ends of the 16-bit range are here, -32768 on the left and 32767 on the right, so a slip
    // in sign or clipping would show.
    const std::vector<int16_t> interleaved = {1, -1, 300, -300, -32768, 32767, 0, 7, 12345, -12345};
    for (const char* name : {"two.wav", "two.flac"}) {
        SCOPED_TRACE(name);
        WriteSoundFile(Path(name), interleaved, 2, 16000);
        EXPECT_TRUE(IsSoundFile(Path(name)));
        const SoundSamples left = ReadSoundFile(Path(name), {1, 0}, 1 << 20);
        EXPECT_EQ(left.Samples, (std::vector<int32_t>{1, 300, -32768, 0, 12345}));
        EXPECT_EQ(left.Channels, 2);
        EXPECT_EQ(left.Rate, 16000);
        EXPECT_EQ(ReadSoundFile(Path(name), {2, 0}, 1 << 20).Samples,
                  (std::vector<int32_t>{-1, -300, 32767, 7, -12345}));
    }
}

TEST_F(SoundFileTest, FloatingPointSamplesAreScaledAndRounded) {
    // Full scale is 32767: 0.5 gives 16383.5 and rounds to 16384, 2.0 is held at 32767, and
    // 0.00002 gives about 0.66, which rounds to 1 where truncation would give 0.
    WriteSoundFile(Path("float.wav"), std::vector<float>{0.5f, -1.0f, 2.0f, 0.00002f, -0.00002f}, 1, 8000);
    EXPECT_EQ(ReadSoundFile(Path("float.wav"), {}, 1 << 20).Samples,
              (std::vector<int32_t>{16384, -32767, 32767, 1, -1}));
}

// The envelope: the mean magnitude of each whole block, rounded down; a partial block is left out.
TEST_F(SoundFileTest, TheEnvelopeTakesWholeBlocks) {
    // In blocks of two, 3 + 4 = 7 halves to 3, 5 + 6 = 11 to 5 and 1 + 0 to 0, and the lone 9 is
    // dropped. One block of seven sums to 28 and gives 4.
    WriteSoundFile(Path("env.wav"), std::vector<int16_t>{3, -4, 5, -6, 1, 0, 9}, 1, 8000);
    EXPECT_EQ(ReadSoundFile(Path("env.wav"), {1, 2}, 1 << 20).Samples, (std::vector<int32_t>{3, 5, 0}));
    EXPECT_EQ(ReadSoundFile(Path("env.wav"), {1, 7}, 1 << 20).Samples, (std::vector<int32_t>{4}));
}

TEST_F(SoundFileTest, BadFilesAreRefusedWithOneLine) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // anything reads it.
    std::ofstream(Path("text.wav")) << "1,2,3\n";
    std::ofstream(Path("plain.txt")) << "1,2,3\n";
    WriteSoundFile(Path("short.wav"), std::vector<int16_t>{1, 2, 3}, 1, 8000);
    WriteSoundFile(Path("long.wav"), std::vector<int16_t>(1000, 5), 1, 8000);
    EXPECT_FALSE(IsSoundFile(Path("plain.txt")));
    struct Case {
        std::string path;
        SoundReading reading;
        uint64_t budget;
        const char* starts;
    };
    const Case cases[] = {
        {Path("text.wav"), {}, 1 << 20, "Sound file text.wav: cannot be read as sound: "},
        {Path("missing.wav"), {}, 1 << 20, "Sound file missing.wav: cannot be read as sound: "},
        {Path("short.wav"), {2, 0}, 1 << 20, "Sound file short.wav: it has 1 channel(s), so there is no channel 2."},
        {Path("short.wav"), {1, 4}, 1 << 20, "Sound file short.wav: it holds no whole block of 4 samples."},
        {Path("long.wav"), {}, 400, "Sound file long.wav: 1000 samples would not fit in memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        try {
            ReadSoundFile(c.path, c.reading, c.budget);
            ADD_FAILURE() << "accepted";
        } catch (const SoundFileError& e) {
            // With position 0, rfind can match only at the start, which makes this a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind(c.starts, 0), 0u) << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

// The overview tells the container, encoding, rate, channels, frames and the loudest sample of
// any channel, as the samples read would show it; a file with nothing to read is refused.
TEST_F(SoundFileTest, TheOverviewTellsWhatTheFileHolds) {
    // The peak sits in the second channel, and its magnitude, 32768, is one more than a positive
    // 16-bit sample can hold.
    WriteSoundFile(Path("two.wav"), std::vector<int16_t>{1, -1, 300, -32768, 7, 9}, 2, 16000);
    WriteSoundFile(Path("one.flac"), std::vector<int16_t>{5, -6, 4}, 1, 44100);
    WriteSoundFile(Path("float.wav"), std::vector<float>{0.25f, -0.5f, 0.125f}, 3, 8000);
    struct Case {
        const char* name;
        const char* format;
        int32_t rate, channels;
        int64_t frames;
        int32_t peak;
    };
    const Case cases[] = {
        {"two.wav", "WAV, 16-bit PCM", 16000, 2, 3, 32768},
        {"one.flac", "FLAC, 16-bit PCM", 44100, 1, 3, 6},
        {"float.wav", "WAV, 32-bit float", 8000, 3, 1, 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SoundOverview look = LookAtSoundFile(Path(c.name));
        EXPECT_EQ(look.Format, c.format);
        EXPECT_EQ(look.Rate, c.rate);
        EXPECT_EQ(look.Channels, c.channels);
        EXPECT_EQ(look.Frames, c.frames);
        EXPECT_EQ(look.Peak, c.peak);
    }
    std::ofstream(Path("text.wav")) << "1,2,3\n";
    WriteSoundFile(Path("empty.wav"), std::vector<int16_t>{}, 1, 8000);
    const std::pair<const char*, const char*> refused[] = {
        {"text.wav", "Sound file text.wav: cannot be read as sound: "},
        {"empty.wav", "Sound file empty.wav: it holds no samples."},
    };
    for (const auto& [name, starts] : refused) {
        SCOPED_TRACE(name);
        // The inner catch checks the text and rethrows, because the macro needs the exception to
        // reach it; the macro in turn fails a file that is accepted, which the catch alone would
        // miss.
        EXPECT_THROW(
            {
                try {
                    LookAtSoundFile(Path(name));
                } catch (const SoundFileError& e) {
                    EXPECT_EQ(std::string(e.what()).rfind(starts, 0), 0u) << e.what();
                    throw;
                }
            },
            SoundFileError);
    }
}

}  // namespace
}  // namespace quorvane
