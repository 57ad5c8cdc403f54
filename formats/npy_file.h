#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// NumPy's own file of one array (.npy): a magic string, a version, a header that is a Python dict
// literal naming the element type, the order and the shape, then the elements as they lie in
// memory. Researchers keep long sequences of samples so; reading them takes no parsing of text.
namespace quorvane {

/** Why a .npy file was refused; what() is the one line to show. */
class NpyFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/** The first bytes of every .npy file. */
inline constexpr std::string_view kNpyMagic{"\x93NUMPY", 6};

/** True when `head` (a file's first bytes, at least six of them) starts as a .npy file does. */
bool IsNpyData(std::string_view head);

/** What the header of a .npy file says of its array, once it is one this program reads. */
struct NpyHeader {
    int Major = 1;               ///< the format's version: 1, 2 or 3
    char Kind = 'i';             ///< 'i' signed, 'u' unsigned integers
    int ItemBytes = 4;           ///< 1, 2, 4 or 8
    bool BigEndian = false;      ///< the elements' byte order
    bool FortranOrder = false;   ///< as the header says; one dimension lies the same either way
    uint64_t Count = 0;          ///< the elements: the one dimension of its shape
    std::size_t DataOffset = 0;  ///< where the elements start in the file
    std::string Dict;            ///< the header's dict as it stands, the blanks after it left out
};

/** The most bytes a header may take: NumPy writes some hundred. */
inline constexpr std::size_t kNpyLongestHeader = std::size_t{1} << 20;

/**
 * Where the header of a .npy file ends (its DataOffset), told by its first bytes (twelve, or all
 * the file has where it is shorter); refused as ParseNpyHeader refuses a bad magic string or
 * version, or a header longer than kNpyLongestHeader.
 */
std::size_t NpyHeaderEnd(std::string_view first);

/**
 * The header at the start of `bytes` (the whole file, or at least its header), checked: versions
 * 1.0, 2.0 and 3.0, a dict of exactly 'descr', 'fortran_order' and 'shape', an integer element type
 * of 1, 2, 4 or 8 bytes in either byte order, one dimension. Anything else is refused, naming what
 * it is (a float type, a shape of two dimensions, a header cut short).
 */
NpyHeader ParseNpyHeader(std::string_view bytes);

/**
 * Refuses a file of `fileBytes` bytes in all whose header is `header` unless it holds exactly
 * header.Count elements after its header: fewer ("cut short") or more bytes are refused.
 */
void CheckNpyElements(const NpyHeader& header, uint64_t fileBytes);

/**
 * The samples of the whole .npy file `bytes`: its header (ParseNpyHeader), then exactly
 * header.Count elements to the end of the file (fewer or more are refused), each a sample within
 * 32 bits (the first that is not is refused by its index, from 0). More than `mostSamples` are
 * refused before any is converted.
 */
std::vector<int32_t> ReadNpySamples(std::string_view bytes, uint64_t mostSamples);

/**
 * The samples of the .npy file open as `fd` (a regular file of `size` bytes), mapped into memory
 * rather than read, as ReadNpySamples gives them. Refused as it refuses, and with a NpyFileError
 * when the file cannot be mapped.
 */
std::vector<int32_t> ReadNpyFd(int fd, uint64_t size, uint64_t mostSamples);

/**
 * `samples` as a .npy file NumPy reads back: version 1.0, little-endian 32-bit integers ('<i4'),
 * one dimension, its header padded so that the elements start at a multiple of 64 bytes.
 */
std::string NpyBytes(std::span<const int32_t> samples);

/**
 * Writes NpyBytes(samples) to `path` as every file of this program is written (WriteFileAtomically:
 * whole or not at all, to a regular file or a new name only). "" on success, else what failed.
 */
std::string WriteNpyFile(const std::string& path, std::span<const int32_t> samples);

}  // namespace quorvane
