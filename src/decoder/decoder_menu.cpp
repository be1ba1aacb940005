/*
 * Builds the menu's item list from the table entries marked present, reading each text from the
 * fixed buffer its entry points at.
 */
#include "decoder_menu.h"

#include <cstring>

char theDecoderMenuTexts[kDecoderMenuCount][kDecoderMenuTextSize] = {};

namespace {
std::array<DecoderMenuEntry, kDecoderMenuCount> entriesOnBuffers() {
    std::array<DecoderMenuEntry, kDecoderMenuCount> entries{};
    for (unsigned i = 0; i < kDecoderMenuCount; ++i) entries[i] = {theDecoderMenuTexts[i], 0};
    return entries;
}
} // namespace

std::array<DecoderMenuEntry, kDecoderMenuCount> theDecoderMenu = entriesOnBuffers();

std::vector<DecoderMenuItem> decoderMenuItems() {
    std::vector<DecoderMenuItem> items;
    for (unsigned i = 0; i < kDecoderMenuCount; ++i) {
        const DecoderMenuEntry& entry = theDecoderMenu[i];
        if (!entry.present) continue;
        std::string text;
        // A buffer without a terminator gives its first 20 characters, and a null pointer gives an
        // empty text.
        if (entry.text) text.assign(entry.text, strnlen(entry.text, kDecoderMenuTextSize - 1));
        bool separator = text == "---";
        // The id follows the entry's index, not the item's place: with entry 0 absent, entry 1
        // still becomes 33001.
        items.push_back({kDecoderMenuFirstId + i, separator, separator ? std::string() : text});
    }
    return items;
}
