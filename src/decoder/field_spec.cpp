/*
 * Maps type letters to field kinds and converts values between numbers and text. The kind decides
 * both directions: formatValueText writes in the base that fieldBase names for reading back with
 * parseFieldValue.
 */
#include "field_spec.h"

#include "copy_field.h"
#include "path_text.h"

#include <cstdio>
#include <cstring>

FieldKind fieldKind(char type) {
    switch (type) {
    case 'B':
    case 'b':
        return FieldKind::Binary;
    case 'D':
    case 'd':
        return FieldKind::Decimal;
    case 'C':
    case 'c':
        return FieldKind::Bits;
    case 'L':
    case 'l':
        return FieldKind::Choice;
    case 'S':
    case 's':
        return FieldKind::Text;
    default:
        return FieldKind::Hex;
    }
}

std::string formatValueText(FieldKind kind, unsigned width, std::uint32_t value) {
    if (kind == FieldKind::Binary) return binaryText(value, width);
    if (kind == FieldKind::Decimal) return std::to_string(value);
    char text[80];
    // The digit count is a minimum: width 12 shows 5 as "005", but a value with more digits is
    // printed whole. A record's width of at most 255 asks for 64 digits, which fits the buffer.
    std::snprintf(text, sizeof text, "%0*X", int((width + 3) / 4), value);
    return text;
}

std::string formatFieldValue(FieldSpec& field) {
    if (field.width == 0) field.width = 8;
    return formatValueText(fieldKind(field.type), field.width, field.value);
}

std::uint32_t parseFieldValue(std::string_view text, int base) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (base == 16 && i + 1 < text.size() && text[i] == '0' && (text[i + 1] | 0x20) == 'x') i += 2;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        // A character that is no digit or letter gets the value base, so the test below ends the
        // number there, just as it does for a digit too high for the base: "12G" in base 16 gives
        // 0x12.
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 10
                    : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                                           : base;
        if (digit >= base) break;
        value = value * unsigned(base) + unsigned(digit);
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            // Holding the value at the 32-bit limit keeps the next multiplication within 64 bits
            // however long the text is. The flag makes the result stick, and a minus sign no
            // longer matters.
            value = 0xFFFFFFFFu;
        }
    }
    if (overflow) return 0xFFFFFFFFu;
    std::uint32_t result = static_cast<std::uint32_t>(value);
    return negative ? 0u - result : result;
}

int fieldBase(FieldKind kind) {
    return kind == FieldKind::Binary ? 2 : kind == FieldKind::Decimal ? 10 : 16;
}

std::vector<std::string> splitItems(const char* items, std::size_t maxLength) {
    std::vector<std::string> result;
    if (!items) return result;
    std::string text(items, strnlen(items, maxLength));
    char item[kMaxItemLength + 1];
    // next points into text, so text must stay alive and unchanged during the loop.
    for (const char* next = text.c_str(); next && *next;) {
        next = CopyField(item, next, sizeof item);
        result.emplace_back(item);
    }
    return result;
}
