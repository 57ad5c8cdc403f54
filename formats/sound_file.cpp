/*
 * Reads one channel of a sound file as 16-bit-range integers, sums a file up, and writes samples
 * out, through libsndfile functions looked up at run time. A path, an open descriptor and bytes in
 * memory are three ways to get a handle; each then goes to ReadOpenSound, which checks the
 * request, reads in chunks and passes the chosen channel through Envelope. Sound must be called
 * before the function table is used, as its first call loads the library. Failures found here
 * leave through Refuse as a SoundFileError naming the file.
 */
#include "formats/sound_file.h"

#include <dlfcn.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>

namespace quorvane {
namespace {

[[noreturn]] void Refuse(const std::string& path, std::string problem);

// The sound library is loaded when a sound file is first read or written. Linked into the
// programs, it and the seven codec libraries it needs cost every start of the command-line tool
// about a millisecond, which a study run as thousands of commands would pay for every one.
struct SoundLibrary {
    // decltype takes each signature from the library's header without referring to the function
    // itself, so the program needs no link to the library.
    decltype(&sf_open) Open;
    decltype(&sf_open_fd) OpenFd;
    decltype(&sf_open_virtual) OpenVirtual;
    decltype(&sf_close) Close;
    decltype(&sf_error) Error;
    decltype(&sf_strerror) Strerror;
    decltype(&sf_readf_short) ReadShorts;
    decltype(&sf_readf_double) ReadDoubles;
    decltype(&sf_writef_short) WriteShorts;
    decltype(&sf_writef_float) WriteFloats;
};

template <class F>
bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

std::optional<SoundLibrary> LoadSoundLibrary() {
    // RTLD_NOW resolves the library's functions here, so a broken installation fails at this call
    // and not in the middle of a read.
    void* library = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    SoundLibrary s{};
    const bool found =
        Find(library, "sf_open", s.Open) && Find(library, "sf_open_fd", s.OpenFd) &&
        Find(library, "sf_open_virtual", s.OpenVirtual) && Find(library, "sf_close", s.Close) &&
        Find(library, "sf_error", s.Error) && Find(library, "sf_strerror", s.Strerror) &&
        Find(library, "sf_readf_short", s.ReadShorts) && Find(library, "sf_readf_double", s.ReadDoubles) &&
        Find(library, "sf_writef_short", s.WriteShorts) && Find(library, "sf_writef_float", s.WriteFloats);
    // One absent function rejects the whole table, so whoever holds a SoundLibrary may call its
    // pointers without testing them.
    if (!found) return std::nullopt;
    return s;  // kept loaded for the rest of the process
}

/** The library, loaded once; a file that needs it is refused when it cannot be loaded. */
const SoundLibrary& Sound(const std::string& path) {
    // A local static is initialised once even when threads meet here. A failed load is remembered
    // too, so later calls refuse without another dlopen.
    static const std::optional<SoundLibrary> library = LoadSoundLibrary();
    if (!library) Refuse(path, "sound files cannot be read or written: the library libsndfile.so.1 is not installed");
    return *library;
}

struct CloseSound {
    // Sound cannot refuse here: a non-null handle exists only after the library was loaded, and
    // unique_ptr does not call its deleter on null.
    void operator()(SNDFILE* file) const { Sound("").Close(file); }
};
using SoundHandle = std::unique_ptr<SNDFILE, CloseSound>;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

bool IsFloatFormat(int format) {
    // Vorbis and Opus count as floating-point, so they are read as doubles and scaled by
    // FromDouble; encodings outside this list are read as shorts.
    const int sub = format & SF_FORMAT_SUBMASK;
    return sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE || sub == SF_FORMAT_VORBIS || sub == SF_FORMAT_OPUS;
}

// A sample as the program's 16-bit value: floating-point ones are read scaled to +-1.
int32_t FromDouble(double v) {
    // Tested before the rounding, which has no usable result for NaN; infinities become 0 too, not
    // full scale.
    if (!std::isfinite(v)) return 0;
    // Halves round away from zero: 0.5 gives 16383.5 and so 16384. Clamping first holds 1.2 to
    // 32767.
    return static_cast<int32_t>(std::lround(std::clamp(v * 32767.0, -32767.0, 32767.0)));
}

// Edits its own copy of the problem: the trailing stops go so that the one added below stands
// alone, and control characters become spaces so the message stays on one line.
void Refuse(const std::string& path, std::string problem) {
    // libsndfile's own messages end with a full stop, or with a line break.
    while (!problem.empty() && (problem.back() == '.' || problem.back() == '\n' || problem.back() == ' ')) {
        problem.pop_back();
    }
    for (char& c : problem) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    // data/a.wav is shown as a.wav. Without a slash, npos + 1 wraps to 0 and the whole name stays.
    throw SoundFileError("Sound file " + path.substr(path.find_last_of('/') + 1) + ": " + problem + ".");
}

// Sums magnitudes over whole blocks; keeps what is left of a block for the next call.
class Envelope {
public:
    explicit Envelope(int32_t block) : m_block(block) {}

