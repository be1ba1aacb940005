// The size description of a catalogue chip line: "256", "2k", "2kx16", "128x16".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct ChipSize {
    std::uint32_t size;  // bytes
    std::uint32_t width; // bits
};

// Decodes a description (letters in any case). Empty when it ends in ")" without any "(".
std::optional<ChipSize> decodeChipSize(std::string_view description);

// The leading decimal number of text after optional blanks and sign, saturated to the 32-bit
// signed range and returned as its unsigned bit pattern; 0 when there is none.
std::uint32_t leadingNumber(std::string_view text);
