/*
 * Holds the layouts of the control panels and dialogs as data: a template has an id, a title, a
 * size and a list of controls with their places. Panel 135 is written out, panels 134 and 132 are
 * copies of it with the controls moved by Place, and panel 130 has a list of its own. The
 * accessors at the end build their templates on the first call and hand out the same const objects
 * from then on.
 */
#include "ui/dialog_templates.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace quorvane {

namespace {

using K = ControlKind;

// These lists are filled at start-up and copied into the panel templates, so PanelTemplate must
// not be called from another file's static initialiser, which may run first.
const std::vector<std::string> kNoiseItems = {"0", "10", "20", "30", "45", "60", "90", "120", "150", "180", "210"};
const std::vector<std::string> kParamsItems = {"200 (Standard)", "600 (Standard)", "1200 (Standard)", "Another"};

// The numbers after a control's caption are x, y, width and height. QT_TRANSLATE_NOOP only marks a
// caption for translation, so the template holds the source text, and Place finds controls without
// an id by it: changing such a caption here means changing it in MakePanel134 and MakePanel132
// too. A combo's height may run over what lies below (the noise box starts at 54 with height 81,
// the parameter box at 75), as in a Windows dialog resource, where it includes the dropped list.
DialogTemplate MakePanel135() {
    return {
        135,
        "",
        167,
        202,
        {
            {kIdCreate, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Create"), 33, 118, 94, 14},
            {kIdRandomPattern, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Random Pattern"), 10, 144,
             70, 14},
            {kIdUnselectLast, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Unselect Last"), 8, 173,
             71, 14},
            {kIdUnselectAll, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Unselect All"), 87, 173, 70,
             14},
            {kIdShowParams, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Show/Change Parameters"), 33,
             98, 94, 14},
            {kIdNoise, K::ComboDropDown, "", 69, 54, 88, 81, kNone, kNoiseItems},
            {kIdParams, K::ComboDropDown, "", 70, 75, 87, 59, kNone, kParamsItems},
            {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Noise Level"), 16, 56, 38, 8},
            {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Parameters"), 15, 74, 39, 8},
            {kIdSetPattern, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Set Pattern"), 45, 173, 69,
             14, kDisabled},
            {kNoId, K::GroupBox, "", 85, 132, 72, 32},
            {kIdNew, K::RadioButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "New"), 92, 137, 30, 10,
             kGroupStart},
            {kIdNewSameL, K::RadioButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "New (same L)"), 92, 147, 62,
             10, kDisabled},
            {kNoId, K::GroupBox, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Number of Fragments"), 8, 7, 149, 40},
            {kIdKnown, K::RadioButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "KNOWN"), 15, 21, 41, 10,
             kGroupStart},
            {kIdUnknown, K::RadioButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "UnKNOWN"), 90, 22, 50, 10},
        }};
}

}  // namespace

// A control with an id is matched by the id alone; one without is matched by caption, among the
// controls without an id. The first match wins, so those captions must differ for each control to
// be reachable. The reference points into t.Controls and is good until that list changes.
ControlTemplate& FindControl(DialogTemplate& t, int id, const std::string& text) {
    for (ControlTemplate& c : t.Controls) {
        if ((id != kNoId && c.Id == id) || (id == kNoId && c.Id == kNoId && c.Text == text)) return c;
    }
    // A layout that names a control it does not have is a typing error in this file; moving some
    // other control in its place would build a wrong panel without a word.
    std::fprintf(stderr, "dialog template %d has no control with id %d and text \"%s\"\n", t.Id, id, text.c_str());
    // Unlike an assert, this also ends a release build. PanelTemplate builds its four layouts on
    // the first call, so a wrong name stops the program whichever panel was asked for.
    std::abort();
}

