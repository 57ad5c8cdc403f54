/*
 * Feeds the command-line tool input it must refuse and checks the manner of the refusal: exit code
 * 2, nothing on standard output and one error line that names the problem. Three functions build
 * tables of cases, for generate and run, for divide, and for the arguments themselves; one test
 * joins the tables and puts every case through the same checks. Many cases start from a small base
 * document and change it with a JSON merge patch, so a case shows only what is wrong with it. Two
 * further tests cover the escaping of control characters in error lines and the help text, which
 * must succeed.
 */
#include <chrono>
#include <filesystem>

#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

struct BadCase {
    // Goes into the failure trace. The cases share one loop, so without it a failed check would
    // not tell which case it came from.
    std::string name;
    // The arguments after the program name. A "-" in place of a file name makes the tool read the
    // input string below.
    std::vector<std::string> args;
    std::string input;       // standard input
    std::string mentioning;  // a piece of the error line
};

// Every field but the patched one has to pass the checks of generate, or a case could be refused
// for a reason other than the one it is meant to show.
json Generate200() {
    return {{"preset", 200}, {"pattern", {3, 11}}, {"noise", 10}, {"seed", 1}};
}
// Holds no geometry. The cases about bounds patch one in, and the case that pairs a geometry with
// "200 (Standard)" expects it to be refused.
json RunFresh() {
    return {{"params", "Another"}, {"pattern", {3, 11}}, {"noise", 10}, {"known", true}, {"seed", 1}};
}
// The sizes fit in int32, and BMid lies below AMid, so one fragment can satisfy both bounds and
// the limit on the fragment count does not apply. What is left to refuse is the memory that BMax
// asks for.
json HugeGeometry() {
    return {{"AMid", 115}, {"BMid", 65}, {"BMax", 2000000000}, {"TMin", 40}, {"TMax", 135}};
}

// Accepted by the dialog's checks, but at least 74,074 fragments.
json TooManyFragments() {
    // The first fragment starts at 115 at the latest and the last at 9999845 at the earliest,
    // 9999730 apart. Steps of at most 135 need 74073 gaps, so 74074 fragments. The limits in the
    // expected message follow the same way: 32768 fragments span 32767 * 135 = 4423545, which puts
    // BMid at 4423660 at most, and 9999730 / 32767 rounds up to a TMax of 306.
    return {{"AMid", 115}, {"BMid", 9999845}, {"BMax", 9999980}, {"TMin", 40}, {"TMax", 135}};
}

// `base` with `patch` merged in (a null in the patch removes the field).
json Patched(json base, const json& patch) {
    // The merge goes down into nested objects but replaces arrays whole, so a patch must give a
    // complete pattern or observable. The base is a copy, and the caller's document stays as it
    // was.
    base.merge_patch(patch);
    return base;
}

// dump() throws on strings that are not UTF-8, and a json value cannot hold broken syntax, so the
// cases of that kind write their input as raw text instead.
std::string With(const json& base, const json& patch) {
    return Patched(base, patch).dump();
}

