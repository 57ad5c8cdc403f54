/*
 * Draws random user actions for a monkey test and, separately, turns steps into lines of text and
 * back. Next takes eight numbers from the generator and cuts them into the fields of one Draw,
 * using weighted tables for the kind and fixed lists for keys and texts. FormatStep and ParseStep
 * are a pair that share the words of KindName and the escaping of Quote and ReadQuoted, so a
 * change to the line format has to be made on both sides.
 */
#include "tests/ui/monkey/monkey_actions.h"
#include "core/input_error.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace quorvane::monkey {
namespace {

// A row of the table that Next walks to choose the kind of action.
struct Weighted {
    StepKind Kind;
    // Parts of a thousand. The weights must add up to 1000, as they do now, because Next picks a
    // number from 0 to 999: with a smaller sum some picks would match no row, and with a larger
    // one the last rows would be cut short.
    int Weight;
};

// Clicks, keys and typing dominate: they reach the panel's buttons, the menus and the dialogs' fields.
constexpr std::array<Weighted, 8> kKinds = {{{StepKind::Click, 300},
                                             {StepKind::DoubleClick, 40},
                                             {StepKind::Drag, 110},
                                             {StepKind::Wheel, 50},
                                             {StepKind::Key, 270},
                                             {StepKind::Text, 180},
                                             {StepKind::Resize, 15},
                                             {StepKind::Pause, 35}}};

// Keys that move the focus, accept, cancel, edit, open menus and reach the window-wide shortcuts.
// Alt+F4 is left out: with no window manager nothing acts on it anyway.
constexpr std::array<const char*, 46> kNamedKeys = {"Tab",
                                                    "shift+Tab",
                                                    "Return",
                                                    "KP_Enter",
                                                    "space",
                                                    "Escape",
                                                    "BackSpace",
                                                    "ctrl+BackSpace",
                                                    "Delete",
                                                    "Home",
                                                    "End",
                                                    "Left",
                                                    "Right",
                                                    "Up",
                                                    "Down",
                                                    "Prior",
                                                    "Next",
                                                    "plus",
                                                    "minus",
                                                    "equal",
                                                    "F1",
                                                    "F6",
                                                    "shift+F6",
                                                    "F10",
                                                    "shift+F10",
                                                    "Menu",
                                                    "alt+f",
                                                    "alt+e",
                                                    "alt+h",
                                                    "alt+Down",
                                                    "ctrl+a",
                                                    "ctrl+c",
                                                    "ctrl+v",
                                                    "ctrl+x",
                                                    "ctrl+z",
                                                    "ctrl+o",
                                                    "ctrl+s",
                                                    "shift+Insert",
                                                    "ctrl+Insert",
                                                    "shift+Delete",
                                                    "alt+BackSpace",
                                                    "ctrl+Home",
                                                    "ctrl+End",
                                                    "shift+End",
                                                    "shift+Home",
                                                    "ctrl+shift+z"};

// Numbers at and beyond the fields' limits, the presets' figures, and text no field accepts.
constexpr std::array<const char*, 32> kTexts = {
    "0",        "1",          "-1",         "2",           "7",          "21",         "22",
    "40",       "41",         "135",        "200",         "600",        "1200",       "999980",
    "66000000", "2147483647", "2147483648", "-2147483648", "4294967295", "4294967296", "99999999999999999999",
    " ",        "abc",        "1 2 3",      "3 7 21",      "+5",         "1e9",        "0x10",
    "12,5",     " 42 ",       "--3",        "1 0 22 -4"};

// Holds the space, the double quote and the backslash, so random texts also exercise the quoting
// of step lines. Users take sizeof minus 1 to keep the terminating null out.
constexpr const char kPrintable[] = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCXYZabcxyz[\\]^_{|}~";

}  // namespace

// ParseStep compares with these same words, so renaming one makes lines written earlier
// unreadable.
const char* KindName(StepKind kind) {
    switch (kind) {
        case StepKind::Click:
            return "click";
        case StepKind::DoubleClick:
            return "doubleclick";
        case StepKind::Drag:
            return "drag";
        case StepKind::Wheel:
            return "wheel";
        case StepKind::Key:
            return "key";
        case StepKind::Text:
            return "text";
        case StepKind::Resize:
            return "resize";
        case StepKind::Pause:
            return "pause";
    }
    // Reached only by a value that none of the cases names.
    return "click";
}

