// The acquisition's source as the user chose it, kept in the INI file's "Device" section.
#pragma once

#include <string>

class ProfileFile;

// An empty driver is the built-in synthesiser.
struct DeviceChoice {
    std::string driver;
    std::string connection; // the driver's connection id; empty: its first device
    std::string name;       // shown while the device is not plugged in
    bool builtIn() const { return driver.empty(); }
    bool operator==(const DeviceChoice&) const = default;
};

// The choice of the run; read from and written to the INI file with the rest of it.
extern DeviceChoice theDeviceChoice;
void readDeviceChoice(const ProfileFile& profile);
void writeDeviceChoice(ProfileFile& profile);
