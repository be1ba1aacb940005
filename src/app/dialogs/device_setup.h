// What the "Device Setup" dialog edits: the printer port and its mode. Both are only kept in
// the settings record; no device is driven.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One 16-bit address per printer port LPT1 to LPT4; 0: the port does not exist.
inline constexpr std::array<std::uint16_t, 4> kPortAddresses{0x378, 0, 0, 0};

inline constexpr const char* kDeviceModels[] = {"KTB8016M"};
inline constexpr const char* kPortModes[] = {"BiDir", "EPP"};

class DeviceSetup {
public:
    // Copies theSettings.portMode.
    DeviceSetup();

    // "LPT%u (%04XH)" for each port that exists, in slot order.
    static std::vector<std::string> portEntries();
    // The Port entry selected at opening: theSettings.portIndex, or -1 when there is no such
    // entry.
    static int initialPort();

    // OK with port the selected Port entry (-1 for none): the mode is stored in any case; the
    // port only when one is selected. False when none is, and the dialog stays open.
    bool store(int port) const;

    int modeIndex; // the Mode list's selection
};
