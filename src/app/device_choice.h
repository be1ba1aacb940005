// The acquisition's source as the user chose it, kept in the INI file's "Device" section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ProfileFile;

// An empty driver is the built-in synthesiser.
struct DeviceChoice {
    std::string driver;
    std::string connection; // the driver's connection id; empty: its first device
    std::string name;       // shown while the device is not plugged in
    // The rates the device offered when it was chosen: ascending, each a clock a capture can
    // hold. The Clock list offers them.
    std::vector<std::uint32_t> rates;
    bool builtIn() const { return driver.empty(); }
    bool operator==(const DeviceChoice&) const = default;
};

// Of a device's rates, those a capture's clock can hold (1..4294967295 Hz), ascending, once each.
std::vector<std::uint32_t> clockRates(const std::vector<std::uint64_t>& rates);

// The Clock list's entries: the synthesiser's nine, or the rates of the chosen device (the nine
// while it names none).
std::vector<std::uint32_t> clockChoices(const DeviceChoice& choice);

// The choice of the run; read from and written to the INI file with the rest of it.
extern DeviceChoice theDeviceChoice;
void readDeviceChoice(const ProfileFile& profile);
void writeDeviceChoice(ProfileFile& profile);
