// NumPy's .npy files of samples: every header NumPy writes (and hand-made ones in its grammar)
// read to the same samples, everything else refused with the reason, and the files this program
// writes read back.
#include "formats/npy_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "formats/sequence_file.h"
#include "tests/support/temp_folder.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// The bytes of `values` as `bytes`-byte integers in the given order.
std::string Elements(const std::vector<int64_t>& values, int bytes, bool big) {
    std::string out;
    for (const int64_t v : values) {
        const auto u = static_cast<uint64_t>(v);
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (big ? bytes - 1 - i : i);
            out += static_cast<char>((u >> shift) & 0xFF);
        }
    }
    return out;
}

// A .npy file of the given version whose header holds `dict` as it stands, then `data`.
std::string Npy(int major, const std::string& dict, const std::string& data, int minor = 0) {
    std::string out(kNpyMagic);
    out += static_cast<char>(major);
    out += static_cast<char>(minor);
    const std::string header = dict + "\n";
    for (int i = 0; i < (major == 1 ? 2 : 4); ++i) out += static_cast<char>((header.size() >> (8 * i)) & 0xFF);
    return out + header + data;
}

std::string Dict(const std::string& descr, const std::string& shape, const std::string& order = "False") {
    return "{'descr': '" + descr + "', 'fortran_order': " + order + ", 'shape': " + shape + ", }";
}

TEST(NpyFile, EveryIntegerTypeOrderAndVersionReadsTheSameSamples) {
    const std::vector<int64_t> values = {0, 1, -1, 100, -100, 127, -128};
    const std::vector<int64_t> unsignedValues = {0, 1, 255, 100, 7, 127, 128};
    struct Case {
        std::string Descr;
        int Bytes;
        bool Big;
        bool Signed;
    };
    const Case cases[] = {
        {"|i1", 1, false, true},  {"|u1", 1, false, false}, {"<i2", 2, false, true}, {">i2", 2, true, true},
        {"<u2", 2, false, false}, {">u2", 2, true, false},  {"<i4", 4, false, true}, {">i4", 4, true, true},
        {"<u4", 4, false, false}, {">u4", 4, true, false},  {"<i8", 8, false, true}, {">i8", 8, true, true},
        {"<u8", 8, false, false}, {">u8", 8, true, false},  {"i2", 2, false, true},  {"=i4", 4, false, true},
    };
    for (const Case& c : cases) {
        const std::vector<int64_t>& v = c.Signed ? values : unsignedValues;
        const std::vector<int32_t> expected(v.begin(), v.end());
        for (const int major : {1, 2, 3}) {
            SCOPED_TRACE(c.Descr + " version " + std::to_string(major));
            const std::string file = Npy(major, Dict(c.Descr, "(7,)"), Elements(v, c.Bytes, c.Big));
            EXPECT_EQ(ReadNpySamples(file, 100), expected);
            const NpyHeader header = ParseNpyHeader(file);
            EXPECT_EQ(header.ItemBytes, c.Bytes);
            EXPECT_EQ(header.Count, 7u);
        }
    }
    // The same dict however a writer spells it: its keys in any order, either quotes, blanks,
    // no comma after the last, a tuple's old 'L', Fortran order (one dimension lies the same).
    const std::string data = Elements({5, -6, 7}, 4, false);
    for (const std::string dict : {
             "{'shape': (3,), 'fortran_order': False, 'descr': '<i4'}",
             "{\"descr\": \"<i4\", \"fortran_order\": False, \"shape\": (3,)}",
             "{ 'descr' : '<i4' ,\n 'fortran_order' : True , 'shape' : ( 3 , ) , }   ",
             "{'descr': '<i4', 'fortran_order': False, 'shape': (3L,)}",
         }) {
        SCOPED_TRACE(dict);
        EXPECT_EQ(ReadNpySamples(Npy(1, dict, data), 100), (std::vector<int32_t>{5, -6, 7}));
    }
    EXPECT_EQ(ReadNpySamples(Npy(1, Dict("<i4", "(0,)"), ""), 100), std::vector<int32_t>{});
}