namespace {

void Place(DialogTemplate& t, int id, const std::string& text, int x, int y, int w, int h) {
    ControlTemplate& c = FindControl(t, id, text);
    c.X = x;
    c.Y = y;
    c.W = w;
    c.H = h;
}

// Every control of panel 135 gets a new place here. One added to MakePanel135 would appear in this
// copy too, at its old coordinates until a Place call moves it.
DialogTemplate MakePanel134() {
    DialogTemplate t = MakePanel135();
    t.Id = 134;
    t.H = 198;
    Place(t, kIdCreate, "", 37, 110, 94, 14);
    Place(t, kIdRandomPattern, "", 15, 140, 76, 14);
    Place(t, kIdUnselectLast, "", 95, 168, 50, 14);
    Place(t, kIdUnselectAll, "", 17, 168, 50, 14);
    Place(t, kIdShowParams, "", 37, 88, 94, 14);
    Place(t, kIdNoise, "", 79, 49, 78, 104);
    Place(t, kIdParams, "", 79, 70, 78, 59);
    Place(t, kNoId, "Noise Level", 16, 51, 38, 8);
    Place(t, kNoId, "Parameters", 15, 69, 39, 8);
    // Covers x 35 to 127 in the row of the Unselect buttons (17 to 67 and 95 to 145). The overlap
    // works because ControlPanel shows either this button or those two.
    Place(t, kIdSetPattern, "", 35, 168, 92, 14);
    // The empty text finds the box round the New buttons, the one control of panel 135 with
    // neither id nor caption. The combos have no text either, but their ids keep them out of the
    // match.
    Place(t, kNoId, "", 8, 126, 149, 38);
    Place(t, kIdNew, "", 93, 132, 30, 10);
    Place(t, kIdNewSameL, "", 93, 143, 62, 10);
    Place(t, kNoId, "Number of Fragments", 8, 7, 149, 38);
    Place(t, kIdKnown, "", 32, 25, 41, 10);
    Place(t, kIdUnknown, "", 98, 25, 50, 10);
    return t;
}

// Narrower as well as lower than panel 135: the bottom row ends at 138 + 14 = 152 of 157, and no
// control passes x = 128 of 133.
DialogTemplate MakePanel132() {
    DialogTemplate t = MakePanel135();
    t.Id = 132;
    t.W = 133;
    t.H = 157;
    Place(t, kIdCreate, "", 19, 91, 95, 14);
    Place(t, kIdRandomPattern, "", 6, 112, 57, 14);
    Place(t, kIdUnselectLast, "", 78, 138, 50, 14);
    Place(t, kIdUnselectAll, "", 5, 138, 50, 14);
    Place(t, kIdShowParams, "", 18, 72, 94, 14);
    Place(t, kIdNoise, "", 50, 33, 78, 80);
    Place(t, kIdParams, "", 50, 54, 78, 59);
    Place(t, kNoId, "Noise Level", 3, 35, 38, 8);
    Place(t, kNoId, "Parameters", 3, 54, 39, 8);
    Place(t, kIdSetPattern, "", 34, 138, 69, 14);
    Place(t, kNoId, "", 64, 104, 64, 30);
    Place(t, kIdNew, "", 67, 109, 30, 10);
    // Four units narrower than in panel 135: 67 + 58 = 125 stays inside the frame, whose right
    // edge is 64 + 64 = 128, where a width of 62 would reach 129.
    Place(t, kIdNewSameL, "", 67, 119, 58, 10);
    Place(t, kNoId, "Number of Fragments", 3, 2, 125, 25);
    Place(t, kIdKnown, "", 14, 14, 41, 10);
    Place(t, kIdUnknown, "", 69, 14, 50, 10);
    return t;
}

// Shares no control list with panel 135, so a change made there has to be repeated here. The noise
// label is split into "Noise " and "Level", and the box round the New buttons has an id, so a
// search by empty caption would not find it.
DialogTemplate MakePanel130() {
    // The smallest layout's first group box is grown by 5 units so its radio buttons sit below its
    // title instead of on its frame, and everything under it is moved down by as much. The lower
    // group is a unit wider on each side so "New(same L)" keeps its whole text inside the frame, and
    // its second radio is a whole button height below the first, so neither covers the other.
    DialogTemplate t{
        130,
        "",
        117,
        135,
        {
            {kIdCreate, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Create"), 16, 75, 85, 14},
            {kIdRandomPattern, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Random Pat"), 3, 98, 49,
             14},
            {kIdUnselectLast, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Unselect Last"), 58, 118,
             50, 14},
            {kIdUnselectAll, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Unslect All"), 3, 117, 49,
             14},
            {kIdShowParams, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Show/Change Params"), 16, 58,
             85, 14},
            {kIdNoise, K::ComboDropDown, "", 38, 27, 77, 80, kNone, kNoiseItems},
            {kIdParams, K::ComboDropDown, "", 38, 43, 77, 59, kNone, kParamsItems},
            {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Noise "), 3, 26, 21, 8},
            {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Level"), 3, 33, 18, 8},
            {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Params"), 3, 44, 26, 8},
            {kIdSetPattern, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Set Pattern"), 32, 118, 50,
             14, kDisabled},
            {1055, K::GroupBox, "", 52, 86, 64, 30},
            {kIdNew, K::RadioButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "New"), 55, 91, 30, 10,
             kGroupStart},
            {kIdNewSameL, K::RadioButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "New(same L)"), 55, 101, 59,
             10},
            {kNoId, K::GroupBox, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Number of fragments"), 3, 0, 112, 25},
            {kIdKnown, K::RadioButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", " KNOWN"), 12, 12, 43, 10,
             kGroupStart},
            {kIdUnknown, K::RadioButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", " UnKNOWN"), 58, 12, 52, 10},
        }};
    return t;
}

// Labels and edits are tied by position alone: a label sits 3 or 4 units below the top of its
// edit, as T_min at 73 against 69. B- belongs to kIdBMid and B to kIdBMax.
DialogTemplate MakeParams() {
    return {131,
            QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Series Parametres"),
            119,
            168,
            {
                {kIdAMid, K::Edit, "", 48, 11, 40, 14},
                {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "A+"), 20, 14, 10, 8},
                {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "B-"), 20, 33, 8, 8},
                {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "B"), 20, 54, 8, 8},
                {kIdBMid, K::Edit, "", 47, 30, 40, 14},
                {kIdBMax, K::Edit, "", 47, 50, 40, 14},
                {kIdTMin, K::Edit, "", 48, 69, 40, 14},
                {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "T_min"), 18, 73, 22, 8},
                {kIdTMax, K::Edit, "", 48, 89, 40, 14},
                {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "T_max"), 19, 92, 23, 8},
                {kIdOk, K::DefPushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Ok"), 31, 111, 50, 14},
                {kIdCancel, K::PushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Cancel"), 30, 134, 50, 14},
            }};
}

// The prompt is a read-only edit without a border instead of a label; it is empty here, and its id
// is the way to fill it in.
DialogTemplate MakeLength() {
    return {133,
            QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Number of series"),
            271,
            97,
            {
                {kIdOk, K::DefPushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "OK"), 102, 62, 50, 14},
                {kIdLength, K::Edit, "", 103, 42, 48, 14, kDigitsOnly | kCentred},
                {kIdPrompt, K::Edit, "", 17, 16, 234, 13, kReadOnly | kNoBorder | kCentred},
            }};
}

// QUORVANE_VERSION must be a string literal, since the compiler joins it to the text before it.
DialogTemplate MakeAbout() {
    return {100,
            QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "About quorvane"),
            235,
            55,
            {
                {kNoId, K::Label, "quorvane, version " QUORVANE_VERSION, 40, 10, 119, 8},
                {kNoId, K::Label, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "Copyright (C) 2026"), 40, 25, 119, 8},
                {kIdOk, K::DefPushButton, QT_TRANSLATE_NOOP("quorvane::DialogTemplates", "OK"), 178, 7, 50, 14},
            }};
}

}  // namespace

// Null for an id that is none of the four, so a caller must test the result unless it passes a
// known one. The layouts are function statics: built once, even with several threads calling, and
// the pointers stay good while the program runs.
const DialogTemplate* PanelTemplate(int id) {
    static const DialogTemplate t135 = MakePanel135();
    static const DialogTemplate t134 = MakePanel134();
    static const DialogTemplate t132 = MakePanel132();
    static const DialogTemplate t130 = MakePanel130();
    switch (id) {
        case 135:
            return &t135;
        case 134:
            return &t134;
        case 132:
            return &t132;
        case 130:
            return &t130;
        default:
            return nullptr;
    }
}

const DialogTemplate& ParamsTemplate() {
    static const DialogTemplate t = MakeParams();
    return t;
}

const DialogTemplate& LengthTemplate() {
    static const DialogTemplate t = MakeLength();
    return t;
}

const DialogTemplate& AboutTemplate() {
    static const DialogTemplate t = MakeAbout();
    return t;
}

}  // namespace quorvane
