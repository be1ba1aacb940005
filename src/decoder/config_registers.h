// Configuration registers: named values a chip needs before it is read or written. A chip
// served by built-in code brings its own list; the others use the global register table that
// the decoding engine fills.
#pragma once

#include "form_layout.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr unsigned kConfigRegisterCount = 32;
inline constexpr std::size_t kMaxRegisterItems = 512;

// One entry of a chip's register list; the list ends at the first null name.
struct ChipRegister {
    const char* name; // at most 24 characters
    char type;        // a field type letter
    std::uint32_t value;
    std::uint32_t unused[2];
    std::uint8_t width;
    const char* items; // null or at most 512 characters used
    char* text;        // S: the chip's text buffer (a pointer does not fit the value)
};

struct ConfigRegister {
    char name[20]; // empty: not defined
    char type;
    std::uint8_t width;
    char items[514];
};

extern std::array<ConfigRegister, kConfigRegisterCount> theConfigRegisters;
extern std::array<std::uint32_t, kConfigRegisterCount> theConfigValues;
extern std::int32_t configRegistersPresent;

// The value text of global register index (0-based), by the field rules except that a width
// of 0 becomes 8 in the table only for types other than B, D and H, and S shows hexadecimal.
std::string formatRegisterValue(unsigned index);

// The "Configuration Registers" dialog on a list of register numbers (1-based, ended by 0 or
// by the 32nd number): one field row per register. Opening applies the width and choice rules
// to the table; the type-letter static shows only upper-case letters.
class ConfigRegistersForm {
public:
    explicit ConfigRegistersForm(std::span<const unsigned> numbers);

    const std::vector<FormRow>& rows() const { return rows_; }
    std::vector<FormRow>& rows() { return rows_; }

    // OK: the rows' values go to theConfigValues.
    void accept() const;

private:
    std::vector<unsigned> numbers_;
    std::vector<FormRow> rows_;
};