std::vector<BadCase> GenerateAndRunCases() {
    const json g = Generate200();
    const json r = RunFresh();
    // Cases change one bound of this at a time and expect the message to name that bound, so the
    // others must hold together: TMin 40 is above FragLen = 20, and AMid and BMid lie between 0
    // and BMax.
    const json dialog = {{"AMid", 115}, {"BMid", 65}, {"BMax", 180}, {"TMin", 40}, {"TMax", 135}};
    // Number cases sit right at the edge: 2147483648 is the first value past int32 and 4294967296
    // the first past uint32. Indices in the expected field names count from 0, so the bad second
    // letter of {3, 0} is pattern[1].
    return {
        {"malformed JSON", {"generate", "-"}, R"({"preset": 200,)", "not valid JSON"},
        {"empty input", {"generate", "-"}, "", "not valid JSON"},
        {"bad UTF-8", {"generate", "-"}, "{\"pre\xff\": 1}", "not valid JSON"},
        // Well-formed, but beyond a double: the library throws out_of_range, not a parse error.
        {"number beyond a double", {"run", "-"}, R"({"params": 1e400})", "input: number overflow parsing '1e400'"},
        {"not an object", {"generate", "-"}, "[1, 2]", "must be a JSON object"},
        {"deep nesting", {"generate", "-"}, std::string(100000, '[') + std::string(100000, ']'), "JSON object"},
        {"missing field", {"generate", "-"}, With(g, {{"seed", nullptr}}), R"(field "seed": missing)"},
        {"string for int", {"generate", "-"}, With(g, {{"noise", "10"}}), R"(field "noise": must be an integer)"},
        {"float for int", {"generate", "-"}, With(g, {{"noise", 2.5}}), R"(field "noise")"},
        {"noise beyond int32", {"generate", "-"}, With(g, {{"noise", 2147483648LL}}), R"(field "noise")"},
        {"negative seed", {"generate", "-"}, With(g, {{"seed", -1}}), R"(field "seed")"},
        {"seed beyond uint32", {"generate", "-"}, With(g, {{"seed", 4294967296LL}}), R"(field "seed")"},
        {"letter 0", {"generate", "-"}, With(g, {{"pattern", {3, 0}}}), R"(field "pattern[1]")"},
        {"letter 22", {"generate", "-"}, With(g, {{"pattern", {22}}}), R"(field "pattern[0]")"},
        {"empty pattern", {"generate", "-"}, With(g, {{"pattern", json::array()}}), R"(field "pattern")"},
        {"pattern longer than KMax", {"generate", "-"}, With(g, {{"pattern", {1, 2, 3, 4, 5, 6}}}), "KMax = 5"},
        {"unknown preset", {"generate", "-"}, With(g, {{"preset", 300}}), R"(field "preset")"},
        {"preset and geometry", {"generate", "-"}, With(g, {{"geometry", dialog}}), R"(field "geometry")"},
        {"neither preset nor geometry", {"generate", "-"}, With(g, {{"preset", nullptr}}), R"(field "preset")"},
        {"misspelt field", {"generate", "-"}, With(g, {{"sead", 1}}), R"(field "sead": unknown field)"},
        {"dialog refuses TMin",
         {"generate", "-"},
         With(g, {{"preset", nullptr}, {"geometry", Patched(dialog, {{"TMin", 20}})}}),
         R"(field "geometry.TMin": TMin = 20 must be above FragLen = 20)"},
        {"geometry field missing",
         {"generate", "-"},
         With(g, {{"preset", nullptr}, {"geometry", {{"AMid", 115}}}}),
         R"(field "geometry.BMid": missing)"},
        {"generate too large",
         {"generate", "-"},
         With(g, {{"preset", nullptr}, {"geometry", HugeGeometry()}}),
         "would not fit in memory"},
        {"run too large", {"run", "-"}, With(r, {{"geometry", HugeGeometry()}}), "would not fit in memory"},
        {"generate, more fragments than the generator places",
         {"generate", "-"},
         With(g, {{"preset", nullptr}, {"geometry", TooManyFragments()}}),
         R"(field "geometry.BMid": too many fragments: these bounds ask for at least 74074)"},
        {"run, more fragments than the generator places",
         {"run", "-"},
         With(r, {{"geometry", TooManyFragments()}}),
         "the generator places at most 32768; make BMid at most 4423660 or TMax at least 306"},
        {"run dialog refusal",
         {"run", "-"},
         With(r, {{"geometry", Patched(dialog, {{"AMid", -1}})}}),
         R"(field "geometry.AMid": AMid = -1 must be from 0 to BMax)"},
        {"run unknown params", {"run", "-"}, With(r, {{"params", "300 (Standard)"}}), R"(field "params")"},
        {"run geometry with preset",
         {"run", "-"},
         With(r, {{"params", "200 (Standard)"}, {"geometry", dialog}}),
         R"(field "geometry")"},
        {"run pattern beyond the Dictionary",
         {"run", "-"},
         With(r, {{"pattern", std::vector<int32_t>(100, 1)}}),
         R"(field "pattern")"},
        {"run known not a bool", {"run", "-"}, With(r, {{"known", 1}}), R"(field "known")"},
    };
}

