/*
 * Shows and edits the global register table: formatRegisterValue gives one value as text, and
 * ConfigRegistersForm turns the chosen entries into rows and writes the edited values back on
 * accept. Both settle a register's width first, so merely displaying a register can change the
 * table. Type and width are read from the table again on accept, so its definitions must stay the
 * same while a form is open.
 */
#include "config_registers.h"

#include "field_form.h"

#include <cstring>

std::array<ConfigRegister, kConfigRegisterCount> theConfigRegisters{};
std::array<std::uint32_t, kConfigRegisterCount> theConfigValues{};
std::int32_t configRegistersPresent = 0;

namespace {

FieldKind registerKind(char type) {
    FieldKind kind = fieldKind(type);
    return kind == FieldKind::Text ? FieldKind::Hex : kind;
}

// A width of 0 becomes 8 in the table except for B, D and H registers.
void settleWidth(ConfigRegister& reg) {
    if (reg.width != 0) return;
    switch (reg.type) {
    case 'B':
    case 'b':
    case 'D':
    case 'd':
    case 'H':
    case 'h':
        return;
    default:
        reg.width = 8;
    }
}

} // namespace

std::string formatRegisterValue(unsigned index) {
    if (index >= kConfigRegisterCount) return {};
    ConfigRegister& reg = theConfigRegisters[index];
    settleWidth(reg);
    return formatValueText(registerKind(reg.type), reg.width, theConfigValues[index]);
}

ConfigRegistersForm::ConfigRegistersForm(std::span<const unsigned> numbers) {
    for (unsigned k : numbers) {
        if (k == 0 || numbers_.size() == kConfigRegisterCount) break;
        // A skipped number adds neither a row nor an entry to numbers_, so index i means the same
        // register in both.
        if (k > kConfigRegisterCount) continue;
        ConfigRegister& reg = theConfigRegisters[k - 1];
        std::uint32_t& value = theConfigValues[k - 1];
        settleWidth(reg);
        FieldRowSource source{std::string(reg.name, strnlen(reg.name, sizeof reg.name)),
                              registerKind(reg.type), reg.width, value,
                              splitItems(reg.items, kMaxRegisterItems)};
        // The clamped choice goes into the table at once, even if the form is never accepted.
        if (source.kind == FieldKind::Choice)
            source.value = value = clampChoice(value, source.items.size());
        if (reg.type >= 'A' && reg.type <= 'Z') source.letter.assign(1, reg.type);
        rows_.push_back(layoutFieldRow(static_cast<int>(numbers_.size()), source));
        numbers_.push_back(k);
    }
}

void ConfigRegistersForm::accept() const {
    for (std::size_t i = 0; i < numbers_.size() && i < rows_.size(); ++i) {
        const ConfigRegister& reg = theConfigRegisters[numbers_[i] - 1];
        theConfigValues[numbers_[i] - 1] = rowValue(rows_[i], registerKind(reg.type), reg.width);
    }
}
