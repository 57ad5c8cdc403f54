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
#include <sstream>
#include <stdexcept>
#include <utility>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/study_files.h"
#include "formats/divide_files.h"
#include "formats/study_csv.h"
#include "io/files/atomic_file.h"
#include "io/files/budget_text.h"
#include "io/json/json_input.h"
#include "run/admission.h"

namespace quorvane::cli {
namespace {

struct Invocation {
    std::string Command;
    std::string Input;
    std::vector<std::string> Files;   // merge's shard files
    std::optional<std::string> Help;  // set when help was asked for instead of a command
    std::optional<std::string> Svg;   // where run, divide, study or merge saves its picture
    std::optional<std::string> Csv;   // where study or merge writes its rows
    StudyOptions Study;
    DivideFiles Divide;  // divide's files given by flag
};

constexpr const char* kCommands[] = {"alphabet", "generate", "divide", "run", "study", "merge"};

// Study's own options; the shard is checked once the arguments have been parsed.
void AddStudyOptions(CLI::App& study, StudyOptions& options, std::string& shard) {
    study.add_option("--threads", options.Threads, "Worker threads (default: every core)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    study.add_flag("--progress", options.Progress, "A progress line on standard error even when it is no terminal");
    study.add_flag("--resume", options.Resume, "Keep the trials already in the --csv file and run the rest");
    study.add_option("--shard", shard, "Run only the trials j with j mod N = I")->type_name("I/N");
}

Invocation ParseArguments(const std::vector<std::string>& args) {
    CLI::App app{"The quorvane workbench's machine interface: JSON in, JSON out.", "quorvane-cli"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("quorvane-cli ") + QUORVANE_VERSION);
    Invocation inv;
    app.add_subcommand("alphabet", "Print the 21 standard letters");
    const std::pair<const char*, const char*> withInput[] = {
        {"generate", "Generate a series as a run does, without dividing it"},
        {"divide", "Divide a given observable sequence"},
        {"run", "Run one experiment as the Create button does"},
    };
    std::string svg;
    std::string csv;
    std::string shard;
    std::vector<CLI::Option*> svgOptions;
    std::vector<CLI::Option*> csvOptions;
    CLI::Option* shardOption = nullptr;
    std::string sequence;
    std::string letters;
    CLI::Option* sequenceOption = nullptr;
    CLI::Option* lettersOption = nullptr;
    CLI::Option* columnOption = nullptr;
    int32_t column = 0;
    int32_t channel = 1;
    int32_t envelope = 0;
    CLI::Option* channelOption = nullptr;
    CLI::Option* envelopeOption = nullptr;
    CLI::Option* backgroundOption = nullptr;
    int64_t backgroundMedian = 0;
    for (const auto& [name, description] : withInput) {
        CLI::App* command = app.add_subcommand(name, description);
        command->add_option("IN", inv.Input, "JSON input file, or - for standard input")->required();
        if (std::string(name) != "generate") {
            svgOptions.push_back(
                command->add_option("--svg", svg, "Also save the results picture as SVG to FILE")->type_name("FILE"));
        }
        if (std::string(name) == "divide") {
            sequenceOption =
                command->add_option("--sequence", sequence, "Take \"observable\" from a text, CSV or sound file")
                    ->type_name("FILE");
            columnOption =
                command
                    ->add_option("--column", column, "With --sequence: the samples are column C (from 1) of each line")
                    ->type_name("C")
                    ->check(CLI::Range(1, 1 << 20));
            lettersOption = command->add_option("--letters", letters, "Take \"letters\" from a file, one letter a line")
                                ->type_name("FILE");
            channelOption = command->add_option("--channel", channel, "The sound file's channel (default: 1)")
                                ->type_name("C")
                                ->check(CLI::Range(1, 1024));
            backgroundOption =
                command
                    ->add_option("--background-median", backgroundMedian,
                                 "With --sequence: take a running median of W samples (odd; 0: the whole sequence's "
                                 "median) from the samples before dividing")
                    ->type_name("W")
                    ->check(CLI::Range(0, 2147483647));
            envelopeOption =
                command
                    ->add_option("--envelope", envelope, "One value per block of B sound samples: their mean magnitude")
                    ->type_name("B")
                    ->check(CLI::Range(1, 1 << 30));
        }
    }
    CLI::App* study = app.add_subcommand("study", "Run many experiments over noise levels and sum them up");
    study->add_option("IN", inv.Input, "JSON input file, or - for standard input")->required();
    CLI::App* merge = app.add_subcommand("merge", "Sum up a study from the CSV files of its shards");
    merge->add_option("FILE", inv.Files, "The shards' CSV files")->required();
    for (CLI::App* command : {study, merge}) {
        svgOptions.push_back(
            command->add_option("--svg", svg, "Save the study's curves as SVG to FILE")->type_name("FILE"));
        csvOptions.push_back(
            command->add_option("--csv", csv, "Write one row per trial and count to FILE")->type_name("FILE"));
    }
    AddStudyOptions(*study, inv.Study, shard);
    shardOption = study->get_option("--shard");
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
    } catch (const CLI::ParseError& e) {
        throw InputError("arguments: " + OneLine(e.what()));
    }
    inv.Command = app.get_subcommands().front()->get_name();
    const auto given = [](const std::vector<CLI::Option*>& options) {
        return std::any_of(options.begin(), options.end(), [](const CLI::Option* o) { return o->count() > 0; });
    };
    if (given(svgOptions)) {
        inv.Svg = svg;
    }
    if (given(csvOptions)) {
        inv.Csv = csv;
    }
    if (sequenceOption->count() > 0) {
        inv.Divide.Sequence = sequence;
    } else if (columnOption->count() > 0) {
        throw InputError("arguments: --column needs --sequence, the file whose column it names");
    }
    if (columnOption->count() > 0) {
        inv.Divide.Column = column;
    }
    if (lettersOption->count() > 0) {
        inv.Divide.Letters = letters;
    }
    if (channelOption->count() > 0) {
        inv.Divide.Channel = channel;
    }
    if (envelopeOption->count() > 0) {
        inv.Divide.Envelope = envelope;
    }
    if (backgroundOption->count() > 0) {
        inv.Divide.BackgroundMedian = backgroundMedian;
    }
    if (shardOption->count() > 0) {
        inv.Study.Shard = ParseShard(shard);
    }
    if (inv.Study.Resume && !inv.Csv) {
        throw InputError("arguments: --resume needs the --csv file to continue");
    }
    inv.Study.Csv = inv.Csv;
    inv.Study.Svg = inv.Svg;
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
    if (path == "-") {
        // A folder given as standard input claims a size when sought to its end; it is refused
        // before that size is believed and memory is taken for it.
        struct stat st;
        if (&in == &std::cin && ::fstat(STDIN_FILENO, &st) == 0 && S_ISDIR(st.st_mode)) {
            throw InputError("input: standard input: cannot be read: Is a directory");
        }
        return ReadDocument(in, "input: standard input", budgetBytes);
    }
    const std::string what = "file " + Quote(path);
    std::ifstream file = OpenWithinBudget(what, path, budgetBytes);
    return ReadDocument(file, what, budgetBytes);
}

CommandOutput Whole(const OutJson& doc) {
    return {nullptr, OutDocument::FromJson(doc)};
}

CommandOutput Execute(const Invocation& inv, std::istream& in, std::ostream& diag, std::ostream& err,
                      bool errIsTerminal, DivisionProgress* progress) {
    if (inv.Command == "alphabet") {
        return Whole(AlphabetCommand());
    }
    if (inv.Command == "merge") {
        return Whole(MergeCommand(inv.Files, inv.Csv, inv.Svg));
    }
    nlohmann::json input = ReadInput(inv.Input, in, MemoryBudgetFromEnvironment());
    if (inv.Command == "generate") {
        return GenerateCommand(std::move(input));
    }
    if (inv.Command == "divide") {
        FillFromFiles(input, inv.Divide, MemoryBudgetFromEnvironment());
        return DivideCommand(std::move(input), diag, inv.Svg, progress);
    }
    if (inv.Command == "study") {
        return Whole(
            StudyCommand(input, inv.Study, err, errIsTerminal, progress != nullptr ? &progress->Cancel : nullptr));
    }
    return RunCommand(std::move(input), diag, inv.Svg, progress);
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
    const CommandOutput output = Execute(inv, in, diag, err, errIsTerminal, progress);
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
        err << kPrefix << e.what() << '\n';
        return e.Signal != 0 ? 128 + e.Signal : kExitInterrupted;
    } catch (const WorkCancelled&) {
        problem = "interrupted";
    } catch (const InputError& e) {
        problem = e.what();
    } catch (const std::bad_alloc&) {
        problem = "out of memory";
    } catch (const std::length_error&) {
        problem = "out of memory";
    } catch (const std::exception& e) {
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
