// The Configuration command: which registers it edits for the chosen chip, and whether it is
// offered at all. The window shows the form this model prepares and reports OK back.
#pragma once

#include "chip_catalogue.h"
#include "field_spec.h"

#include <span>
#include <string>
#include <vector>

enum class ConfigurationTarget {
    None,            // the command does nothing
    ChipRegisters,   // the chosen chip's own register list, in a field form
    GlobalRegisters, // theConfigRegisters, in the "Configuration Registers" dialog
};

// The chosen chip (theChips at theSettings.chipIndex), null when that is not a chip.
ChipEntry* chosenChip();

ConfigurationTarget configurationTarget();
// The command is enabled exactly when it has something to edit.
bool configurationEnabled();

// One field per entry of the chip's register list, in order, at most 32.
std::vector<FieldSpec> chipRegisterFields(const ChipEntry& chip);
// "%s Configuration" with the chip's name.
std::string chipConfigurationCaption(const ChipEntry& chip);
// OK of the chip's form: each field's value goes back into its register entry, in order.
void storeChipRegisterFields(ChipEntry& chip, std::span<const FieldSpec> fields);

// The numbers (1-based) of the defined global registers, in table order; the dialog's caption
// is "Configuration Registers".
std::vector<unsigned> definedConfigRegisters();
