// What the "Device Setup" dialog edits: the printer port and its mode, which are only kept in
// the settings record, and the source of the acquisition (device_choice.h).
#pragma once

#include "acquisition_source.h"
#include "device_choice.h"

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

inline constexpr const char* kBuiltInSource = "Built-in";

// The Source list: "Built-in", then each device a scan found as "NAME (DRIVER): D0 D1 ...".
// A chosen device the scan did not find stays listed, so that OK keeps it.
struct SourceList {
    std::vector<std::string> entries;
    std::vector<DeviceChoice> choices; // one per entry
    int selected = 0;                  // the entry of the current choice
};
SourceList sourceList(const std::vector<DeviceInfo>& found, const DeviceChoice& current);
