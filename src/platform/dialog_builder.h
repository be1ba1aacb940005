// Dialogs built from controls placed in dialog units, so that every dialog of the program is a
// table of rectangles rather than hand-placed pixels. Two uses: run-time forms (rows of
// FormControl records, with OK and Cancel added below) and fixed templates (a caption, a size
// and controls with ids). Texts are bytes and are shown as Latin-1, as the view draws them.
#pragma once

#include "form_layout.h"

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include <map>
#include <string>
#include <vector>

// Text bytes as the dialogs show them, and back; a character outside Latin-1 becomes "?".
QString latin1Text(const std::string& bytes);
std::string latin1Bytes(const QString& text);

// Pixels per dialog unit, from the dialog font's metrics: a horizontal unit is a quarter of the
// average character width (baseX), a vertical unit an eighth of the font height (baseY). The
// average width is that of the 52 letters "A".."Z", "a".."z" divided by 52, rounded as
// (width / 26 + 1) / 2, so layouts keep their proportions with whatever font the desktop has.
struct DialogUnits {
    int baseX; // average character width in pixels
    int baseY; // font height in pixels

    // Each edge is scaled on its own and rounded to the nearest pixel.
    int x(int units) const;
    int y(int units) const;
    QRect rect(const DialogRect& r) const;
    QSize size(int width, int height) const;
};

// The average character width from the width of the 52 letters "A".."Z", "a".."z":
// (width / 26 + 1) / 2, i.e. width / 52 rounded half up.
int averageCharWidth(int alphabetWidth);

// The font every dialog uses. The layouts were drawn for an 8-point sans serif that Linux does not
// have; the desktop's UI font at 8 points stands in for it.
QFont dialogFont();
DialogUnits dialogUnits(const QFont& font);

// Run-time forms.
inline constexpr int kFormMargin = 5;
inline constexpr int kFormMinWidth = 140;
inline constexpr int kFormButtonWidth = 55;
inline constexpr int kFormButtonHeight = 14;
inline constexpr int kFormButtonPitch = 65; // from the left of "OK" to the left of "Cancel"
// A drop-down's rectangle includes its opened list; closed, it is as tall as an edit field.
inline constexpr int kClosedDropDownHeight = 12;

// Where the kit puts a form's parts, in dialog units.
struct FormGeometry {
    int width;
    int height;
    DialogRect ok;
    DialogRect cancel;
};

// The dialog holds every control (a drop-down by its closed height) with a margin of 5 units on
// the right and below, at least 140 units wide; "OK" and "Cancel" stand centred 5 units below
// the lowest control.
FormGeometry formGeometry(const std::vector<FormRow>& rows);

// A modal form over rows of controls. On OK the user's input (edit texts, ticks, chosen
// entries) is written back into rows() before the dialog closes.
class FormDialog : public QDialog {
    Q_OBJECT

public:
    FormDialog(QWidget* parent, const QString& caption, std::vector<FormRow> rows);

    const std::vector<FormRow>& rows() const { return rows_; }

    void accept() override;

protected:
    // Copies the widgets' state into rows().
    void readBack();

private:
    std::vector<FormRow> rows_;
    std::vector<std::vector<QWidget*>> widgets_; // one per control, in row order
};

// Runs a form modally; true on OK, when rows holds the input.
bool runForm(QWidget* parent, const QString& caption, std::vector<FormRow>& rows);

// Fixed templates.
enum class TemplateKind {
    Label,
    Edit,         // maxLength characters at most, 0 for no limit
    ReadOnlyEdit, // shows a value, cannot be typed into
    CheckBox,     // automatic two-state box with its text on the right
    ListBox,      // unsorted, single selection
    Button,       // id 1 closes with OK, id 2 with Cancel; others are the dialog's
    // The rectangle of a drop-down includes its opened list; the dialog adds the entries.
    DropDownList,  // a list without an edit field
    DropDownBox,   // a list with an edit field the user may type into
    LeftCheckBox,  // automatic two-state box with its text on the left
    MultiLineEdit, // Enter inserts a line break; scrolls to follow the caret
    Icon,          // the program's icon; reports clicks through QToolButton::clicked
    RadioButton,   // a round box of its own, in no group: the dialog sets and clears it
    SunkenPanel,   // a QLabel with a sunken edge: shows an image or hosts a painted child
};

inline constexpr int kNoControlId = -1; // labels that nothing refers to
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

struct TemplateControl {
    int id;
    TemplateKind kind;
    DialogRect rect;
    const char* text = "";
    unsigned maxLength = 0;
    bool enabled = true;
    bool isDefault = false; // the button that Enter presses
};

struct DialogTemplate {
    const char* caption;
    int width;  // client area, dialog units
    int height; // client area, dialog units
    std::vector<TemplateControl> controls;
};

// The widgets of a template by control id; each also carries its id as object name.
class DialogControls {
public:
    template <class Widget> Widget* get(int id) const {
        auto it = widgets_.find(id);
        return it == widgets_.end() ? nullptr : qobject_cast<Widget*>(it->second);
    }
    void add(int id, QWidget* widget) { widgets_[id] = widget; }

private:
    std::map<int, QWidget*> widgets_;
};

// Gives the dialog the dialog font, the caption, the fixed size and the controls.
DialogControls buildTemplate(QDialog& dialog, const DialogTemplate& layout);