    void Add(int32_t v, std::vector<int32_t>& out) {
        if (m_block <= 0) {
            out.push_back(v);
            return;
        }
        // Widened to 64 bits because long blocks outgrow 32: 100000 samples of 32767 sum to
        // 3276700000.
        m_sum += v < 0 ? -int64_t{v} : int64_t{v};
        if (++m_count == m_block) {
            // A block of 3 holding -2, 1 and 2 sums to 5 and gives 1. Sum and count then start
            // afresh, so m_count stays below m_block between calls.
            out.push_back(static_cast<int32_t>(m_sum / m_block));
            m_sum = 0;
            m_count = 0;
        }
    }

private:
    int32_t m_block;
    int64_t m_sum = 0;
    int32_t m_count = 0;
};

}  // namespace

bool IsSoundData(const std::string& path, std::string_view head) {
    static const char* const kSuffixes[] = {".wav",  ".wave", ".flac", ".ogg", ".oga", ".opus", ".aif",
                                            ".aiff", ".aifc", ".au",   ".snd", ".caf", ".w64",  ".rf64"};
    // A known suffix settles the matter whatever `head` holds; TAKE.WAV matches through Lower.
    const std::string lower = Lower(path);
    for (const char* suffix : kSuffixes) {
        if (lower.ends_with(suffix)) return true;
    }
    if (head.size() < 4) return false;
    const std::string_view magic = head.substr(0, 4);
    return magic == "RIFF" || magic == "RIFX" || magic == "RF64" || magic == "fLaC" || magic == "OggS" ||
           magic == "FORM" || magic == ".snd" || magic == "caff";
}

bool IsSoundFile(const std::string& path) {
    std::array<char, 4> head{};
    std::ifstream file(path, std::ios::binary);
    // A missing or very short file is no error here: gcount tells how many bytes came, and the
    // name still counts.
    file.read(head.data(), head.size());
    return IsSoundData(
        path, std::string_view(head.data(), static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0))));
}

namespace {

// libsndfile's view of a sound file held in memory: a sound file that came through a pipe is read
// from the bytes that came, once, as a file on the disk is.
struct HeldBytes {
    // Not owned: the string must outlive the sound handle that reads through this struct.
    const std::string* Bytes;
    sf_count_t At = 0;
};

sf_count_t HeldLength(void* user) {
    return static_cast<sf_count_t>(static_cast<HeldBytes*>(user)->Bytes->size());
}

sf_count_t HeldSeek(sf_count_t offset, int whence, void* user) {
    auto* held = static_cast<HeldBytes*>(user);
    const sf_count_t size = static_cast<sf_count_t>(held->Bytes->size());
    const sf_count_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? held->At : size;
    // Targets outside the bytes stop at the nearer edge: with At 40, an offset of -50 from
    // SEEK_CUR lands on 0. HeldRead relies on At staying within the size.
    held->At = std::clamp<sf_count_t>(from + offset, 0, size);
    return held->At;
}

sf_count_t HeldRead(void* into, sf_count_t count, void* user) {
    auto* held = static_cast<HeldBytes*>(user);
    const sf_count_t size = static_cast<sf_count_t>(held->Bytes->size());
    // With 100 bytes, At 90 and 20 asked for, this gives 10; a negative count gives nothing.
    const sf_count_t n = std::clamp<sf_count_t>(size - held->At, 0, std::max<sf_count_t>(count, 0));
    std::memcpy(into, held->Bytes->data() + held->At, static_cast<std::size_t>(n));
    held->At += n;
    return n;
}

sf_count_t HeldWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t HeldTell(void* user) {
    return static_cast<HeldBytes*>(user)->At;
}

SoundSamples ReadOpenSound(const SoundLibrary& sound, SoundHandle file, const SF_INFO& info, const std::string& path,
                           const SoundReading& reading, uint64_t budgetBytes, const std::atomic<bool>* stop);

}  // namespace

