/*
 * Passes a box's text as Latin-1 bytes to the signal number parser, so all boxes read here accept
 * the same form of number.
 */
#include "unsigned_box.h"

#include "dialog_builder.h"
#include "report_box.h"
#include "waveform_generators.h"

#include <QLineEdit>

std::optional<std::uint32_t> readUnsignedBox(QLineEdit& box) {
    const std::optional<std::uint32_t> value = parseSignalNumber(latin1Bytes(box.text()));
    if (!value) {
        ReportBox(box::Ok, "%s", kPositiveIntegerPrompt);
        box.setFocus();
        box.selectAll();
    }
    return value;
}
