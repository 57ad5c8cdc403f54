#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvane {

enum class ControlKind {
    PushButton,
    DefPushButton,
    Edit,
    ComboDropDown,  // editable drop-down combo box; Items fill its list in order
    Label,
    GroupBox,
    RadioButton,
};

/** Flags of a control, as in a dialog template. */
enum ControlFlag : unsigned {
    kNone = 0,
    kDisabled = 1u << 0,
    kGroupStart = 1u << 1,  // first radio button of a group; the group runs to the next start
    kDigitsOnly = 1u << 2,
    kCentred = 1u << 3,
    kReadOnly = 1u << 4,
    kNoBorder = 1u << 5,
};

inline constexpr int kNoId = -1;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

/** One control: position and size in dialog units. */
struct ControlTemplate {
    ControlTemplate(int id, ControlKind kind, std::string text, int x, int y, int w, int h, unsigned flags = kNone,
                    std::vector<std::string> items = {})
        : Id(id), Kind(kind), Text(std::move(text)), X(x), Y(y), W(w), H(h), Flags(flags), Items(std::move(items)) {}

    int Id = kNoId;
    ControlKind Kind = ControlKind::Label;
    std::string Text;
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
    unsigned Flags = kNone;
    std::vector<std::string> Items;
};

/** A dialog: its size in dialog units, its caption (empty for the captionless panel), its controls in tab order. */
struct DialogTemplate {
    int Id = 0;
    std::string Caption;
    int W = 0;
    int H = 0;
    std::vector<ControlTemplate> Controls;
};

// Control ids of the control panel.
inline constexpr int kIdCreate = 1009;
inline constexpr int kIdShowParams = 1011;
inline constexpr int kIdNoise = 1027;
inline constexpr int kIdParams = 1031;
inline constexpr int kIdRandomPattern = 1034;
inline constexpr int kIdUnselectLast = 1036;
inline constexpr int kIdUnselectAll = 1037;
inline constexpr int kIdSetPattern = 1038;
inline constexpr int kIdUnknown = 1050;
inline constexpr int kIdKnown = 1051;
inline constexpr int kIdNew = 1052;
inline constexpr int kIdNewSameL = 1053;

// Controls of "Series Parametres".
inline constexpr int kIdAMid = 1013;
inline constexpr int kIdBMid = 1019;
inline constexpr int kIdBMax = 1020;
inline constexpr int kIdTMin = 1021;
inline constexpr int kIdTMax = 1022;

// Controls of "Number of series".
inline constexpr int kIdLength = 1039;
inline constexpr int kIdPrompt = 1041;

/**
 * The control of `t` with id `id`, or, for kNoId, the unnamed control whose text is `text`. A
 * control that is not there aborts the program with a message on standard error: the layouts are
 * built from these lookups, and a wrong one must not move some other control instead.
 */
ControlTemplate& FindControl(DialogTemplate& t, int id, const std::string& text);

/** The control panel's layouts 135, 134, 132 and 130; nullptr for any other id. */
const DialogTemplate* PanelTemplate(int id);
/** "Series Parametres" (131), "Number of series" (133) and the About box (100). */
const DialogTemplate& ParamsTemplate();
const DialogTemplate& LengthTemplate();
const DialogTemplate& AboutTemplate();

}  // namespace quorvane
