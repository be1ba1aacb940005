#include "colors_setup.h"

#include <cstring>

namespace {

// One name per slot; the first empty name ends the list.
constexpr const char* kSlotNames[32] = {"Wave", "Wave Background", "Selection", "Names",
                                        "Grid", "Cursor"};

} // namespace

const std::vector<std::string>& colorSlotNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const char* name : kSlotNames) {
            if (name == nullptr || *name == '\0') break;
            list.emplace_back(name);
        }
        return list;
    }();
    return names;
}

// The record is packed: the slots are copied as bytes, never reached through a member pointer.
ColorsSetup::ColorsSetup() {
    static_assert(sizeof workColors_ == sizeof theSettings.colors);
    std::memcpy(workColors_, theSettings.colors, sizeof workColors_);
}

std::uint32_t ColorsSetup::color(int slot) const {
    return workColors_[static_cast<std::size_t>(slot)];
}

void ColorsSetup::setColor(int slot, std::uint32_t color) {
    workColors_[static_cast<std::size_t>(slot)] = color;
}

void ColorsSetup::restoreDefaults() {
    setDefaultColors(workColors_);
}

void ColorsSetup::store() const {
    std::memcpy(theSettings.colors, workColors_, sizeof workColors_);
}
