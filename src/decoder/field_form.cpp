/*
 * Turns an array of typed field records into rows of dialog controls and reads the edited controls
 * back into the same records. Opening corrects the width and choice in each record, copies what
 * the row needs into a row source, and lets the field's kind pick the controls. Storing pairs row
 * i with record i, so both steps need the same fields in the same order, with types and widths
 * unchanged between them. Apart from those corrections, the records keep their contents until the
 * store step.
 */
#include "field_form.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DialogRect kLabel{10, 8, 60, 19};
constexpr DialogRect kEdit{70, 6, 140, 18};
constexpr DialogRect kLetter{145, 8, 156, 19};
constexpr DialogRect kList{70, 6, 153, 55};
constexpr int kBoxLeft = 70;
constexpr int kBoxSize = 12;
constexpr int kTextTop = 6;
constexpr int kTextBottom = 18;

// A field of more than 32 bits is cut to its 32 low bits.
void addBits(FormRow& row, int r, const FieldRowSource& source) {
    // The highest bit comes first: width 8 and value 0x81 check the first box (bit 7) and the last
    // (bit 0). rowValue relies on this order.
    const unsigned boxes = std::min(source.width, kMaxBitBoxes);
    int x = kBoxLeft;
    for (unsigned j = 0; j < boxes; ++j) {
        if (j < source.items.size()) {
            // The caption's room grows with its length: "ACK" takes 4 * 3 + 8 = 20 units, which
            // moves the first box from x = 70 to 90. Boxes without an item follow each other
            // directly.
            const int span = 4 * static_cast<int>(source.items[j].size()) + 8;
            row.controls.push_back(
                {ControlKind::Label, rowRect({x, 8, x + span, 18}, r), source.items[j]});
            x += span;
        }
        FormControl box{ControlKind::CheckBox, rowRect({x, 6, x + kBoxSize, 18}, r)};
        box.checked = ((source.value >> (boxes - 1 - j)) & 1u) != 0;
        row.controls.push_back(std::move(box));
        x += kBoxSize;
    }
}

void addText(FormRow& row, int r, const FieldRowSource& source) {
    const int left = source.name.empty() ? 5 : 70;
    // A named field of width 20 ends at 70 + 7 * 20 + 3 = 213. The edit stops growing at 64
    // characters, while maxLength still admits the full width.
    const int right =
        source.width > 8 ? left + 7 * static_cast<int>(std::min(source.width, 64u)) + 3 : 140;
    FormControl edit{ControlKind::TextEdit, rowRect({left, kTextTop, right, kTextBottom}, r),
                     source.text};
    edit.maxLength = source.width;
    row.controls.push_back(std::move(edit));
}

} // namespace

FormRow layoutFieldRow(int r, const FieldRowSource& source) {
    FormRow row;
    row.controls.push_back({ControlKind::Label, rowRect(kLabel, r), source.name});
    switch (source.kind) {
    case FieldKind::Bits:
        addBits(row, r, source);
        break;
    case FieldKind::Choice: {
        FormControl list{ControlKind::DropDown, rowRect(kList, r)};
        list.items = source.items;
        // A value past the last item leaves selected at -1, which rowValue gives back as
        // kNoChoice.
        if (source.value < source.items.size()) list.selected = static_cast<int>(source.value);
        row.controls.push_back(std::move(list));
        break;
    }
    case FieldKind::Text:
        addText(row, r, source);
        break;
    default: {
        // Hexadecimal text needs letters, which a digits-only edit would refuse, so it gets a
        // PlainEdit.
        const bool number = source.kind == FieldKind::Binary || source.kind == FieldKind::Decimal;
        row.controls.push_back({number ? ControlKind::NumberEdit : ControlKind::PlainEdit,
                                rowRect(kEdit, r),
                                formatValueText(source.kind, source.width, source.value)});
        row.controls.push_back({ControlKind::Label, rowRect(kLetter, r), source.letter});
        break;
    }
    }
    return row;
}

std::uint32_t rowValue(const FormRow& row, FieldKind kind, unsigned width) {
    if (kind == FieldKind::Bits) {
        const unsigned boxes = std::min(width, kMaxBitBoxes);
        std::uint32_t value = 0;
        unsigned j = 0;
        for (const FormControl& control : row.controls) {
            if (control.kind != ControlKind::CheckBox) continue;
            // Undoes the bit order of addBits. The test on j keeps the shift count from wrapping
            // below zero if the row has more boxes than the width allows.
            if (control.checked && j < boxes) value |= 1u << (boxes - 1 - j);
            ++j;
        }
        return value;
    }
    if (kind == FieldKind::Choice) {
        const FormControl* list = findControl(row, ControlKind::DropDown);
        return list && list->selected >= 0 ? static_cast<std::uint32_t>(list->selected) : kNoChoice;
    }
    // layoutFieldRow gives a row one of these two edits, so whichever is found holds the number.
    const FormControl* edit = findControl(row, ControlKind::NumberEdit);
    if (!edit) edit = findControl(row, ControlKind::PlainEdit);
    return edit ? parseFieldValue(edit->text, fieldBase(kind)) : 0;
}

std::uint32_t clampChoice(std::uint32_t value, std::size_t count) {
    const std::uint32_t items = static_cast<std::uint32_t>(count);
    // With 3 items, 5 becomes 2. With none, items - 1 wraps to kNoChoice. An incoming kNoChoice
    // wraps to 0 in the sum and passes through unchanged, so "nothing chosen" survives reopening
    // the form.
    return value + 1 > items ? items - 1 : value;
}

std::vector<FormRow> openFieldForm(std::span<FieldSpec> fields) {
    std::vector<FormRow> rows;
    const std::size_t n = std::min(fields.size(), kMaxFormFields);
    for (std::size_t i = 0; i < n; ++i) {
        FieldSpec& field = fields[i];
        if (field.width == 0) field.width = 8;
        // The name is cut at 24 characters and needs no NUL within them.
        FieldRowSource source{std::string(field.name, strnlen(field.name, kFieldNameSize - 1)),
                              fieldKind(field.type), field.width, field.value,
                              splitItems(field.items, kFieldItemsSize - 1)};
        if (source.kind == FieldKind::Choice)
            source.value = field.value = clampChoice(field.value, source.items.size());
        if (source.kind == FieldKind::Text && field.text)
            source.text.assign(field.text, strnlen(field.text, field.width));
        // Read as unsigned so that bytes above 127 fail the test below instead of passing as
        // negative numbers. 'D' (68) is shown, 'd' (100) leaves the label empty.
        const unsigned char letter = static_cast<unsigned char>(field.type);
        if (letter != 0 && letter < 91) source.letter.assign(1, field.type);
        rows.push_back(layoutFieldRow(static_cast<int>(i), source));
    }
    return rows;
}

void storeFieldForm(std::span<FieldSpec> fields, const std::vector<FormRow>& rows) {
    const std::size_t n = std::min(fields.size(), rows.size());
    for (std::size_t i = 0; i < n; ++i) {
        FieldSpec& field = fields[i];
        const FieldKind kind = fieldKind(field.type);
        if (kind != FieldKind::Text) {
            field.value = rowValue(rows[i], kind, field.width);
            continue;
        }
        const FormControl* edit = findControl(rows[i], ControlKind::TextEdit);
        if (!field.text || !edit) continue;
        // The length is at most width, so the NUL lands at index width at the latest, the last
        // byte of a buffer of width + 1.
        const std::size_t length = std::min<std::size_t>(edit->text.size(), field.width);
        std::memcpy(field.text, edit->text.data(), length);
        field.text[length] = '\0';
    }
}
