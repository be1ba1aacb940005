/*
 * Decides which registers the chosen chip offers for editing and carries a chip's own register
 * list into form fields and back. configurationEnabled follows the decision of
 * configurationTarget. Fields are matched to registers by position alone, so
 * storeChipRegisterFields needs them in the order chipRegisterFields gave them.
 */
#include "configuration_command.h"

#include "config_registers.h"
#include "field_form.h"
#include "settings_record.h"

#include <algorithm>
#include <cstring>

ChipEntry* chosenChip() {
    return theChips && theSettings.chipIndex < theChipCount ? &theChips[theSettings.chipIndex]
                                                            : nullptr;
}

ConfigurationTarget configurationTarget() {
    const ChipEntry* chip = chosenChip();
    if (!chip) return ConfigurationTarget::None;
    // A chip with a handler does not fall back to the global table, even when that table has
    // registers present.
    if (chip->handler)
        return chip->registers ? ConfigurationTarget::ChipRegisters : ConfigurationTarget::None;
    return configRegistersPresent ? ConfigurationTarget::GlobalRegisters
                                  : ConfigurationTarget::None;
}

bool configurationEnabled() {
    return configurationTarget() != ConfigurationTarget::None;
}

std::vector<FieldSpec> chipRegisterFields(const ChipEntry& chip) {
    std::vector<FieldSpec> fields;
    if (!chip.registers) return fields;
    for (const ChipRegister* reg = chip.registers; reg->name && fields.size() < kMaxFormFields;
         ++reg) {
        FieldSpec field{};
        field.value = reg->value;
        // Copying one character less than the name holds leaves the zero from field{} to terminate
        // a long name.
        std::strncpy(field.name, reg->name, kFieldNameSize - 1);
        field.type = reg->type;
        field.width = reg->width;
        if (reg->items) std::strncpy(field.items, reg->items, kMaxRegisterItems);
        field.text = reg->text;
        fields.push_back(field);
    }
    return fields;
}

std::string chipConfigurationCaption(const ChipEntry& chip) {
    return std::string(chip.name, strnlen(chip.name, kChipNameSize)) + " Configuration";
}

void storeChipRegisterFields(ChipEntry& chip, std::span<const FieldSpec> fields) {
    if (!chip.registers) return;
    ChipRegister* reg = chip.registers;
    for (const FieldSpec& field : fields) {
        // The null name ends the list, so surplus fields are ignored and the end entry is not
        // written.
        if (!reg->name) break;
        (reg++)->value = field.value;
    }
}

std::vector<unsigned> definedConfigRegisters() {
    std::vector<unsigned> numbers;
    for (unsigned k = 1; k <= kConfigRegisterCount; ++k)
        if (theConfigRegisters[k - 1].name[0] != '\0') numbers.push_back(k);
    return numbers;
}
