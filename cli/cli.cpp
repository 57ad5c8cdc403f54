#include "cli/cli.h"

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

#include "cli/commands.h"
#include "run/json_input.h"

namespace quorvane::cli {
namespace {

struct Invocation {
    std::string Command;
    std::string Input;
    std::optional<std::string> Help;  // set when help was asked for instead of a command
    std::optional<std::string> Svg;   // where run or divide saves its results picture
};

Invocation ParseArguments(const std::vector<std::string>& args) {
    CLI::App app{"The quorvane workbench's machine interface: JSON in, JSON out.", "quorvane-cli"};
    app.require_subcommand(1);
    Invocation inv;
    app.add_subcommand("alphabet", "Print the 21 standard letters");
    const std::pair<const char*, const char*> withInput[] = {
        {"generate", "Generate a series as a run does, without dividing it"},
        {"divide", "Divide a given observable sequence"},
        {"run", "Run one experiment as the Create button does"},
    };
    std::string svg;
    std::vector<CLI::Option*> svgOptions;
    for (const auto& [name, description] : withInput) {
        CLI::App* command = app.add_subcommand(name, description);
        command->add_option("IN", inv.Input, "JSON input file, or - for standard input")->required();
        if (std::string(name) != "generate") {
            svgOptions.push_back(
                command->add_option("--svg", svg, "Also save the results picture as SVG to FILE")->type_name("FILE"));
        }
    }
    // CLI11 would only say that a subcommand is required; name the word it did not know.
    if (!args.empty() && !args.front().starts_with("-") && args.front() != "alphabet" &&
        std::none_of(std::begin(withInput), std::end(withInput),
                     [&](const auto& c) { return args.front() == c.first; })) {
        throw InputError("arguments: unknown subcommand " + Quote(args.front()) +
                         "; expected alphabet, generate, divide or run");
    }
    // CLI11 takes its arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        inv.Help = app.help();
        return inv;
    } catch (const CLI::ParseError& e) {
        throw InputError("arguments: " + OneLine(e.what()));
    }
    inv.Command = app.get_subcommands().front()->get_name();
    if (std::any_of(svgOptions.begin(), svgOptions.end(), [](const CLI::Option* o) { return o->count() > 0; })) {
        inv.Svg = svg;
    }
    return inv;
}

// The whole of `stream`, which `what` names in a refusal. A read error (a directory as standard
// input, a closed descriptor, an unreadable special file) surfaces as ios_base::failure carrying the
// system's reason, or as the bad bit.
std::string ReadAll(std::istream& stream, const std::string& what) {
    try {
        std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        if (stream.bad()) {
            throw InputError(what + ": cannot be read");
        }
        return text;
    } catch (const std::ios_base::failure& e) {
        const std::string reason = e.code() ? e.code().message() : std::string("read error");
        throw InputError(what + ": cannot be read: " + OneLine(reason));
    }
}

std::string ReadInput(const std::string& path, std::istream& in) {
    if (path == "-") {
        return ReadAll(in, "input: standard input");
    }
    const std::string what = "file " + Quote(path);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw InputError(what + ": is a directory");
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int error = errno;
        throw InputError(what + ": cannot be opened" + (error != 0 ? ": " + std::string(std::strerror(error)) : ""));
    }
    return ReadAll(file, what);
}

OutJson Execute(const Invocation& inv, std::istream& in, std::ostream& diag, DivisionProgress* progress) {
    if (inv.Command == "alphabet") {
        return AlphabetCommand();
    }
    const nlohmann::json input = ParseDocument(ReadInput(inv.Input, in));
    if (inv.Command == "generate") {
        return GenerateCommand(input);
    }
    if (inv.Command == "divide") {
        return DivideCommand(input, diag, inv.Svg, progress);
    }
    return RunCommand(input, diag, inv.Svg, progress);
}

// Builds the whole document before anything is printed, so a failure leaves stdout untouched.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        DivisionProgress* progress) {
    const Invocation inv = ParseArguments(args);
    if (inv.Help) {
        out << *inv.Help;
        return out.flush() ? 0 : 2;
    }
    std::ostringstream diag;
    const std::string text =
        Execute(inv, in, diag, progress).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // A cancel that came after the division, or to a command without one, still prints nothing.
    division::CheckCancel(progress);
    out << text << '\n';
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
           DivisionProgress* progress) {
    constexpr const char* kPrefix = "quorvane-cli: ";
    std::string problem;
    try {
        return Run(args, in, out, err, progress);
    } catch (const DivisionCancelled&) {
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
