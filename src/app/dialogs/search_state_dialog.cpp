/*
 * Edits two strings through fixed character buffers: each is copied into a buffer, the form works
 * on the buffers, and the strings are assigned only after OK.
 */
#include "search_state_dialog.h"

#include "field_form_dialog.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using StateBuffer = std::array<char, kMaxStateLength + 1>;

// A text field over buffer, which starts with the previous text (cut to the field's width).
FieldSpec stateField(const char* name, const std::string& previous, StateBuffer& buffer) {
    FieldSpec field{};
    std::strcpy(field.name, name);
    field.type = 'S';
    field.width = kMaxStateLength;
    // A previous text of 20 characters is cut to 16, and the terminator goes to index 16, the last
    // of the buffer's 17.
    const std::size_t length = std::min(previous.size(), kMaxStateLength);
    std::memcpy(buffer.data(), previous.data(), length);
    buffer[length] = '\0';
    field.text = buffer.data();
    return field;
}

} // namespace

bool runSearchStateDialog(QWidget* parent, std::string& state1, std::string& state2) {
    // The fields keep pointers into these buffers, so both must outlive the form.
    StateBuffer first{};
    StateBuffer second{};
    std::array<FieldSpec, 2> fields{stateField("State1", state1, first),
                                    stateField("State2", state2, second)};
    CFieldForm form(parent, fields, QStringLiteral("Search state"));
    if (form.exec() != QDialog::Accepted) return false;
    state1 = first.data();
    state2 = second.data();
    return true;
}
