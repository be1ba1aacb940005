// A run-time dialog as data: rows of controls placed in dialog units, with their initial
// values. A window turns each control into a widget, writes the user's input back into the
// same records on OK, and hands them to the model that built them. The kit that shows them
// adds OK and Cancel below and sizes the dialog.
#pragma once

#include <string>
#include <vector>

struct DialogRect {
    int left;
    int top;
    int right;
    int bottom;
    bool operator==(const DialogRect&) const = default;
};

enum class ControlKind {
    Label,      // static text
    NumberEdit, // digits only, automatic horizontal scroll, sunken edge
    PlainEdit,  // any text, no automatic scroll, sunken edge
    TextEdit,   // any text up to maxLength characters, automatic horizontal scroll, sunken edge
    CheckBox,   // automatic two-state box, tab stop, starts a group
    DropDown,   // drop-down list with vertical scroll bar, tab stop, starts a group; the
                // rectangle's height includes the opened list
};

struct FormControl {
    ControlKind kind;
    DialogRect rect;
    std::string text = {};               // Label, the edits
    std::vector<std::string> items = {}; // DropDown
    int selected = -1;                   // DropDown: -1 none
    bool checked = false;                // CheckBox
    unsigned maxLength = 0;              // TextEdit
};

struct FormRow {
    std::vector<FormControl> controls;
};

// Rows are this many dialog units apart.
inline constexpr int kFormRowPitch = 20;

// The rectangle moved down to row r.
constexpr DialogRect rowRect(DialogRect rect, int row) {
    return {rect.left, rect.top + kFormRowPitch * row, rect.right,
            rect.bottom + kFormRowPitch * row};
}

// The first control of the kind in a row, null when it has none.
const FormControl* findControl(const FormRow& row, ControlKind kind);
