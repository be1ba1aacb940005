/*
 * Decodes a chip's size description, such as "64Kx16", into a size and a data width. The number
 * before the letters gives the size, a k multiplies it by 1024, and an x introduces the width,
 * which is 8 if none is given.
 */
#include "chip_size.h"

#include <cstdint>

namespace {
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

std::uint32_t leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t limit = std::int64_t{INT32_MAX} + 1;
    // Digits stop being added once the limit is reached, so the 64-bit value cannot overflow.
    // Larger numbers end at INT32_MAX, or at INT32_MIN with a minus sign.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < limit) value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;
    std::int64_t signedValue = negative ? -value : (value == limit ? INT32_MAX : value);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(signedValue));
}

// "64Kx16" reads 64, stops at the k, becomes 65536 and takes 16 as the width; "128" stays 128 with
// width 8. The x counts only directly after the k, or where no k came first.
std::optional<ChipSize> decodeChipSize(std::string_view description) {
    if (description.ends_with(')') && description.find('(') == std::string_view::npos)
        return std::nullopt;
    ChipSize result{leadingNumber(description), 8};
    std::size_t at = 0;
    while (at < description.size()) {
        char c = lower(description[at]);
        if (c == 'x' || c == 'k' || c == ',') break;
        ++at;
    }
    if (at < description.size() && lower(description[at]) == 'k') {
        result.size *= 1024u;
        ++at;
    }
    if (at < description.size() && lower(description[at]) == 'x')
        result.width = leadingNumber(description.substr(at + 1));
    return result;
}