// Because the merge is recursive, {"KMax": 5} wrapped this way sets that one bound and leaves the
// rest of the base geometry in place.
json GeometryPatch(const json& patch) {
    return {{"geometry", patch}};
}

std::vector<BadCase> DivideCases() {
    const json d = SmallDivideInput();
    // Each call patches a fresh copy of d, so no case sees the change made by another.
    const auto divide = [&](const json& patch) { return With(d, patch); };
    // 500 series over 20000 samples with 9000 known fragments, each free to sit anywhere in some
    // 2000 positions (TMin 2, TMax 20000): the known division's traceback alone needs some 10^10
    // bytes, even kept only inside the Omega sets.
    json huge = {{"geometry",
                  {{"N", 20000},
                   {"FragLen", 1},
                   {"TMin", 2},
                   {"TMax", 20000},
                   {"AMin", 0},
                   {"AMid", 0},
                   {"BMid", 19998},
                   {"BMax", 19999}}},
                 {"letters", {{1}, {2}}},
                 {"pattern", std::vector<int32_t>(500, 1)},
                 {"observable", std::vector<int32_t>(20000, 0)},
                 {"known", true},
                 {"fragments", 9000}};
    // The expected errors depend on the values in SmallDivideInput: 12 samples, letters of 2
    // samples, BMax = 10 and a pattern of two series. Changing that input means going through
    // these cases again. For the costs beyond 64 bits, one sample already gives 2147483647 squared
    // plus 2 * 2147483647 * 2147483648, about 1.38e19, against an int64 limit of about 9.22e18.
    return {
        {"KMax wrong", {"divide", "-"}, divide(GeometryPatch({{"KMax", 5}})), R"(field "geometry.KMax")"},
        {"BMax not N - FragLen", {"divide", "-"}, divide(GeometryPatch({{"BMax", 9}})), R"(field "geometry.BMax")"},
        {"AMin not 0", {"divide", "-"}, divide(GeometryPatch({{"AMin", 1}})), R"(field "geometry.AMin")"},
        {"TMin not above FragLen", {"divide", "-"}, divide(GeometryPatch({{"TMin", 2}})), R"(field "geometry.TMin")"},
        {"dialog refuses BMid",
         {"divide", "-"},
         divide(GeometryPatch({{"BMid", 11}})),
         R"(field "geometry.BMid": BMid = 11 must be from 0 to BMax = 10)"},
        {"observable too short", {"divide", "-"}, divide({{"observable", {0, 3, 1}}}), R"(field "observable")"},
        {"observable beyond int32",
         {"divide", "-"},
         divide({{"observable", {0, 3, 1, 0, 0, -2, 3, 0, 0, -2, 2, 2147483648LL}}}),
         R"(field "observable[11]")"},
        {"known without fragments", {"divide", "-"}, divide({{"fragments", nullptr}}), R"(field "fragments": missing)"},
        {"fragments when unknown", {"divide", "-"}, divide({{"known", false}}), R"(field "fragments")"},
        {"fragments above KMax", {"divide", "-"}, divide({{"fragments", 5}}), R"(field "fragments")"},
        {"fragments below the series", {"divide", "-"}, divide({{"fragments", 1}}), R"(field "fragments")"},
        {"no arrangement of 2 fragments", {"divide", "-"}, divide({{"fragments", 2}}), "no admissible arrangement"},
        {"letter of wrong length",
         {"divide", "-"},
         divide({{"letters", {{3, 1}, {-2, 2, 5}}}}),
         R"(field "letters[1]")"},
        {"pattern letter not in letters", {"divide", "-"}, divide({{"pattern", {1, 3}}}), R"(field "pattern[1]")"},
        {"standard alphabet needs 20 samples",
         {"divide", "-"},
         divide({{"letters", nullptr}, {"alphabet", "standard"}}),
         R"(field "alphabet")"},
        {"unknown alphabet",
         {"divide", "-"},
         divide({{"letters", nullptr}, {"alphabet", "greek"}}),
         R"(field "alphabet")"},
        {"letters and alphabet", {"divide", "-"}, divide({{"alphabet", "standard"}}), R"(field "letters")"},
        {"costs beyond 64 bits",
         {"divide", "-"},
         divide({{"letters", {{2147483647, 2147483647}, {-2, 2}}},
                 {"observable", std::vector<int64_t>(12, -2147483648LL)}}),
         R"(field "observable")"},
        {"division too large", {"divide", "-"}, huge.dump(), "would not fit in memory"},
    };
}

