// The Python module: each function builds the command's input document from its keyword
// arguments, turns it into its answer off the interpreter's lock by the very code the tool prints
// from (formats/answers.h), and hands the answer back, so the answers are the tool's, value for value.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "algorithms/division_progress.h"
#include "core/input_error.h"
#include "core/kernel_set.h"
#include "core/malloc_tuning.h"
#include "formats/answers.h"
#include "formats/study_merge.h"
#include "python/docstrings.h"
#include "python/files.h"
#include "python/off_the_lock.h"
#include "python/study.h"
#include "python/to_json.h"
#include "python/to_python.h"
#include "ui/paint/svg_pictures.h"

namespace py = pybind11;

namespace quorvane::python {
namespace {

// The tool's handling of each failure, as Python exceptions: its one-line message for a bad
// input, KeyboardInterrupt for a cancel, MemoryError where it says "out of memory".
template <class F>
auto Translated(F&& f) {
    try {
        // The handlers run from the most specific type to the most general. The two pybind11 kinds
        // come first because both derive from std::exception, and the last handler would otherwise
        // turn a finished Python exception into an internal error.
        return f();
    } catch (const py::error_already_set&) {
        throw;
    } catch (const py::builtin_exception&) {
        throw;
    } catch (const InputError& e) {
        throw py::value_error(e.what());
    } catch (const WorkCancelled&) {
        // Setting an exception needs the interpreter's lock. RunOffTheLock has taken it back
        // before it throws, and a scoped release inside `f` has ended by the time a handler runs.
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    } catch (const std::bad_alloc&) {
        PyErr_SetString(PyExc_MemoryError, "out of memory");
        throw py::error_already_set();
    } catch (const std::length_error&) {
        // Standard containers throw length_error when asked for more than they can ever hold, so
        // it is reported like a failed allocation.
        PyErr_SetString(PyExc_MemoryError, "out of memory");
        throw py::error_already_set();
    } catch (const std::exception& e) {
        throw std::runtime_error("internal error: " + OneLine(e.what()));
    }
}

// A division's notes, which the tool writes to standard error, as a Python warning.
void WarnNotes(const std::ostringstream& diag) {
    if (const std::string note = diag.str(); !note.empty()) {
        // A negative result means that the caller's warning filters turn this warning into an
        // error. The exception is then already set and replaces the division's result.
        if (PyErr_WarnEx(PyExc_UserWarning, OneLine(note).c_str(), 2) < 0) {
            throw py::error_already_set();
        }
    }
}

py::dict Alphabet() {
    return py::reinterpret_steal<py::dict>(JsonToPython(AlphabetAnswer()).release());
}

py::dict Generate(const py::kwargs& fields) {
    return Translated([&] {
        nlohmann::json input = DocumentFromKwargs(fields);
        std::optional<Answer> out;
        std::atomic<bool> cancel{false};
        RunOffTheLock([&] { out = GenerateAnswer(std::move(input)); }, cancel);
        return DocumentToPython(out->Document, out->Owner);
    });
}

using DivisionAnswer = Answer (*)(nlohmann::json, std::ostream&, DivisionProgress*);

py::dict Divided(DivisionAnswer answer, const py::kwargs& fields) {
    return Translated([&] {
        nlohmann::json input = DocumentFromKwargs(fields);
        std::optional<Answer> out;
        std::ostringstream diag;
        DivisionProgress progress;
        RunOffTheLock([&] { out = answer(std::move(input), diag, &progress); }, progress.Cancel);
        WarnNotes(diag);
        return DocumentToPython(out->Document, out->Owner);
    });
}

py::dict Divide(const py::kwargs& fields) {
    return Divided(&DivideAnswer, fields);
}

py::dict Run(const py::kwargs& fields) {
    return Divided(&RunAnswer, fields);
}

// The same answer to the same document, on this thread and without Python in between: what the
// benchmarks hold divide() against.
double DivideSeconds(const py::kwargs& fields) {
    return Translated([&] {
        nlohmann::json input = DocumentFromKwargs(fields);
        std::ostringstream diag;
        const py::gil_scoped_release unlocked;
        const auto start = std::chrono::steady_clock::now();
        const Answer out = DivideAnswer(std::move(input), diag, nullptr);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
}

int ThreadsArgument(const py::object& threads) {
    if (threads.is_none()) {
        return 0;
    }
    if (!PyLong_Check(threads.ptr()) || PyBool_Check(threads.ptr())) {
        throw py::value_error("threads: must be an int from 1 to 1024, or None for every core");
    }
    const long long n = threads.cast<long long>();
    if (n < 1 || n > 1024) {
        throw py::value_error("threads: must be from 1 to 1024, or None for every core");
    }
    return static_cast<int>(n);
}

py::object Study(const py::object& threads, const py::object& progress, bool rows, const py::kwargs& fields) {
    const int workers = ThreadsArgument(threads);
    if (!progress.is_none() && !PyCallable_Check(progress.ptr())) {
        throw py::value_error("progress: must be a callable progress(done, total) or None");
    }
    return Translated([&]() -> py::object {
        const nlohmann::json input = DocumentFromKwargs(fields);
        StudyOutcome outcome;
        StudyCounters counters;
        std::atomic<bool> cancel{false};
        int64_t told = -1;
        const auto tell = [&] {
            const int64_t done = counters.Done.load();
            if (!progress.is_none() && done != told && counters.Total.load() > 0) {
                told = done;
                progress(done, counters.Total.load());
            }
        };
        RunOffTheLock([&] { outcome = RunStudyDocument(input, workers, rows, cancel, counters); }, cancel, tell, 100);
        tell();
        py::object summary = JsonToPython(outcome.Summary);
        if (!rows) {
            return summary;
        }
        return py::make_tuple(summary, CsvColumns(outcome.Csv));
    });
}

std::optional<std::string> OptionalPath(const py::object& path) {
    if (path.is_none()) {
        return std::nullopt;
    }
    try {
        return py::module_::import("os").attr("fspath")(path).cast<std::string>();
    } catch (const py::error_already_set&) {
        // A file is named by a str, bytes or path object; anything else is a bad argument.
        throw py::value_error("files: a " + std::string(py::str(py::type::of(path).attr("__name__"))) +
                              " names no file; give a str or a path");
    } catch (const py::cast_error&) {
        throw py::value_error("files: a path must be text");
    }
}

py::object Merge(const py::args& files, const py::object& csv, const py::object& svg) {
    std::vector<std::string> paths;
    for (const py::handle file : files) {
        paths.push_back(*OptionalPath(py::reinterpret_borrow<py::object>(file)));
    }
    if (paths.empty()) {
        throw py::value_error("merge: give the shards' CSV files");
    }
    const std::optional<std::string> csvPath = OptionalPath(csv);
    const std::optional<std::string> svgPath = OptionalPath(svg);
    return Translated([&] {
        OutJson summary;
        std::atomic<bool> cancel{false};
        RunOffTheLock([&] { summary = MergeStudyShards(paths, csvPath, svgPath, &StudySvgText); }, cancel);
        return JsonToPython(summary);
    });
}

}  // namespace
}  // namespace quorvane::python

PYBIND11_MODULE(_quorvane, m) {
    namespace qp = quorvane::python;
    m.doc() = qp::doc::kModule;
    if (const std::string problem = quorvane::ApplyKernelsFromEnvironment(); !problem.empty()) {
        throw py::import_error(problem);
    }
    // As the tool does: a study's thousands of short runs otherwise spend most of their time
    // faulting in the pages the C library handed back to the system after the run before.
    quorvane::KeepFreedMemoryForReuse(quorvane::kReuseShortRuns);
    m.attr("__version__") = QUORVANE_VERSION;
    m.def("alphabet", &qp::Alphabet, qp::doc::kAlphabet);
    m.def("generate", &qp::Generate, qp::doc::kGenerate);
    m.def("divide", &qp::Divide, qp::doc::kDivide);
    m.def("run", &qp::Run, qp::doc::kRun);
    m.def("study", &qp::Study, qp::doc::kStudy, py::kw_only(), py::arg("threads") = py::none(),
          py::arg("progress") = py::none(), py::arg("rows") = false);
    m.def("_divide_seconds", &qp::DivideSeconds,
          "The seconds divide's command takes on this thread, with no Python in between (for benchmarks).");
    qp::AddFileFunctions(m);
    m.def("merge", &qp::Merge, qp::doc::kMerge, py::arg("csv") = py::none(), py::arg("svg") = py::none());
}