// The number a chooses the form and the length, b the content. By the last digit of a, half of the
// texts come from kTexts, three in ten are numbers and two in ten are random characters.
std::string ActionSource::RandomText(uint64_t a, uint64_t b) {
    switch (a % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            return kTexts[b % kTexts.size()];
        case 5:
        case 6:
        case 7: {
            // A whole number of 1 to 12 digits, sometimes negative.
            std::string digits = (a / 10) % 5 == 0 ? "-" : "";
            // Dividing by 50 passes the digits that chose the form and the sign, so the length
            // does not depend on them. With a = 105 and b = 1234 the form is a number, the sign is
            // minus and the length is 3; digits are taken from the low end of b, giving -432. Once
            // b is used up the rest are zeros.
            const uint64_t length = 1 + (a / 50) % 12;
            for (uint64_t i = 0; i < length; ++i, b /= 10) digits += static_cast<char>('0' + b % 10);
            return digits;
        }
        default: {
            std::string text;
            // One to eight characters, taken from b as digits in a base as large as the character
            // set. A b that runs out adds spaces, the first entry of the set.
            const uint64_t length = 1 + (a / 10) % 8;
            for (uint64_t i = 0; i < length; ++i, b /= (sizeof kPrintable - 1)) {
                text += kPrintable[b % (sizeof kPrintable - 1)];
            }
            return text;
        }
    }
}

Draw ActionSource::Next() {
    // All eight numbers are drawn whatever the kind, so each action uses up the same amount of the
    // random sequence, and changing how one field is derived does not shift the actions after it.
    std::array<uint64_t, 8> r{};
    for (uint64_t& v : r) v = m_rng();
    Draw d;
    // Walks the table, taking off each weight passed. A pick of 345 leaves 45 after Click and 5
    // after DoubleClick, which is below 110, so the kind is Drag.
    int64_t pick = static_cast<int64_t>(r[0] % 1000);
    for (const Weighted& w : kKinds) {
        if (pick < w.Weight) {
            d.Kind = w.Kind;
            break;
        }
        pick -= w.Weight;
    }
    // True three times in four. Pick then starts at bit 8, clear of the two bits used here.
    d.Topmost = r[1] % 4 != 0;
    d.Pick = static_cast<uint32_t>(r[1] >> 8);
    // One 64-bit number gives four independent coordinates of 16 bits, each from 0 to 65535 as a
    // share of the full extent.
    d.Fx = r[2] & 0xffff;
    d.Fy = (r[2] >> 16) & 0xffff;
    d.Fx2 = (r[2] >> 32) & 0xffff;
    d.Fy2 = (r[2] >> 48) & 0xffff;
    // One point in ten lands in the top strip of its window, where the main window's menu bar is,
    // and two in the top right corner, where its control panel is.
    if (r[3] % 10 == 0) d.Fy %= 2048;
    // Squeezes the point into the right quarter and the top third: 49152 is three quarters of
    // 65536. Fx 40000 becomes 59152 and Fy 30000 becomes 10000.
    if (r[3] % 10 == 1 || r[3] % 10 == 2) d.Fx = 49152 + d.Fx / 4, d.Fy = d.Fy / 3;
    // Dividing by 10 passes the digit that chose the region, so the button does not depend on it.
    // Of 20 values, 16 give button 1, three give button 3 and one gives button 2.
    const uint64_t button = (r[3] / 10) % 20;
    d.Button = button < 16 ? 1 : button < 19 ? 3 : 2;
    d.DragAcross = (r[3] >> 16) % 4 == 0;
    // A pause gets 100 to 999. Other kinds get -5 to 5, where the sign can serve as a direction,
    // and the next line turns 0 into 1 so that a count is never empty.
    d.Count = d.Kind == StepKind::Pause ? 100 + static_cast<int>(r[4] % 900) : static_cast<int>(r[4] % 11) - 5;
    if (d.Count == 0) d.Count = 1;
    if (r[5] % 10 < 7) {
        d.Keys = kNamedKeys[(r[5] / 10) % kNamedKeys.size()];
    } else {
        // A letter or digit, alone or with Shift or Alt (the dialogs' mnemonics).
        static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        // For r[5] = 1239 the last digit 9 leads here, 123 % 36 = 15 picks p, and 1239 / 1000 = 1
        // adds Alt, giving alt+p. Half of these keys come without a modifier.
        const std::string key(1, kChars[(r[5] / 10) % (sizeof kChars - 1)]);
        const uint64_t mod = (r[5] / 1000) % 4;
        d.Keys = mod == 0 ? "shift+" + key : mod == 1 ? "alt+" + key : key;
    }
    // The bits of r[5] above the lowest 20 serve as content. Keys come from the same number, but a
    // step line carries either keys or text, so the overlap does no harm.
    d.Text = RandomText(r[6], r[5] >> 20);
    d.Before = r[7] % 2 == 0 ? "ctrl+a" : "";
    // A quarter of the texts are followed by Return, a quarter by Tab and half by nothing. Halving
    // r[7] first drops the bit that decided Before.
    const uint64_t after = (r[7] / 2) % 4;
    d.After = after == 0 ? "Return" : after == 1 ? "Tab" : "";
    return d;
}

