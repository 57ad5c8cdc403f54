/*
 * Reads sample and letter files for Python and does the small array work around them. Paths and
 * options are taken from Python objects under the interpreter's lock, the reading runs without it,
 * and the resulting vectors are copied into new NumPy arrays once it is held again. Envelope and
 * CutLetters take samples already in memory, such as ReadSequence returns, and LaidOutBounds needs
 * only lengths. No state is kept here between calls.
 */
#include "python/files.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/alphabet.h"
#include "core/input_error.h"
#include "core/series_task.h"
#include "formats/letter_file.h"
#include "formats/sequence_file.h"
#include "formats/sound_file.h"
#include "io/files/budget_text.h"
#include "python/docstrings.h"
#include "run/memory_price.h"
#include "run/series_bounds.h"

namespace py = pybind11;

namespace quorvane::python {
namespace {

using Int32Vector = py::array_t<int32_t, py::array::c_style>;

Int32Vector ToArray(const std::vector<int32_t>& values) {
    Int32Vector out(static_cast<py::ssize_t>(values.size()));
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!values.empty()) {
        std::memcpy(out.mutable_data(), values.data(), values.size() * sizeof(int32_t));
    }
    return out;
}

// The first row sets the width, so the rows must all be of one length; a longer one would be
// copied past the end of the array. Two rows of 20 give shape (2, 20), the second starting at data
// + 20; no rows give (0, 0).
Int32Vector ToMatrix(const std::vector<std::vector<int32_t>>& rows) {
    const py::ssize_t columns = rows.empty() ? 0 : static_cast<py::ssize_t>(rows.front().size());
    Int32Vector out({static_cast<py::ssize_t>(rows.size()), columns});
    int32_t* data = out.mutable_data();
    for (const std::vector<int32_t>& row : rows) {
        std::memcpy(data, row.data(), row.size() * sizeof(int32_t));
        data += row.size();
    }
    return out;
}

// os.fspath takes str, bytes and path objects and raises TypeError for the rest. It is a Python
// call, so the lock must be held here.
std::string PathArgument(const py::object& path) {
    return py::module_::import("os").attr("fspath")(path).cast<std::string>();
}

std::optional<int32_t> Positive(const char* name, const py::object& value) {
    if (value.is_none()) {
        return std::nullopt;
    }
    // Python's bool is a subclass of int, so True would otherwise pass as 1. A NumPy integer such
    // as numpy.int64(2) is no int and is refused too.
    if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) {
        throw py::type_error(std::string(name) + ": must be an int from 1, or None");
    }
    const long long v = value.cast<long long>();
    // Compared as 64 bits before narrowing: 4294967297 would become 1 as an int32.
    if (v < 1 || v > kInt32Max) {
        throw py::value_error(std::string(name) + ": must be from 1 to " + std::to_string(kInt32Max));
    }
    return static_cast<int32_t>(v);
}