SoundSamples ReadSoundFile(const std::string& path, const SoundReading& reading, uint64_t budgetBytes,
                           const std::atomic<bool>* stop) {
    const SoundLibrary& sound = Sound(path);
    SF_INFO info{};
    SoundHandle file(sound.Open(path.c_str(), SFM_READ, &info));
    // There is no handle to ask, and a null one makes sf_strerror tell why the last open failed.
    if (!file) Refuse(path, std::string("cannot be read as sound: ") + sound.Strerror(nullptr));
    return ReadOpenSound(sound, std::move(file), info, path, reading, budgetBytes, stop);
}

SoundSamples ReadSoundFd(int fd, const std::string& path, const SoundReading& reading, uint64_t budgetBytes,
                         const std::atomic<bool>* stop) {
    const SoundLibrary& sound = Sound(path);
    SF_INFO info{};
    SoundHandle file(sound.OpenFd(fd, SFM_READ, &info, SF_FALSE));
    if (!file) Refuse(path, std::string("cannot be read as sound: ") + sound.Strerror(nullptr));
    return ReadOpenSound(sound, std::move(file), info, path, reading, budgetBytes, stop);
}

SoundSamples ReadSoundBytes(const std::string& bytes, const std::string& path, const SoundReading& reading,
                            uint64_t budgetBytes, const std::atomic<bool>* stop) {
    const SoundLibrary& sound = Sound(path);
    SF_VIRTUAL_IO io{HeldLength, HeldSeek, HeldRead, HeldWrite, HeldTell};
    // libsndfile keeps this pointer for its callbacks, so `held` must last until ReadOpenSound has
    // closed the handle it is given.
    HeldBytes held{&bytes};
    SF_INFO info{};
    SoundHandle file(sound.OpenVirtual(&io, SFM_READ, &info, &held));
    if (!file) Refuse(path, std::string("cannot be read as sound: ") + sound.Strerror(nullptr));
    // The bytes held are part of what reading them costs.
    const uint64_t left = budgetBytes > bytes.size() ? budgetBytes - bytes.size() : 0;
    return ReadOpenSound(sound, std::move(file), info, path, reading, left, stop);
}

