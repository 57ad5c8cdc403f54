#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

/** Why a sound file was refused; what() is the one line to show. */
class SoundFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/** How a sound file becomes integer samples. */
struct SoundReading {
    /** The channel taken, from 1. */
    int32_t Channel = 1;
    /** With B > 0, one value per whole block of B samples (the mean of their magnitudes, rounded down); 0: every
     * sample. */
    int32_t Block = 0;
};

/** A sound file's samples as integers, with what the summary says of them. */
struct SoundSamples {
    std::vector<int32_t> Samples;
    int32_t Channels = 0;
    int32_t Rate = 0;
    int32_t Channel = 1;
    int32_t Block = 0;
};

/**
 * True when `path` names a file in a sound format by its name (.wav, .flac, .ogg, ...) or its first
 * bytes ("RIFF", "fLaC", "OggS", ...), so that a sequence file is read as sound rather than text.
 */
bool IsSoundFile(const std::string& path);

/** IsSoundFile of a file named `path` whose first bytes, already read, are `head`. */
bool IsSoundData(const std::string& path, std::string_view head);

/**
 * The samples of one channel of a sound file libsndfile reads (WAV, FLAC, Ogg, AIFF, ...), as 16-bit
 * values: integer formats as libsndfile gives them in 16 bits, floating-point ones scaled by 32767
 * and rounded (saturating at +-32767). With a block, whole blocks only; a partial one at the end is
 * left out. Refused (SoundFileError) for a file that cannot be opened or read, a channel the file
 * lacks, no samples at all, or samples whose 8 bytes each (4 here and 4 in the copy they go on to)
 * would take more than `budgetBytes`,
 * checked before reading and as the samples come. Once `stop` is raised it returns what it has.
 */
SoundSamples ReadSoundFile(const std::string& path, const SoundReading& reading, uint64_t budgetBytes,
                           const std::atomic<bool>* stop = nullptr);

/** ReadSoundFile of a regular file already open as `fd`, which stays open. */
SoundSamples ReadSoundFd(int fd, const std::string& path, const SoundReading& reading, uint64_t budgetBytes,
                         const std::atomic<bool>* stop = nullptr);

/**
 * ReadSoundFile of a sound file's bytes already read (from a pipe, which cannot be read twice);
 * the bytes count against `budgetBytes` beside the samples. `path` names it in refusals.
 */
SoundSamples ReadSoundBytes(const std::string& bytes, const std::string& path, const SoundReading& reading,
                            uint64_t budgetBytes, const std::atomic<bool>* stop = nullptr);

/** What a sound file holds, told before any of its samples are taken. */
struct SoundOverview {
    /** Its container and encoding, as "WAV, 16-bit PCM". */
    std::string Format;
    int32_t Rate = 0;
    int32_t Channels = 0;
    /** Frames read (a sample of every channel each). */
    int64_t Frames = 0;
    /** The largest magnitude of a sample on any channel, as the 16-bit values ReadSoundFile gives. */
    int32_t Peak = 0;
};

/**
 * Reads the whole sound file at `path` for its overview, refused (SoundFileError) as ReadSoundFile
 * refuses a file it cannot open or read, or one with no channels or no samples. Once `stop` is
 * raised it returns what it has.
 */
SoundOverview LookAtSoundFile(const std::string& path, const std::atomic<bool>* stop = nullptr);

/**
 * Writes `samples` (interleaved, `channels` of them) as a 16-bit PCM WAV or FLAC file at `rate` Hz,
 * by `path`'s suffix; for tests and tools that make sound files. Throws SoundFileError.
 */
void WriteSoundFile(const std::string& path, const std::vector<int16_t>& samples, int32_t channels, int32_t rate);

/** The same as a 32-bit floating-point WAV file, samples in -1..1. */
void WriteSoundFile(const std::string& path, const std::vector<float>& samples, int32_t channels, int32_t rate);

}  // namespace quorvane
