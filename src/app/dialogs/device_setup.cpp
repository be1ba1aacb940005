#include "device_setup.h"

#include "settings_record.h"

#include <cstdio>

DeviceSetup::DeviceSetup() : modeIndex(static_cast<int>(theSettings.portMode)) {}

std::vector<std::string> DeviceSetup::portEntries() {
    std::vector<std::string> entries;
    for (std::size_t slot = 0; slot < kPortAddresses.size(); ++slot) {
        if (kPortAddresses[slot] == 0) continue;
        char text[32];
        std::snprintf(text, sizeof text, "LPT%u (%04XH)", static_cast<unsigned>(slot + 1),
                      static_cast<unsigned>(kPortAddresses[slot]));
        entries.emplace_back(text);
    }
    return entries;
}

int DeviceSetup::initialPort() {
    const std::uint16_t index = theSettings.portIndex;
    return index < portEntries().size() ? index : -1;
}

bool DeviceSetup::store(int port) const {
    theSettings.portMode = static_cast<std::uint32_t>(modeIndex);
    if (port < 0) return false;
    theSettings.portIndex = static_cast<std::uint16_t>(port);
    return true;
}
