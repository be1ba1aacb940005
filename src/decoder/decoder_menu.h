// The decoder's own commands on the "Options" menu: sixteen entries the decoding engine may
// declare, shown as commands 33000 to 33015.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr unsigned kDecoderMenuCount = 16;
inline constexpr unsigned kDecoderMenuFirstId = 33000;
inline constexpr std::size_t kDecoderMenuTextSize = 21;

struct DecoderMenuEntry {
    const char* text; // at most 20 characters; "---" is a separator
    std::int32_t present;
};

// Entry i's text points at buffer i of theDecoderMenuTexts.
extern std::array<DecoderMenuEntry, kDecoderMenuCount> theDecoderMenu;
extern char theDecoderMenuTexts[kDecoderMenuCount][kDecoderMenuTextSize];

struct DecoderMenuItem {
    unsigned id; // kDecoderMenuFirstId + entry index
    bool separator;
    std::string text;
    bool operator==(const DecoderMenuItem&) const = default;
};

// What the menu rebuild appends after the menu's fixed items, in entry order, once it has
// removed every item with an id from 33000 to 33015.
std::vector<DecoderMenuItem> decoderMenuItems();