namespace {

// Puts a backslash before quotes and backslashes, so that ReadQuoted can tell a quote inside the
// text from the closing one. Other characters pass unchanged.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// Writes only the fields that the kind uses. The others are lost on purpose of the format:
// ParseStep leaves them at the defaults of Step.
std::string FormatStep(const Step& s) {
    std::ostringstream out;
    out << KindName(s.Kind);
    switch (s.Kind) {
        case StepKind::Click:
        case StepKind::DoubleClick:
            out << " button=" << s.Button << " x=" << s.X << " y=" << s.Y;
            break;
        case StepKind::Drag:
            out << " button=" << s.Button << " x=" << s.X << " y=" << s.Y << " x2=" << s.X2 << " y2=" << s.Y2;
            break;
        case StepKind::Wheel:
            out << " x=" << s.X << " y=" << s.Y << " count=" << s.Count;
            break;
        case StepKind::Key:
            // Keys are written without quotes, so they must hold no space: ParseStep ends the
            // value at the first one.
            out << " keys=" << s.Keys;
            break;
        case StepKind::Text:
            out << " before=" << Quote(s.Before) << " after=" << Quote(s.After) << " text=" << Quote(s.Text);
            break;
        case StepKind::Resize:
            out << " x=" << s.X << " y=" << s.Y << " x2=" << s.X2 << " y2=" << s.Y2;
            break;
        case StepKind::Pause:
            out << " count=" << s.Count;
            break;
    }
    return out.str();
}

namespace {

/** Reads `"..."` at `at` (just past the opening quote's position), undoing Quote. */
bool ReadQuoted(const std::string& line, std::size_t& at, std::string& value) {
    // On entry at must index the opening quote itself. On success it stands one past the closing
    // quote, where ParseStep goes on.
    if (at >= line.size() || line[at] != '"') return false;
    value.clear();
    for (++at; at < line.size(); ++at) {
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // text.
        if (line[at] == '\\' && at + 1 < line.size()) {
            value += line[++at];
        } else if (line[at] == '"') {
            ++at;
            return true;
        } else {
            value += line[at];
        }
    }
    // The line ended before a closing quote. The value may then hold part of the text, and
    // ParseStep refuses the whole line.
    return false;
}

}  // namespace

// Returns nothing for an unknown kind, an unclosed text or a value that is no number. Fields may
// come in any order, and a repeated one takes the last value. "#12 click button=1 x=30 y=40 #
// main" gives a click with button 1 at 30, 40, and reading stops at the second #.
std::optional<Step> ParseStep(const std::string& line) {
    Step s;
    std::size_t at = 0;
    // A line may start with its number ("#12 "); the kind is the first word after it.
    if (!line.empty() && line[0] == '#') at = std::min(line.find(' '), line.size());
    while (at < line.size() && line[at] == ' ') ++at;
    // When no space is found, find returns the largest size_t, so the minimum is the end of the
    // line. The value's end below is found the same way.
    const std::size_t kindEnd = std::min(line.find(' ', at), line.size());
    const std::string kindName = line.substr(at, kindEnd - at);
    bool known = false;
    for (const StepKind kind : {StepKind::Click, StepKind::DoubleClick, StepKind::Drag, StepKind::Wheel, StepKind::Key,
                                StepKind::Text, StepKind::Resize, StepKind::Pause}) {
        if (kindName == KindName(kind)) s.Kind = kind, known = true;
    }
    if (!known) return std::nullopt;
    at = kindEnd;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        // What follows '#' describes the window the step was aimed at; it is not replayed.
        if (at < line.size() && line[at] == '#') break;
        const std::size_t eq = line.find('=', at);
        // Trailing words without an equals sign end the reading, and the step is accepted with
        // what was read so far.
        if (eq == std::string::npos) break;
        const std::string key = line.substr(at, eq - at);
        at = eq + 1;
        // These three are read apart because their texts may contain spaces and equals signs,
        // which would break the splitting used for the other fields.
        if (key == "before" || key == "after" || key == "text") {
            std::string value;
            if (!ReadQuoted(line, at, value)) return std::nullopt;
            (key == "before" ? s.Before : key == "after" ? s.After : s.Text) = value;
            continue;
        }
        const std::size_t end = std::min(line.find(' ', at), line.size());
        const std::string value = line.substr(at, end - at);
        at = end;
        if (key == "keys") {
            s.Keys = value;
            continue;
        }
        int number = 0;
        // The check comes before the key is looked at, so an unknown key is ignored only if its
        // value starts with a number. Text after the number is ignored too: x=12px gives 12.
        if (std::sscanf(value.c_str(), "%d", &number) != 1) return std::nullopt;
        if (key == "button") s.Button = number;
        if (key == "x") s.X = number;
        if (key == "y") s.Y = number;
        if (key == "x2") s.X2 = number;
        if (key == "y2") s.Y2 = number;
        if (key == "count") s.Count = number;
    }
    return s;
}

}  // namespace quorvane::monkey