py::tuple ReadSequence(const py::object& pathObject, const py::object& columnObject, const py::object& channelObject,
                       const py::object& blockObject) {
    const std::string path = PathArgument(pathObject);
    const std::optional<int32_t> column = Positive("column", columnObject);
    const std::optional<int32_t> channel = Positive("channel", channelObject);
    const std::optional<int32_t> block = Positive("block", blockObject);
    const std::string what = "path " + Quote(path);
    const uint64_t budget = MemoryBudgetFromEnvironment();
    py::dict info;
    std::vector<int32_t> samples;
    try {
        // No Python object may be touched from here until the lock is taken again below. Leaving
        // the block, by an exception too, takes it back, so the handlers and ToArray run with it
        // held.
        const py::gil_scoped_release unlocked;
        const bool soundFile = IsSoundFile(path);
        if (soundFile && column) {
            throw InputError("column: is for text files; a sound file's is channel");
        }
        if (!soundFile && (channel || block)) {
            throw InputError(std::string(channel ? "channel" : "block") + ": is for sound files only");
        }
        SequenceReading reading;
        // Positive lets no 0 through, so 0 is free to stand for an option not given.
        reading.Column = column.value_or(0);
        reading.Sound.Channel = channel.value_or(1);
        reading.Sound.Block = block.value_or(0);
        SequenceFileSamples read = ReadSequenceFile(path, what, reading, budget);
        samples = std::move(read.Samples);
        // Filling info creates Python objects, which needs the lock. This guard is destroyed
        // before the outer one, so the two undo each other in the right order.
        const py::gil_scoped_acquire locked;
        if (read.Sound) {
            const SoundSamples& sound = *read.Sound;
            info["kind"] = "sound";
            info["rate"] = sound.Rate;
            info["channels"] = sound.Channels;
            info["channel"] = sound.Channel;
            info["block"] = sound.Block > 0 ? py::object(py::int_(sound.Block)) : py::object(py::none());
            info["column"] = py::none();
            // The cast comes before the division to keep the fraction: 44100 Hz in blocks of 512
            // gives 86.1328125, not 86.
            info["fs"] = static_cast<double>(sound.Rate) / (sound.Block > 0 ? sound.Block : 1);
        } else {
            info["kind"] = read.Npy ? "npy" : "text";
            info["rate"] = py::none();
            info["channels"] = py::none();
            info["channel"] = py::none();
            info["block"] = py::none();
            info["column"] = column ? py::object(py::int_(*column)) : py::object(py::none());
            info["fs"] = py::none();
        }
    } catch (const SequenceFileError& e) {
        // A fault in the file's content gets the path put before it; an InputError is passed on in
        // its own words.
        throw py::value_error(what + ": " + e.what());
    } catch (const InputError& e) {
        throw py::value_error(e.what());
    }
    info["samples"] = samples.size();
    return py::make_tuple(ToArray(samples), info);
}

Int32Vector ReadLetters(const py::object& pathObject) {
    const std::string path = PathArgument(pathObject);
    const std::string what = "path " + Quote(path);
    std::vector<std::vector<int32_t>> letters;
    try {
        const py::gil_scoped_release unlocked;
        letters = ParseLetterText(ReadFileWithin(what, path, MemoryBudgetFromEnvironment()));
    } catch (const LetterFileError& e) {
        throw py::value_error(what + ": " + e.what());
    } catch (const InputError& e) {
        throw py::value_error(e.what());
    }
    return ToMatrix(letters);
}

// The tool's envelope of a sound file: one value per whole block, the mean of its magnitudes
// rounded down; a partial block at the end is left out.
Int32Vector Envelope(const Int32Vector& samples, int32_t block) {
    if (block < 1) {
        throw py::value_error("block: must be from 1");
    }
    const py::ssize_t n = samples.size() / block;
    if (n == 0) {
        throw py::value_error("block: the samples hold no whole block of " + std::to_string(block));
    }
    Int32Vector out(n);
    // c_style makes the samples contiguous, so a plain pointer can walk them even when the caller
    // passes a slice such as a[::2], which pybind11 copies first.
    const int32_t* in = samples.data();
    int32_t* data = out.mutable_data();
    for (py::ssize_t b = 0; b < n; ++b) {
        int64_t sum = 0;
        for (int32_t i = 0; i < block; ++i) {
            const int32_t v = *in++;
            // Widened before the sign is turned, as the magnitude of -2147483648 does not fit an
            // int32. With block 3 the samples -1, 2, -5 sum to 8 and give 8 / 3 = 2.
            sum += v < 0 ? -int64_t{v} : int64_t{v};
        }
        data[b] = static_cast<int32_t>(sum / block);
    }
    return out;
}