namespace {

SoundSamples ReadOpenSound(const SoundLibrary& sound, SoundHandle file, const SF_INFO& info, const std::string& path,
                           const SoundReading& reading, uint64_t budgetBytes, const std::atomic<bool>* stop) {
    if (info.channels < 1) Refuse(path, "it has no channels");
    if (reading.Channel < 1 || reading.Channel > info.channels) {
        Refuse(path, "it has " + std::to_string(info.channels) + " channel(s), so there is no channel " +
                         std::to_string(reading.Channel));
    }
    if (reading.Block < 0) Refuse(path, "a block must be a positive number of samples");
    SoundSamples out;
    out.Channels = info.channels;
    out.Rate = info.samplerate;
    out.Channel = reading.Channel;
    out.Block = reading.Block;
    const uint64_t perValue = reading.Block > 0 ? static_cast<uint64_t>(reading.Block) : 1;
    const uint64_t frames = info.frames > 0 ? static_cast<uint64_t>(info.frames) : 0;
    // Each value takes four bytes here and four more in the document or request it goes into.
    const uint64_t mostValues = budgetBytes / (2 * sizeof(int32_t));
    // With a budget of 800 bytes, mostValues is 100: 1005 frames in blocks of 10 make 100 values
    // and pass, while the same frames taken singly are refused. A frame count of 0 or less passes
    // here and is left to the check in the loop.
    if (frames / perValue > mostValues) {
        Refuse(path, std::to_string(frames / perValue) + " samples would not fit in memory");
    }
    out.Samples.reserve(static_cast<std::size_t>(frames / perValue));

    const bool floating = IsFloatFormat(info.format);
    constexpr sf_count_t kFrames = 4096;
    const std::size_t channels = static_cast<std::size_t>(info.channels);
    // Just one of the two buffers gets room, for all channels, since libsndfile hands frames over
    // interleaved.
    std::vector<short> shorts(floating ? 0 : static_cast<std::size_t>(kFrames) * channels);
    std::vector<double> doubles(floating ? static_cast<std::size_t>(kFrames) * channels : 0);
    Envelope envelope(reading.Block);
    const std::size_t channel = static_cast<std::size_t>(reading.Channel - 1);
    for (;;) {
        // Relaxed order is enough for a flag that guards no other data. Returning here skips the
        // checks below the loop, so a stopped read may give no samples without being refused.
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) return out;
        const sf_count_t got = floating ? sound.ReadDoubles(file.get(), doubles.data(), kFrames)
                                        : sound.ReadShorts(file.get(), shorts.data(), kFrames);
        if (got < 0) Refuse(path, sound.Strerror(file.get()));
        for (sf_count_t f = 0; f < got; ++f) {
            // In stereo, channel 2 of frame 3 is at 3 * 2 + 1 = 7.
            const std::size_t i = static_cast<std::size_t>(f) * channels + channel;
            envelope.Add(floating ? FromDouble(doubles[i]) : int32_t{shorts[i]}, out.Samples);
        }
        // The frame count known at the open may be too low, so what really came is measured too;
        // Samples can pass the limit by one chunk at most.
        if (out.Samples.size() > mostValues) Refuse(path, "its samples would not fit in memory");
        // A short read ends the loop: 8192 frames take reads of 4096, 4096 and 0.
        if (got < kFrames) break;
    }
    // A short read can also come from a failure, so reaching the end of the loop does not prove
    // success.
    if (sound.Error(file.get()) != SF_ERR_NO_ERROR) Refuse(path, sound.Strerror(file.get()));
    // Also the case for 5 samples with a block of 8: Envelope then holds a sum it never gives out.
    if (out.Samples.empty()) {
        Refuse(path, reading.Block > 0 ? "it holds no whole block of " + std::to_string(reading.Block) + " samples"
                                       : "it holds no samples");
    }
    return out;
}

}  // namespace

namespace {

// An unlisted container is called "sound" and an unlisted encoding is left out, so the text is
// never empty.
std::string FormatName(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    const char* container = major == SF_FORMAT_WAV     ? "WAV"
                            : major == SF_FORMAT_WAVEX ? "WAVE extensible"
                            : major == SF_FORMAT_AIFF  ? "AIFF"
                            : major == SF_FORMAT_AU    ? "AU"
                            : major == SF_FORMAT_FLAC  ? "FLAC"
                            : major == SF_FORMAT_OGG   ? "Ogg"
                            : major == SF_FORMAT_CAF   ? "CAF"
                            : major == SF_FORMAT_W64   ? "Wave64"
                            : major == SF_FORMAT_RF64  ? "RF64"
                                                       : "sound";
    const int sub = format & SF_FORMAT_SUBMASK;
    const char* encoding = sub == SF_FORMAT_PCM_S8   ? "8-bit PCM"
                           : sub == SF_FORMAT_PCM_U8 ? "8-bit PCM"
                           : sub == SF_FORMAT_PCM_16 ? "16-bit PCM"
                           : sub == SF_FORMAT_PCM_24 ? "24-bit PCM"
                           : sub == SF_FORMAT_PCM_32 ? "32-bit PCM"
                           : sub == SF_FORMAT_FLOAT  ? "32-bit float"
                           : sub == SF_FORMAT_DOUBLE ? "64-bit float"
                           : sub == SF_FORMAT_VORBIS ? "Vorbis"
                           : sub == SF_FORMAT_OPUS   ? "Opus"
                           : sub == SF_FORMAT_ULAW   ? "u-law"
                           : sub == SF_FORMAT_ALAW   ? "A-law"
                                                     : nullptr;
    return encoding != nullptr ? std::string(container) + ", " + encoding : std::string(container);
}

}  // namespace