std::vector<BadCase> ArgumentCases() {
    // The temporary directory exists on the machine that runs the test, which gives the last case
    // a real directory to open as a file. The missing file relies on nobody having created that
    // name there.
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    return {
        {"no subcommand", {}, "", "arguments"},
        {"unknown subcommand", {"frobnicate", "-"}, "", "unknown subcommand \"frobnicate\""},
        {"input missing", {"run"}, "", "arguments"},
        {"extra argument", {"alphabet", "x"}, "", "arguments"},
        {"missing file", {"divide", (dir / "quorvane-no-such-file.json").string()}, "", "cannot be opened"},
        {"directory as file", {"divide", dir.string()}, "", "is a directory"},
    };
}

TEST(cliBadInput, EveryProblemExitsTwoWithOneLineAndNoOutput) {
    std::vector<BadCase> cases = GenerateAndRunCases();
    for (std::vector<BadCase> more : {DivideCases(), ArgumentCases()}) {
        cases.insert(cases.end(), more.begin(), more.end());
    }
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        // The clock starts just before the call, so the time covers parsing as well, including the
        // 200,000 brackets of the deep nesting case.
        const CliResult r = CallCli(c.args, c.input);
        // Refusals are decided before any work that grows with the sizes asked for.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // These checks are EXPECT and not ASSERT, so one bad case does not hide the results of
        // those after it.
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_TRUE(IsOneErrorLine(r.Err)) << r.Err;
        // A plain substring search. The expected text should be specific, since a short piece
        // could also occur in an unrelated message.
        EXPECT_NE(r.Err.find(c.mentioning), std::string::npos) << r.Err;
        // A problem of the input is named as such, never passed off as the tool's own fault.
        EXPECT_EQ(r.Err.find("internal error"), std::string::npos) << r.Err;
    }
}

TEST(cliBadInput, FieldNamesFromTheInputStayOnOneLine) {
    // dump() escapes the newline and the quote in the key, and the tool's JSON parser turns them
    // back into real characters. The error line must therefore escape them again, or it would
    // break in two.
    const CliResult r = CallCli({"generate", "-"}, With(Generate200(), {{"odd\nname\"", 1}}));
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Err, "quorvane-cli: field \"odd\\nname\\\"\": unknown field\n");
    // Arguments are echoed by the parser of the command line: their control characters are shown
    // escaped, not passed to the terminal.
    const CliResult args = CallCli({"divide", "-", "--bogus\x1b[2J\nx"});
    EXPECT_EQ(args.Code, 2);
    EXPECT_TRUE(IsOneErrorLine(args.Err)) << args.Err;
    // Arguments use another form than field names: the newline appears as \x0a here and as \n
    // above. The final x is the argument's own last letter.
    EXPECT_NE(args.Err.find("--bogus\\x1b[2J\\x0ax"), std::string::npos) << args.Err;
}

// The reverse of a refusal: the text goes to standard output, the exit code is 0 and the error
// stream stays empty.
TEST(cliBadInput, HelpIsNotAnError) {
    const CliResult r = CallCli({"--help"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_NE(r.Out.find("generate"), std::string::npos);
    EXPECT_EQ(r.Err, "");
}

}  // namespace
}  // namespace quorvane::cli::testing