// Letters cut from a sequence as the letter file would hold them, held to the same limits.
Int32Vector CutLetters(const Int32Vector& samples, const std::vector<int64_t>& starts, int64_t length) {
    if (length < kFewestLetterSamples || length > kMostLetterSamples) {
        throw py::value_error("length: must be from " + std::to_string(kFewestLetterSamples) + " to " +
                              std::to_string(kMostLetterSamples) + " samples");
    }
    if (starts.empty() || starts.size() > static_cast<std::size_t>(kMostOwnLetters)) {
        throw py::value_error("starts: must give 1 to " + std::to_string(kMostOwnLetters) + " letters");
    }
    if (static_cast<int64_t>(starts.size()) * length > kMostLetterSamplesInAll) {
        throw py::value_error("starts: the letters would hold more than " + std::to_string(kMostLetterSamplesInAll) +
                              " samples in all");
    }
    const int64_t n = samples.size();
    // With 100 samples and length 20, start 80 is the last one taken and 81 is refused. Starts may
    // overlap, repeat and come in any order; row i of the result is the letter at starts[i].
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] < 0 || starts[i] + length > n) {
            throw py::value_error("starts[" + std::to_string(i) + "]: " + std::to_string(starts[i]) + " leaves no " +
                                  std::to_string(length) + " samples within the " + std::to_string(n) +
                                  " given (from 0 to " + std::to_string(n - length) + ")");
        }
    }
    Int32Vector out({static_cast<py::ssize_t>(starts.size()), static_cast<py::ssize_t>(length)});
    int32_t* data = out.mutable_data();
    for (const int64_t start : starts) {
        std::memcpy(data, samples.data() + start, static_cast<std::size_t>(length) * sizeof(int32_t));
        data += length;
    }
    return out;
}

// Bounds as Open Sequence offers them for `n` samples and letters of `fragLen`: the given
// distances (or the presets' in proportion to the letters), laid out as SetGeometry lays them.
py::dict LaidOutBounds(int32_t n, int32_t fragLen, std::optional<int32_t> tMin, std::optional<int32_t> tMax) {
    if (fragLen < 1 || n < ShortestBoundedLength(fragLen)) {
        throw py::value_error("samples: " + std::to_string(n) + " are too few for letters of " +
                              std::to_string(fragLen) + " samples (at least " +
                              std::to_string(ShortestBoundedLength(fragLen)) + ")");
    }
    const SeriesParams defaults = DefaultBounds(n, fragLen);
    SeriesTask layout;
    const int32_t tmin = tMin.value_or(defaults.TMin);
    // A default TMax gives way to a longer tmin: tmin 50 over a default of 40 gives 50. A tmax the
    // caller gave goes on unchanged.
    const int32_t tmax = tMax.value_or(std::max(defaults.TMax, tmin));
    if (tmin < 1 || tmax < 1) {
        throw py::value_error(std::string(tmin < 1 ? "tmin" : "tmax") + ": must be at least one sample");
    }
    // The task is only scratch: SetGeometry lays the bounds out in it and BoundsOf reads them
    // back. The keys below are spelled as in divide's geometry field, which also needs N, FragLen
    // and AMin.
    layout.SetGeometry(n, tmin, tmax, fragLen);
    const SeriesParams laid = BoundsOf(layout);
    py::dict out;
    out["TMin"] = laid.TMin;
    out["TMax"] = laid.TMax;
    out["AMid"] = laid.AMid;
    out["BMid"] = laid.BMid;
    out["BMax"] = laid.BMax;
    return out;
}

}  // namespace

// These functions do not go through Translated as the commands in module.cpp do, so an exception
// not caught here is left to pybind11, which makes std::bad_alloc a MemoryError.
void AddFileFunctions(py::module_& m) {
    m.def("read_sequence", &ReadSequence, doc::kReadSequence, py::arg("path"), py::arg("column") = py::none(),
          py::arg("channel") = py::none(), py::arg("block") = py::none());
    m.def("read_letters", &ReadLetters, doc::kReadLetters, py::arg("path"));
    m.def("_envelope", &Envelope, py::arg("samples"), py::arg("block"));
    m.def("_cut_letters", &CutLetters, py::arg("samples"), py::arg("starts"), py::arg("length"));
    m.def("_laid_out_bounds", &LaidOutBounds, py::arg("n"), py::arg("frag_len"), py::arg("tmin") = py::none(),
          py::arg("tmax") = py::none());
}

}  // namespace quorvane::python