SoundOverview LookAtSoundFile(const std::string& path, const std::atomic<bool>* stop) {
    const SoundLibrary& sound = Sound(path);
    SF_INFO info{};
    SoundHandle file(sound.Open(path.c_str(), SFM_READ, &info));
    if (!file) Refuse(path, std::string("cannot be read as sound: ") + sound.Strerror(nullptr));
    if (info.channels < 1) Refuse(path, "it has no channels");
    SoundOverview out;
    out.Format = FormatName(info.format);
    out.Rate = info.samplerate;
    out.Channels = info.channels;
    const bool floating = IsFloatFormat(info.format);
    constexpr sf_count_t kFrames = 4096;
    const std::size_t channels = static_cast<std::size_t>(info.channels);
    std::vector<short> shorts(floating ? 0 : static_cast<std::size_t>(kFrames) * channels);
    std::vector<double> doubles(floating ? static_cast<std::size_t>(kFrames) * channels : 0);
    for (;;) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) return out;
        const sf_count_t got = floating ? sound.ReadDoubles(file.get(), doubles.data(), kFrames)
                                        : sound.ReadShorts(file.get(), shorts.data(), kFrames);
        if (got < 0) Refuse(path, sound.Strerror(file.get()));
        const std::size_t values = static_cast<std::size_t>(got) * channels;
        for (std::size_t i = 0; i < values; ++i) {
            const int32_t v = floating ? FromDouble(doubles[i]) : int32_t{shorts[i]};
            // Negating cannot overflow, as v is at least -32768. Integer files can thus peak at
            // 32768, while FromDouble stops at 32767.
            out.Peak = std::max(out.Peak, v < 0 ? -v : v);
        }
        // Counted from the reads and not taken from info.frames, which is only the library's
        // figure at the open.
        out.Frames += got;
        if (got < kFrames) break;
    }
    if (sound.Error(file.get()) != SF_ERR_NO_ERROR) Refuse(path, sound.Strerror(file.get()));
    if (out.Frames == 0) Refuse(path, "it holds no samples");
    return out;
}

void WriteSoundFile(const std::string& path, const std::vector<int16_t>& samples, int32_t channels, int32_t rate) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    // For writing, libsndfile takes the format from `info`, so it must be set before the open. Any
    // suffix but .flac, in either case, gives WAV.
    info.format = (Lower(path).ends_with(".flac") ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    const SoundLibrary& sound = Sound(path);
    SoundHandle file(sound.Open(path.c_str(), SFM_WRITE, &info));
    if (!file) Refuse(path, std::string("cannot be written: ") + sound.Strerror(nullptr));
    // `channels` must not be 0. An unfinished last frame is dropped: 7 samples in 2 channels write
    // 3 frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    if (sound.WriteShorts(file.get(), samples.data(), frames) != frames) Refuse(path, sound.Strerror(file.get()));
}

void WriteSoundFile(const std::string& path, const std::vector<float>& samples, int32_t channels, int32_t rate) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    // The path's suffix plays no part here, and the samples are handed over without clamping.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const SoundLibrary& sound = Sound(path);
    SoundHandle file(sound.Open(path.c_str(), SFM_WRITE, &info));
    if (!file) Refuse(path, std::string("cannot be written: ") + sound.Strerror(nullptr));
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    if (sound.WriteFloats(file.get(), samples.data(), frames) != frames) Refuse(path, sound.Strerror(file.get()));
}

}  // namespace quorvane
