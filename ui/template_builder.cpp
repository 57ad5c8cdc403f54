/*
 * Turns a dialog template into live child widgets of a parent and hands back a map for reaching
 * them by id. BuildDialog takes the pixel size of a dialog unit from the font, then walks the
 * template once: MakeControl creates each widget, and the loop places it, links it into the tab
 * order and records its id. The radio group in progress and the last focusable widget are carried
 * from one control to the next, so template order matters. The map holds plain pointers to widgets
 * owned by the parent, so it must not be used after the parent is gone.
 */
#include "ui/template_builder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace quorvane {

// The 52 letters' total width becomes a rounded average in integer steps: a width of 338 gives 338
// / 26 = 13, then (13 + 1) / 2 = 7, where the true average is 6.5. The lower bound of 1 keeps
// controls from collapsing to nothing if a font reports no size.
DialogUnits DialogUnits::Of(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits units;
    units.BaseX = std::max(1, (letters / 26 + 1) / 2);
    units.BaseY = std::max(1, metrics.height());
    return units;
}

QFont DialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

QWidget* ControlMap::Get(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void ControlMap::Enable(int id, bool enabled) const {
    if (QWidget* w = Get(id)) w->setEnabled(enabled);
}

void ControlMap::Show(int id, bool shown) const {
    if (QWidget* w = Get(id)) w->setVisible(shown);
}

bool ControlMap::IsChecked(int id) const {
    const auto* button = qobject_cast<QAbstractButton*>(Get(id));
    return button != nullptr && button->isChecked();
}

// The ends may come in either order, and ids in the range that are missing or not buttons are
// skipped. A `checkedId` outside the range matches nothing, so every button found in the range
// ends up cleared.
void ControlMap::CheckRadioButton(int firstId, int lastId, int checkedId) const {
    const int lo = std::min(firstId, lastId);
    const int hi = std::max(firstId, lastId);
    for (int id = lo; id <= hi; ++id) {
        auto* button = qobject_cast<QAbstractButton*>(Get(id));
        if (button == nullptr) continue;
        // An exclusive group refuses to clear its checked button; lift that while setting the states.
        QButtonGroup* group = button->group();
        const bool exclusive = group != nullptr && group->exclusive();
        if (exclusive) group->setExclusive(false);
        button->setChecked(id == checkedId);
        if (exclusive) group->setExclusive(true);
    }
}

// The widget's class decides what counts as its text. A group box is none of the four classes, so
// its title reads as empty here and SetText leaves it alone.
QString ControlMap::Text(int id) const {
    QWidget* w = Get(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    return {};
}

void ControlMap::SetText(int id, const QString& text) const {
    QWidget* w = Get(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Changes the edit box only; the list keeps its items and the text need not be one of
        // them.
        combo->setEditText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    }
}

// The lookup uses the translator installed at the time of the call. A control built with the
// result keeps that wording, so after a change of language its text has to be set again.
QString TemplateText(const std::string& text) {
    if (text.empty()) return {};
    return QCoreApplication::translate("quorvane::DialogTemplates", text.c_str());
}

namespace {

// `group` is the caller's running radio group: it is replaced at a group start and otherwise
// passed on unchanged, even across other kinds of control. A kind with no case yields an empty
// label, so the caller gets a widget to place in any event.
QWidget* MakeControl(QWidget* parent, const ControlTemplate& c, QButtonGroup*& group) {
    const QString text = TemplateText(c.Text);
    switch (c.Kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(text, parent);
            // In a dialog, push buttons are auto-default unless told otherwise, and Enter would
            // press whichever has the focus. Turning that off leaves the role to the template's
            // DefPushButton.
            button->setAutoDefault(false);
            button->setDefault(c.Kind == ControlKind::DefPushButton);
            return button;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(parent);
            if (c.Flags & kDigitsOnly) {
                // The pattern also accepts an empty field and sets no length limit, so code
                // reading the number must handle both. The edit is the validator's parent and
                // deletes it.
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            }
            if (c.Flags & kCentred) edit->setAlignment(Qt::AlignCenter);
            if (c.Flags & kReadOnly) edit->setReadOnly(true);
            if (c.Flags & kNoBorder) edit->setFrame(false);
            return edit;
        }
        case ControlKind::ComboDropDown: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            // Enter in the box must neither add an item nor reach a default button.
            combo->setInsertPolicy(QComboBox::NoInsert);
            // Items are added as written, without TemplateText. The first one added becomes the
            // current item, so the box starts out showing it.
            for (const std::string& item : c.Items) combo->addItem(QString::fromStdString(item));
            return combo;
        }
        case ControlKind::Label:
            return new QLabel(text, parent);
        case ControlKind::GroupBox:
            return new QGroupBox(text, parent);
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(text, parent);
            // The null test covers a template whose first radio button lacks the group-start flag.
            if ((c.Flags & kGroupStart) || group == nullptr) {
                group = new QButtonGroup(parent);
            }
            group->addButton(radio, c.Id);
            return radio;
        }
    }
    return new QLabel(parent);
}

}  // namespace

ControlMap BuildDialog(QWidget* parent, const DialogTemplate& dialogTemplate) {
    const QFont font = DialogFont();
    // Set before any child exists, so the children inherit the font that the units are measured
    // from; the combo box's size hint below depends on it too.
    parent->setFont(font);
    const DialogUnits units = DialogUnits::Of(font);
    ControlMap map;
    QButtonGroup* group = nullptr;
    QWidget* previous = nullptr;
    for (const ControlTemplate& c : dialogTemplate.Controls) {
        QWidget* w = MakeControl(parent, c, group);
        // With bases 6 and 13, a template place of 7, 7, 50, 14 becomes x (42 + 2) / 4 = 11, y (91
        // + 4) / 8 = 11, width 302 / 4 = 75 and height 186 / 8 = 23.
        QRect r = units.ToPixels(c.X, c.Y, c.W, c.H);
        // A drop-down's template height includes its list; the closed box takes its natural height.
        if (c.Kind == ControlKind::ComboDropDown) r.setHeight(w->sizeHint().height());
        w->setGeometry(r);
        w->setEnabled(!(c.Flags & kDisabled));
        // The controls inside a frame are its siblings, not its children. Without this a group box
        // created after them would cover them and take their mouse clicks.
        if (c.Kind == ControlKind::GroupBox) w->lower();
        // Widgets that take no focus, such as labels, are left out of the chain: `previous` stays
        // at the last focusable one, so the next link skips over them.
        if (previous != nullptr && w->focusPolicy() != Qt::NoFocus) QWidget::setTabOrder(previous, w);
        if (w->focusPolicy() != Qt::NoFocus) previous = w;
        // A control without an id still belongs to the parent but cannot be reached through the
        // map. If an id occurs twice, the later control replaces the earlier one in the map.
        if (c.Id != kNoId) map.Add(c.Id, w);
    }
    parent->resize(units.ToPixelsX(dialogTemplate.W), units.ToPixelsY(dialogTemplate.H));
    return map;
}

}  // namespace quorvane
