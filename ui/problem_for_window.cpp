/*
 * Turns an exception into the text the window shows, putting the window's own labels in place of
 * the command-line tool's field names. ProblemForWindow chooses between the plain what(), the
 * problem alone, and the label followed by the problem. FieldForWindow finds the label by
 * searching a fixed table in order, with Names deciding what matches.
 */
#include "ui/problem_for_window.h"

#include <QCoreApplication>
#include <string>
#include <string_view>

#include "algorithms/params_check.h"
#include "core/input_error.h"

namespace quorvane {
namespace {

struct FieldName {
    std::string_view Field;
    const char* Shown;
};

// The geometry's bounds by the dialog's labels, the rest by what the window shows of them.
constexpr FieldName kFieldNames[] = {
    {"geometry.AMid", "A+"},
    {"geometry.BMid", "B-"},
    {"geometry.BMax", "B"},
    {"geometry.TMin", "T_min"},
    {"geometry.TMax", "T_max"},
    {"geometry.N", "The sequence's length"},
    {"geometry.FragLen", "The letters' length"},
    {"geometry.KMax", "The greatest number of fragments"},
    {"geometry.AMin", "The least start of the first fragment"},
    {"geometry", "The series parameters"},
    {"alphabet", "The letters"},
    {"letters", "The letters"},
    {"pattern", "The pattern"},
    {"fragments", "The number of fragments"},
    {"observable", "The samples"},
    {"certainty", "The certainty"},
    {"truth", "The true arrangement"},
    {"tolerance", "The tolerance"},
    {"noise", "The noise levels"},
    {"trials", "The number of trials"},
    {"counts", "The counts"},
    {"random_pattern_length", "The random pattern's length"},
    {"seed", "The seed"},
};

// "letters[3]" and "truth.positions" are told by their first part.
bool Names(std::string_view field, std::string_view name) {
    // A field shorter than the name compares unequal here, so the index below is read only when
    // the field is longer. For "letters[3]" and "letters" that is field[7], the '['; "lettersX"
    // would not match.
    if (field.substr(0, name.size()) != name) return false;
    return field.size() == name.size() || field[name.size()] == '.' || field[name.size()] == '[';
}

bool IsDialogRefusal(const std::string& problem) {
    return problem.starts_with(kMsgBadParams);
}

}  // namespace

QString FieldForWindow(const std::string& field) {
    // The first match wins, so specific entries must stand before general ones: "geometry.TMin"
    // also matches "geometry" and would read "The series parameters" if that came first.
    for (const FieldName& name : kFieldNames) {
        if (Names(field, name.Field)) return QString::fromUtf8(name.Shown);
    }
    return QCoreApplication::translate("quorvane::Messages", "A value");
}

QString ProblemForWindow(const std::exception& e) {
    const auto* input = dynamic_cast<const InputError*>(&e);
    if (input == nullptr || input->Field().empty()) return QString::fromStdString(e.what());
    const std::string problem = input->Problem();
    if (IsDialogRefusal(problem)) return QString::fromStdString(problem);
    // One arg call fills both places, so a "%1" inside the problem text stays as it is.
    return QStringLiteral("%1: %2").arg(FieldForWindow(input->Field()), QString::fromStdString(problem));
}

}  // namespace quorvane
