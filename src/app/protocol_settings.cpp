/*
 * Copies theProtocolChoice from and to two sections of the profile. Reading fills a fresh choice
 * and then replaces the global whole, so nothing of the earlier choice remains. Writing empties
 * each section before setting its keys.
 */
#include "protocol_settings.h"

#include "profile_file.h"
#include "protocol_choice.h"

#include <string>

namespace {
constexpr const char* kProtocol = "Protocol";
constexpr const char* kChipOptions = "Chip Options";

// Keys count from 1 while the list counts from 0: index 0 is "Recent1".
std::string recentKey(std::size_t i) {
    return "Recent" + std::to_string(i + 1);
}
} // namespace

void readProtocolChoice(const ProfileFile& profile) {
    ProtocolChoice choice;
    choice.current = profile.getString(kProtocol, "Current");
    choice.pins = profile.getString(kProtocol, "Pins");
    // Empty slots are skipped and the gap closes: Recent1 and Recent3 become entries 0 and 1, and
    // are written back as Recent1 and Recent2.
    for (std::size_t i = 0; i < kRecentProtocols; ++i)
        if (std::string stack = profile.getString(kProtocol, recentKey(i)); !stack.empty())
            choice.recent.push_back(std::move(stack));
    for (auto& [chip, stack] : profile.entries(kChipOptions))
        if (!stack.empty()) choice.chipOptions[chip] = stack;
    theProtocolChoice = std::move(choice);
}

void writeProtocolChoice(ProfileFile& profile) {
    // Without this, a list that shrank from five entries to three would leave the old Recent4 and
    // Recent5 in place.
    profile.removeSection(kProtocol);
    profile.setString(kProtocol, "Current", theProtocolChoice.current);
    profile.setString(kProtocol, "Pins", theProtocolChoice.pins);
    for (std::size_t i = 0; i < theProtocolChoice.recent.size() && i < kRecentProtocols; ++i)
        profile.setString(kProtocol, recentKey(i), theProtocolChoice.recent[i]);
    // Likewise drops the lines of chips that are no longer in the map.
    profile.removeSection(kChipOptions);
    for (const auto& [chip, stack] : theProtocolChoice.chipOptions)
        profile.setString(kChipOptions, chip, stack);
}
