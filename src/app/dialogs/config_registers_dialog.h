// The "Configuration Registers" dialog over the global register table, and the Configuration
// command that edits either that table or the chosen chip's own register list.
#pragma once

#include "config_registers.h"
#include "dialog_builder.h"

#include <span>

class CConfigRegistersDialog : public FormDialog {
    Q_OBJECT

public:
    // numbers: 1-based register numbers, ended by 0 or by the 32nd. Building the dialog
    // already settles widths and clamps choice values in the table.
    CConfigRegistersDialog(QWidget* parent, std::span<const unsigned> numbers,
                           const QString& caption);

    // The edited values go to theConfigValues.
    void accept() override;

private:
    CConfigRegistersDialog(QWidget* parent, ConfigRegistersForm form, const QString& caption);

    ConfigRegistersForm form_;
};

// The Configuration command: the chosen chip's registers in a field form captioned
// "<chip> Configuration" for a chip with its own list, otherwise the defined global registers
// in "Configuration Registers"; nothing when there is nothing to edit. True on OK.
bool runConfiguration(QWidget* parent);
