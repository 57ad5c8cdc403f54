#pragma once

#include <QFont>
#include <QRect>
#include <map>

#include "ui/dialog_templates.h"

class QWidget;

namespace quorvane {

/** Dialog-unit bases of a font: x from the average width of A-Z a-z, y from the font height. */
struct DialogUnits {
    int BaseX = 1;
    int BaseY = 1;

    static DialogUnits Of(const QFont& font);
    int ToPixelsX(int x) const { return (x * BaseX + 2) / 4; }
    int ToPixelsY(int y) const { return (y * BaseY + 4) / 8; }
    QRect ToPixels(int x, int y, int w, int h) const {
        return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(w), ToPixelsY(h));
    }
};

/** The font every dialog is laid out in, standing in for an 8-point shell dialog font. */
QFont DialogFont();

/**
 * The controls of one built dialog, addressed by id, with the toolkit-like operations the panels
 * and dialogs use. Missing ids are ignored, so a layout without a control simply has nothing there.
 */
class ControlMap {
public:
    void Add(int id, QWidget* widget) { controls_[id] = widget; }
    QWidget* Get(int id) const;

    void Enable(int id, bool enabled) const;
    void Show(int id, bool shown) const;
    bool IsChecked(int id) const;
    /** Checks `checkedId` among the radio buttons firstId..lastId and clears the others. */
    void CheckRadioButton(int firstId, int lastId, int checkedId) const;
    QString Text(int id) const;
    void SetText(int id, const QString& text) const;

private:
    std::map<int, QWidget*> controls_;
};

/**
 * Creates the controls of `dialogTemplate` as children of `parent` at their converted pixel places,
 * in template order (which is the tab order), and sizes `parent` to the template. Radio buttons are
 * grouped from each group start to the next. Returns the id map.
 */
ControlMap BuildDialog(QWidget* parent, const DialogTemplate& dialogTemplate);

/** A template's text (a caption, a label, a button's) in the chosen language; the template keeps its own. */
QString TemplateText(const std::string& text);

}  // namespace quorvane
