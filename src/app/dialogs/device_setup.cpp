/*
 * Builds the port and source lists the device setup offers, and carries the port and mode to and
 * from the settings record. A port index counts only the slots that have an address, so it is not
 * a slot number. In the source list, entries and choices grow in step, so one index serves both.
 */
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
    // With one port listed, a stored index of 1 gives -1.
    return index < portEntries().size() ? index : -1;
}

bool DeviceSetup::store(int port) const {
    theSettings.portMode = static_cast<std::uint32_t>(modeIndex);
    if (port < 0) return false;
    theSettings.portIndex = static_cast<std::uint16_t>(port);
    return true;
}

SourceList sourceList(const std::vector<DeviceInfo>& found, const DeviceChoice& current) {
    SourceList list{{kBuiltInSource}, {DeviceChoice{}}, 0};
    for (const DeviceInfo& device : found) {
        std::string entry = device.name + " (" + device.driver + "):";
        for (const std::string& channel : device.channels) entry += ' ' + channel;
        DeviceChoice choice{device.driver, device.connection, device.name,
                            clockRates(device.rates)};
        // The name is not compared. The size before the push is the index this entry is about to
        // get; if two devices match, the later one is selected.
        if (choice.driver == current.driver && choice.connection == current.connection)
            list.selected = static_cast<int>(list.entries.size());
        list.entries.push_back(std::move(entry));
        list.choices.push_back(std::move(choice));
    }
    // Devices start at index 1, so a selection still at 0 means that the scan did not find the
    // current device.
    if (!current.builtIn() && list.selected == 0) {
        list.selected = static_cast<int>(list.entries.size());
        list.entries.push_back(current.name + " (" + current.driver + "): not found");
        list.choices.push_back(current);
    }
    return list;
}
