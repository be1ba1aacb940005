// One typed field of a run-time form, and the rules that turn its value into text and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kFieldNameSize = 25;
inline constexpr std::size_t kFieldItemsSize = 513;
inline constexpr std::size_t kMaxItemLength = 255;
inline constexpr unsigned kMaxBitBoxes = 32;
inline constexpr std::uint32_t kNoChoice = 0xFFFFFFFF;

struct FieldSpec {
    std::uint32_t value;
    char name[kFieldNameSize];   // row label, may be empty
    char type;                   // type letter, see FieldKind
    std::uint8_t width;          // bits, or most characters for a text; 0 becomes 8
    char items[kFieldItemsSize]; // comma-separated item texts for C and L
    // S: the caller's writable buffer of at least width + 1 bytes. A pointer does not fit
    // the 32-bit value, so the text has a member of its own.
    char* text;
};

enum class FieldKind {
    Binary,  // B
    Decimal, // D
    Hex,     // H and every other letter
    Bits,    // C: one check box per bit, the first box the highest bit
    Choice,  // L: the index of the chosen item
    Text,    // S
};

// The kind of a type letter, letters in any case.
FieldKind fieldKind(char type);

// The value as the form shows it: width binary digits, unsigned decimal, or upper-case
// hexadecimal of (width + 3) / 4 digits at least.
std::string formatValueText(FieldKind kind, unsigned width, std::uint32_t value);

// The value text of a field; a width of 0 is first set to 8 in the record.
std::string formatFieldValue(FieldSpec& field);

// Reads an unsigned number in base 2, 10 or 16 after leading blanks, an optional sign and, in
// base 16, an optional "0x"; stops at the first non-digit. No number gives 0, one too large
// gives 0xFFFFFFFF; a minus sign negates modulo 2^32.
std::uint32_t parseFieldValue(std::string_view text, int base);

// The base a kind's text is read in (2, 10 or 16).
int fieldBase(FieldKind kind);

// Splits the first maxLength characters of a comma-separated item text into items of at most
// 255 characters; a trailing comma adds no empty item, an empty text gives none.
std::vector<std::string> splitItems(const char* items, std::size_t maxLength);
