#include "device_choice.h"

#include "profile_file.h"

DeviceChoice theDeviceChoice;

namespace {
constexpr const char* kSection = "Device";
} // namespace

void readDeviceChoice(const ProfileFile& profile) {
    theDeviceChoice = {profile.getString(kSection, "Driver"),
                       profile.getString(kSection, "Connection"),
                       profile.getString(kSection, "Name")};
}

void writeDeviceChoice(ProfileFile& profile) {
    profile.setString(kSection, "Driver", theDeviceChoice.driver);
    profile.setString(kSection, "Connection", theDeviceChoice.connection);
    profile.setString(kSection, "Name", theDeviceChoice.name);
}