TEST(NpyFile, RefusesWhatIsNoSequenceOfIntegersSayingWhy) {
    const std::string three = Elements({1, 2, 3}, 4, false);
    const std::string good = Npy(1, Dict("<i4", "(3,)"), three);
    struct Case {
        std::string File;
        const char* Says;
    };
    const Case cases[] = {
        {"\x93NUMPX" + good.substr(6), "magic string"},
        {good.substr(0, 9), "ends inside its header"},
        {good.substr(0, 30), "ends inside its header"},
        {Npy(4, Dict("<i4", "(3,)"), three), "version 4.0"},
        {Npy(1, Dict("<i4", "(3,)"), three, 1), "version 1.1"},
        {Npy(1, Dict("<f8", "(3,)"), Elements({1, 2, 3}, 8, false)), "floating-point"},
        {Npy(1, Dict("<f4", "(3,)"), three), "floating-point"},
        {Npy(1, Dict("<c16", "(1,)"), std::string(16, '\0')), "'<c16'"},
        {Npy(1, Dict("|b1", "(3,)"), "\1\0\1"), "'|b1'"},
        {Npy(1, Dict("<i3", "(1,)"), "abc"), "integers of 3 bytes"},
        {Npy(1, "{'descr': [('a', '<i4')], 'fortran_order': False, 'shape': (3,)}", three), "records"},
        {Npy(1, Dict("<i4", "()"), Elements({1}, 4, false)), "a single value"},
        {Npy(1, Dict("<i4", "(1, 3)"), three), "2 dimensions (1 x 3)"},
        {Npy(1, Dict("<i4", "(3, 1, 1)"), three), "3 dimensions"},
        {Npy(1, Dict("<i4", "(4,)"), three), "cut short"},
        {Npy(1, Dict("<i4", "(18446744073709551615,)"), three), "cut short"},
        {Npy(1, Dict("<i4", "(99999999999999999999,)"), three), "beyond 64 bits"},
        {Npy(1, Dict("<i4", "(2,)"), three), "4 bytes past its 2 elements"},
        {Npy(1, Dict("<i4", "(3,)", "false"), three), "neither True nor False"},
        {Npy(1, "{'descr': '<i4', 'shape': (3,)}", three), "'fortran_order'"},
        {Npy(1, "{'descr': '<i4', 'fortran_order': False, 'shape': (3,), 'extra': 1}", three), "'extra'"},
        {Npy(1, "{'descr': '<i4', 'descr': '<i4', 'fortran_order': False, 'shape': (3,)}", three), "twice"},
        {Npy(1, Dict("<i4", "(3,)") + " x", three), "more than its dict"},
        {Npy(1, "{'descr': '<i4', 'fortran_order': False, 'shape': (3,)", three), "'}'"},
        {Npy(1, "{'descr: '<i4'}", three), "':' after a key"},
        {Npy(1, Dict("<i4", "(a,)"), three), "whole numbers"},
        {Npy(1, Dict("<u4", "(3,)"), Elements({1, 2147483648LL, 3}, 4, false)), "Element 1 (from 0) is 2147483648"},
        {Npy(1, Dict(">u4", "(3,)"), Elements({1, 2, 4294967295LL}, 4, true)), "Element 2 (from 0) is 4294967295"},
        {Npy(1, Dict("<i8", "(2,)"), Elements({-2147483649LL, 0}, 8, false)), "Element 0 (from 0) is -2147483649"},
        {Npy(1, Dict(">u8", "(1,)"), std::string(8, '\xFF')), "is 18446744073709551615"},
        {Npy(3, Dict("<i4", "(3,)"), three), "at most 2 may be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Says);
        try {
            ReadNpySamples(c.File, c.Says == std::string("at most 2 may be read") ? 2 : 100);
            ADD_FAILURE() << "read";
        } catch (const NpyFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
        }
    }
    // The values that just fit are taken.
    EXPECT_EQ(ReadNpySamples(Npy(1, Dict("<i8", "(2,)"), Elements({-2147483648LL, 2147483647LL}, 8, false)), 9),
              (std::vector<int32_t>{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}));
}

class NpySequenceFile : public testing::TempFolderTest {
protected:
    NpySequenceFile() : TempFolderTest("quorvane-npy-test-") {}
};

// What this program writes, NumPy's layout, read back through the one sequence reader: mapped from
// a regular file, from a FIFO as it comes, and shown by its header in a preview.
TEST_F(NpySequenceFile, WrittenFilesReadBackMappedOrFromAPipe) {
    std::vector<int32_t> samples(100000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int32_t>(i * 2654435761u);
    const std::string bytes = NpyBytes(samples);
    EXPECT_EQ(ParseNpyHeader(bytes).DataOffset % 64, 0u);
    EXPECT_EQ(ParseNpyHeader(bytes).Dict, "{'descr': '<i4', 'fortran_order': False, 'shape': (100000,), }");
    const std::string path = Path("samples.data");  // told by its magic string, not its name
    ASSERT_EQ(WriteNpyFile(path, samples), "");
    const SequenceFileSamples read = ReadSequenceFile(path, "the file", {}, uint64_t{1} << 30);
    EXPECT_TRUE(read.Npy);
    EXPECT_EQ(read.Samples, samples);

    const SequencePreview preview = PreviewSequenceFile(path, "the file", uint64_t{1} << 30);
    EXPECT_EQ(preview.Samples, 100000);
    EXPECT_EQ(preview.Columns, 1);
    ASSERT_EQ(preview.FirstLines.size(), 1u);

    const std::string fifo = Path("pipe.npy");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << NpyBytes(std::vector<int32_t>{4, -5, 6}); });
    const SequenceFileSamples piped = ReadSequenceFile(fifo, "the pipe", {}, uint64_t{1} << 30);
    writer.join();
    EXPECT_EQ(piped.Samples, (std::vector<int32_t>{4, -5, 6}));

    // Each sample is priced twice beside the file's bytes before any is converted.
    const uint64_t exact = bytes.size() + 8 * samples.size();
    EXPECT_EQ(ReadSequenceFile(path, "the file", {}, exact).Samples.size(), samples.size());
    EXPECT_THROW(ReadSequenceFile(path, "the file", {}, exact - 1), SequenceFileError);
    SequenceReading secondColumn;
    secondColumn.Column = 2;
    EXPECT_THROW(ReadSequenceFile(path, "the file", secondColumn, uint64_t{1} << 30), SequenceFileError);
    EXPECT_NE(WriteNpyFile("/dev/null", samples), "");  // a device is never written over
}

