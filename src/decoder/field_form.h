// The run-time field form as data: one row per field with its label and its editor, and the
// write-back of the edited values on OK. Used for small ad-hoc dialogs (resampling, state
// search, the log search, chip registers).
#pragma once

#include "field_spec.h"
#include "form_layout.h"

#include <span>
#include <string>
#include <vector>

inline constexpr std::size_t kMaxFormFields = 32;

// What a row shows, after the width and choice rules have been applied to it.
struct FieldRowSource {
    std::string name;
    FieldKind kind;
    unsigned width; // non-zero except where a register keeps 0
    std::uint32_t value;
    std::vector<std::string> items = {}; // C labels, L entries
    std::string text = {};               // S
    std::string letter = {};             // the type-letter static beside B, D and hex editors
};

// The controls of one row at row index r.
FormRow layoutFieldRow(int row, const FieldRowSource& source);

// The number a row's controls give on OK (not for Text rows): the boxes' bits, the chosen
// item (kNoChoice when none), or the edit text read in the kind's base.
std::uint32_t rowValue(const FormRow& row, FieldKind kind, unsigned width);

// A choice value clamped to the last of count items (kNoChoice when there are none), as the
// form does when it opens.
std::uint32_t clampChoice(std::uint32_t value, std::size_t count);

// Opens a form on up to 32 fields: sets widths of 0 to 8 and clamps choice values in the
// records, and returns the rows to show.
std::vector<FormRow> openFieldForm(std::span<FieldSpec> fields);

// OK: writes each row's value back into its field; a text field's text (cut to its width)
// and its NUL go to the field's buffer.
void storeFieldForm(std::span<FieldSpec> fields, const std::vector<FormRow>& rows);
