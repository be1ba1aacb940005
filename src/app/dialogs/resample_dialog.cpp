/*
 * Passes one field to the form as a span of length 1; the form edits that local field in place, so
 * its value after OK is the rate to resample to.
 */
#include "resample_dialog.h"

#include "buffer_edits.h"
#include "field_form_dialog.h"
#include "settings_record.h"

#include <cstring>

FieldSpec resampleRateField(std::uint32_t clockHz) {
    FieldSpec field{};
    std::strcpy(field.name, "New Freq.");
    field.type = 'd';
    field.width = 0;
    field.value = clockHz;
    return field;
}

Redraw resampleWithDialog(QWidget* parent) {
    FieldSpec field = resampleRateField(theSettings.clockHz);
    CFieldForm form(parent, {&field, 1}, QStringLiteral("Resample"));
    if (form.exec() != QDialog::Accepted) return Redraw::Nothing;
    return resample(field.value);
}
