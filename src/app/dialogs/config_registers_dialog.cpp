/*
 * Edits register values in generated forms and picks the form that suits the current target. A
 * chip with its own registers gets a plain field form whose results are stored here; the global
 * registers get CConfigRegistersDialog, which stores them itself in accept.
 */
#include "config_registers_dialog.h"

#include "configuration_command.h"
#include "field_form_dialog.h"

CConfigRegistersDialog::CConfigRegistersDialog(QWidget* parent, std::span<const unsigned> numbers,
                                               const QString& caption)
    : CConfigRegistersDialog(parent, ConfigRegistersForm(numbers), caption) {}

// The base class is initialised before form_, so the rows are read from the parameter before it is
// moved away.
CConfigRegistersDialog::CConfigRegistersDialog(QWidget* parent, ConfigRegistersForm form,
                                               const QString& caption)
    : FormDialog(parent, caption, form.rows()), form_(std::move(form)) {}

void CConfigRegistersDialog::accept() {
    readBack();
    // The edited rows must reach form_ before its accept, which would otherwise work on the old
    // ones.
    form_.rows() = rows();
    form_.accept();
    QDialog::accept();
}

bool runConfiguration(QWidget* parent) {
    switch (configurationTarget()) {
    case ConfigurationTarget::None:
        return false;
    case ConfigurationTarget::ChipRegisters: {
        // Dereferenced unchecked: the ChipRegisters target has to imply a chosen chip.
        ChipEntry& chip = *chosenChip();
        std::vector<FieldSpec> fields = chipRegisterFields(chip);
        CFieldForm form(parent, fields, latin1Text(chipConfigurationCaption(chip)));
        if (form.exec() != QDialog::Accepted) return false;
        storeChipRegisterFields(chip, fields);
        return true;
    }
    case ConfigurationTarget::GlobalRegisters: {
        const std::vector<unsigned> numbers = definedConfigRegisters();
        CConfigRegistersDialog dialog(parent, numbers, QStringLiteral("Configuration Registers"));
        return dialog.exec() == QDialog::Accepted;
    }
    }
    return false;
}
