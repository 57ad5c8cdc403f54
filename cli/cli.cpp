#include "cli/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <new>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/study_files.h"
#include "formats/answers.h"
#include "formats/divide_files.h"
#include "formats/npy_file.h"
#include "formats/study_csv.h"
#include "formats/study_merge.h"
#include "io/files/atomic_file.h"
#include "io/files/budget_text.h"
#include "io/json/json_input.h"
#include "run/admission.h"
#include "run/memory_price.h"
#include "ui/paint/svg_pictures.h"

namespace quorvane::cli {
namespace {

struct Invocation {
    std::string Command;
    std::string Input;
    std::vector<std::string> Files;         // merge's shard files
    std::optional<std::string> Help;        // set when help was asked for instead of a command
    std::optional<std::string> Svg;         // where run, divide, study or merge saves its picture
    std::optional<std::string> Csv;         // where study or merge writes its rows
    std::optional<std::string> SamplesOut;  // where divide writes its estimate's samples as .npy
    StudyOptions Study;
    DivideFiles Divide;  // divide's files given by flag
};

// Has to agree with the subcommands registered in ParseArguments: a name registered there but
// absent here would be refused as unknown before CLI11 sees it.
constexpr const char* kCommands[] = {"alphabet", "generate", "divide", "run", "study", "merge"};

// What a subcommand's options hold once parsed; each subcommand adds its own and reads back those
// given into the invocation.
struct Given {
    std::string Svg;
    std::string Csv;
    std::string Shard;
    std::string Sequence;
    std::string SamplesOut;
    std::string Letters;
    int32_t Column = 0;
    int32_t Channel = 1;
    int32_t Envelope = 0;
    int64_t BackgroundMedian = 0;
};

// The refusals CLI11's own checks make, in this tool's words: a `needs` names the option that was
// missing, and what for.
const std::pair<const char*, const char*> kNeeds[] = {
    {"--column", "--column needs --sequence, the file whose column it names"},
    {"--channel", "--channel and --envelope need --sequence"},
    {"--envelope", "--channel and --envelope need --sequence"},
    {"--background-median", "--background-median needs --sequence"},
    {"--resume", "--resume needs the --csv file to continue"},
};

CLI::App* AddInputCommand(CLI::App& app, const char* name, const char* description, Invocation& inv) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("IN", inv.Input, "JSON input file, or - for standard input")->required();
    return command;
}

CLI::Option* AddSvg(CLI::App& command, Given& given, const char* description) {
    return command.add_option("--svg", given.Svg, description)->type_name("FILE");
}

void AddDivideOptions(CLI::App& divide, Given& given) {
    AddSvg(divide, given, "Also save the results picture as SVG to FILE");
    CLI::Option* sequence =
        divide.add_option("--sequence", given.Sequence, "Take \"observable\" from a text, CSV or sound file")
            ->type_name("FILE");
    divide.add_option("--column", given.Column, "With --sequence: the samples are column C (from 1) of each line")
        ->type_name("C")
        ->check(CLI::Range(1, 1 << 20))
        ->needs(sequence);
    divide
        .add_option("--samples-out", given.SamplesOut,
                    "Write the estimate's samples to FILE as a NumPy .npy file (int32) instead of into the document")
        ->type_name("FILE");
    divide.add_option("--letters", given.Letters, "Take \"letters\" from a file, one letter a line")->type_name("FILE");
    divide.add_option("--channel", given.Channel, "The sound file's channel (default: 1)")
        ->type_name("C")
        ->check(CLI::Range(1, 1024))
        ->needs(sequence);
    divide.add_option("--envelope", given.Envelope, "One value per block of B sound samples: their mean magnitude")
        ->type_name("B")
        ->check(CLI::Range(1, 1 << 30))
        ->needs(sequence);
    divide
        .add_option("--background-median", given.BackgroundMedian,
                    "With --sequence: take a running median of W samples (odd; 0: the whole sequence's median) from "
                    "the samples before dividing")
        ->type_name("W")
        ->check(CLI::Range(0, 2147483647))
        ->needs(sequence);
}

void AddStudyOptions(CLI::App& study, Invocation& inv, Given& given) {
    AddSvg(study, given, "Save the study's curves as SVG to FILE");
    CLI::Option* csv =
        study.add_option("--csv", given.Csv, "Write one row per trial and count to FILE")->type_name("FILE");
    study.add_option("--threads", inv.Study.Threads, "Worker threads (default: every core)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    study.add_flag("--progress", inv.Study.Progress, "A progress line on standard error even when it is no terminal");
    study.add_flag("--resume", inv.Study.Resume, "Keep the trials already in the --csv file and run the rest")
        ->needs(csv);
    // The shard is checked once the arguments have been parsed.
    study.add_option("--shard", given.Shard, "Run only the trials j with j mod N = I")->type_name("I/N");
}

void AddMergeOptions(CLI::App& merge, Invocation& inv, Given& given) {
    merge.add_option("FILE", inv.Files, "The shards' CSV files")->required();
    AddSvg(merge, given, "Save the study's curves as SVG to FILE");
    merge.add_option("--csv", given.Csv, "Write one row per trial and count to FILE")->type_name("FILE");
}

bool Has(const CLI::App& command, const char* option) {
    const CLI::Option* o = command.get_option_no_throw(option);
    return o != nullptr && o->count() > 0;
}

// The options the parsed subcommand was given, into the invocation.
void TakeGiven(const CLI::App& command, const Given& given, Invocation& inv) {
    if (Has(command, "--svg")) inv.Svg = given.Svg;
    if (Has(command, "--csv")) inv.Csv = given.Csv;
    if (Has(command, "--sequence")) inv.Divide.Sequence = given.Sequence;
    if (Has(command, "--samples-out")) inv.SamplesOut = given.SamplesOut;
    if (Has(command, "--column")) inv.Divide.Column = given.Column;
    if (Has(command, "--letters")) inv.Divide.Letters = given.Letters;
    if (Has(command, "--channel")) inv.Divide.Channel = given.Channel;
    if (Has(command, "--envelope")) inv.Divide.Envelope = given.Envelope;
    if (Has(command, "--background-median")) inv.Divide.BackgroundMedian = given.BackgroundMedian;
    if (Has(command, "--shard")) inv.Study.Shard = ParseShard(given.Shard);
    inv.Study.Csv = inv.Csv;
    inv.Study.Svg = inv.Svg;
}

Invocation ParseArguments(const std::vector<std::string>& args) {
    CLI::App app{"The quorvane workbench's machine interface: JSON in, JSON out.", "quorvane-cli"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("quorvane-cli ") + QUORVANE_VERSION);
    Invocation inv;
    Given given;
    app.add_subcommand("alphabet", "Print the 21 standard letters");
    AddInputCommand(app, "generate", "Generate a series as a run does, without dividing it", inv);
    AddDivideOptions(*AddInputCommand(app, "divide", "Divide a given observable sequence", inv), given);
    AddSvg(*AddInputCommand(app, "run", "Run one experiment as the Create button does", inv), given,
           "Also save the results picture as SVG to FILE");
    AddStudyOptions(*AddInputCommand(app, "study", "Run many experiments over noise levels and sum them up", inv), inv,
                    given);
    AddMergeOptions(*app.add_subcommand("merge", "Sum up a study from the CSV files of its shards"), inv, given);
    // CLI11 would only say that a subcommand is required; name the word it did not know.
    if (!args.empty() && !args.front().starts_with("-") &&
        std::none_of(std::begin(kCommands), std::end(kCommands), [&](const char* c) { return args.front() == c; })) {
        throw InputError("arguments: unknown subcommand " + Quote(args.front()) +
                         "; expected alphabet, generate, divide, run, study or merge");
    }
    // CLI11 takes its arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        inv.Help = app.help();
        return inv;
    } catch (const CLI::CallForVersion&) {
        inv.Help = std::string("quorvane-cli ") + QUORVANE_VERSION + "\n";
        return inv;
    } catch (const CLI::RequiresError& e) {
        const std::string what = e.what();
        for (const auto& [option, words] : kNeeds) {
            if (what.rfind(option, 0) == 0) throw InputError(std::string("arguments: ") + words);
        }
        throw InputError("arguments: " + OneLine(what));
    } catch (const CLI::ParseError& e) {
        throw InputError("arguments: " + OneLine(e.what()));
    }
    const CLI::App& command = *app.get_subcommands().front();
    inv.Command = command.get_name();
    TakeGiven(command, given, inv);
    return inv;
}

// Outputs that are one file, with each other or with an input, would overwrite what is still to be
// read or what was just written: refused before any work, by the file they are, not by spelling.
void RefuseCollidingFiles(const Invocation& inv) {
    std::vector<std::pair<std::string, std::string>> outputs;
    if (inv.Csv) {
        outputs.emplace_back("--csv", *inv.Csv);
        outputs.emplace_back("the rows' sidecar", StudySidecarPath(*inv.Csv));
    }
    if (inv.Svg) {
        outputs.emplace_back("--svg", *inv.Svg);
    }
    if (inv.SamplesOut) {
        outputs.emplace_back("--samples-out", *inv.SamplesOut);
        // Written after the division: a device or a folder is refused before it.
        if (const WriteTarget target = ResolveWriteTarget(*inv.SamplesOut); !target.Problem.empty()) {
            throw InputError("arguments: --samples-out " + Quote(*inv.SamplesOut) + ": " + OneLine(target.Problem));
        }
    }
    std::vector<std::pair<std::string, std::string>> inputs;
    if (!inv.Input.empty()) {
        inputs.emplace_back("is the input", inv.Input);
    }
    for (const std::string& file : inv.Files) {
        inputs.emplace_back("is one of the shards being merged,", file);
        inputs.emplace_back("is the sidecar of a shard being merged,", StudySidecarPath(file));
    }
    if (inv.Divide.Sequence) {
        inputs.emplace_back("is the --sequence", *inv.Divide.Sequence);
    }
    if (inv.Divide.Letters) {
        inputs.emplace_back("is the --letters", *inv.Divide.Letters);
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [what, path] = outputs[i];
        if (path == "-") {
            throw InputError("arguments: " + what + " -: standard output carries the JSON document; name a file");
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (SameFile(outputs[j].second, path)) {
                throw InputError("arguments: " + what + " " + Quote(path) + " is the same file as " + outputs[j].first +
                                 " " + Quote(outputs[j].second) + "; give each output its own");
            }
        }
        for (const auto& [inputWhat, inputPath] : inputs) {
            if (SameFile(inputPath, path)) {
                throw InputError("arguments: " + what + " " + Quote(path) + " " + inputWhat + " " + Quote(inputPath) +
                                 ", which it would overwrite");
            }
        }
    }
}

// The input document, read as its text comes (ReadDocument) against the memory budget; a regular
// file larger than the budget is refused before any of it is read.
nlohmann::json ReadInput(const std::string& path, std::istream& in, uint64_t budgetBytes) {
    // The text and its tree share the budget with the process's own code and libraries.
    const uint64_t room = ReadingBudgetBytes(budgetBytes);
    if (path == "-") {
        // A folder given as standard input claims a size when sought to its end; it is refused
        // before that size is believed and memory is taken for it.
        struct stat st;
        if (&in == &std::cin && ::fstat(STDIN_FILENO, &st) == 0 && S_ISDIR(st.st_mode)) {
            throw InputError("input: standard input: cannot be read: Is a directory");
        }
        return ReadDocument(in, "input: standard input", room);
    }
    const std::string what = "file " + Quote(path);
    std::ifstream file = OpenWithinBudget(what, path, room);
    return ReadDocument(file, what, room);
}

Answer Whole(const OutJson& doc) {
    return {nullptr, OutDocument::FromJson(doc)};
}

Answer Execute(const Invocation& inv, std::istream& in, std::ostream& diag, std::ostream& err, bool errIsTerminal,
               DivisionProgress* progress) {
    if (inv.Command == "alphabet") {
        return Whole(AlphabetAnswer());
    }
    if (inv.Command == "merge") {
        return Whole(MergeStudyShards(inv.Files, inv.Csv, inv.Svg, &StudySvgText));
    }
    nlohmann::json input = ReadInput(inv.Input, in, MemoryBudgetFromEnvironment());
    if (inv.Command == "generate") {
        return GenerateAnswer(std::move(input));
    }
    if (inv.Command == "study") {
        return Whole(
            StudyCommand(input, inv.Study, err, errIsTerminal, progress != nullptr ? &progress->Cancel : nullptr));
    }
    Answer answer;
    if (inv.Command == "divide") {
        FillFromFiles(input, inv.Divide, ReadingBudgetBytes(MemoryBudgetFromEnvironment()));
        answer = DivideAnswer(std::move(input), diag, progress, !inv.SamplesOut);
        if (inv.SamplesOut) {
            const Signal& estimate = answer.Task->Estimation;
            const std::span<const int32_t> samples(estimate.Samples.data(), static_cast<std::size_t>(estimate.Length));
            if (const std::string problem = WriteNpyFile(*inv.SamplesOut, samples); !problem.empty()) {
                throw InputError("file " + Quote(*inv.SamplesOut) + ": " + OneLine(problem));
            }
        }
    } else {
        answer = RunAnswer(std::move(input), diag, progress);
    }
    WriteResultsSvg(*answer.Task, inv.Svg, answer.Word);
    return answer;
}

// Does all the command's work before anything is printed, so a failure leaves stdout untouched;
// the document is then written as a stream, its long arrays straight from the result.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        bool errIsTerminal, DivisionProgress* progress) {
    const Invocation inv = ParseArguments(args);
    if (inv.Help) {
        out << *inv.Help;
        return out.flush() ? 0 : 2;
    }
    RefuseCollidingFiles(inv);
    std::ostringstream diag;
    const Answer output = Execute(inv, in, diag, err, errIsTerminal, progress);
    // A cancel that came after the division, or to a command without one, still prints nothing.
    division::CheckCancel(progress);
    output.Document.Write(out);
    out << '\n';
    if (!out.flush()) {
        throw InputError("output: cannot be written");
    }
    if (const std::string note = diag.str(); !note.empty()) {
        err << OneLine(note) << '\n';
    }
    return 0;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           bool errIsTerminal, DivisionProgress* progress) {
    constexpr const char* kPrefix = "quorvane-cli: ";
    std::string problem;
    try {
        return Run(args, in, out, err, errIsTerminal, progress);
    } catch (const Interrupted& e) {
        // Returns at once instead of falling through to the cancel check below, which would
        // replace the signal's own status: SIGTERM, 15, gives 128 + 15 = 143, where that check
        // would give 130.
        err << kPrefix << e.what() << '\n';
        return e.Signal != 0 ? 128 + e.Signal : kExitInterrupted;
    } catch (const WorkCancelled&) {
        problem = "interrupted";
    } catch (const InputError& e) {
        problem = e.what();
    } catch (const std::bad_alloc&) {
        problem = "out of memory";
    } catch (const std::length_error&) {
        // A container asked for more than its maximum size throws this instead of bad_alloc; to
        // the user both mean the data does not fit.
        problem = "out of memory";
    } catch (const std::exception& e) {
        // The text of a foreign exception may hold line breaks, so it is folded to keep the
        // promise of a single error line.
        problem = "internal error: " + OneLine(e.what());
    } catch (...) {
        problem = "internal error";
    }
    // Whatever a cancel interrupted (a read, a check), the command ends as interrupted.
    if (progress != nullptr && progress->CancelRequested()) {
        err << kPrefix << "interrupted\n";
        return kExitInterrupted;
    }
    err << kPrefix << problem << '\n';
    return 2;
}

}  // namespace quorvane::cli