// A preview tells its count from the header, so it holds the header to the file as reading does:
// a file cut short, or with bytes past its elements, is refused there rather than shown with
// samples it does not hold (2^63 of them would even show as a negative count).
TEST_F(NpySequenceFile, APreviewRefusesTheFilesReadingRefuses) {
    const std::string three = Elements({1, 2, 3}, 4, false);
    const struct {
        std::string Shape;
        std::string Data;
        const char* Says;
    } cases[] = {
        {"(100,)", three, "cut short"},
        {"(9223372036854775808,)", three, "cut short"},
        {"(2,)", three, "past its"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shape);
        const std::string path = Path("claims.npy");
        std::ofstream(path, std::ios::binary) << Npy(1, Dict("<i4", c.Shape), c.Data);
        try {
            const SequencePreview preview = PreviewSequenceFile(path, "the file", uint64_t{1} << 30);
            ADD_FAILURE() << "previewed with " << preview.Samples << " samples";
        } catch (const SequenceFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
        }
    }
}

// An array of no elements is a sound .npy file but no sequence: refused as an empty text file is,
// mapped or from a pipe, rather than handed on to fail later for want of a length.
TEST_F(NpySequenceFile, AnEmptyArrayHoldsNoSamples) {
    const std::string path = Path("empty.npy");
    ASSERT_EQ(WriteNpyFile(path, {}), "");
    EXPECT_TRUE(ReadNpySamples(NpyBytes({}), 1).empty());
    const std::string fifo = Path("empty-pipe.npy");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << NpyBytes({}); });
    for (const std::string& file : {path, fifo}) {
        SCOPED_TRACE(file);
        try {
            ReadSequenceFile(file, "the file", {}, uint64_t{1} << 30);
            ADD_FAILURE() << "an empty array was read as a sequence";
        } catch (const SequenceFileError& e) {
            EXPECT_STREQ(e.what(), "The file holds no samples.");
        }
    }
    writer.join();
}

}  // namespace
}  // namespace quorvane
