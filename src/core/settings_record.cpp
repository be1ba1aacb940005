#include "settings_record.h"

#include "safe_file.h"

#include <cstdio>
#include <cstring>

SettingsRecord theSettings{};

namespace {
std::string& pathStore() {
    static std::string path;
    return path;
}

bool isValid(const SettingsRecord& record) {
    return std::strncmp(record.magic, "ZKV", sizeof record.magic) == 0 &&
           record.version == kSettingsVersion && settingsChecksum(record) == record.checksum;
}
} // namespace

void setSettingsPath(std::string path) {
    pathStore() = std::move(path);
}
const std::string& settingsPath() {
    return pathStore();
}

std::uint16_t settingsChecksum(const SettingsRecord& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    std::uint16_t s = 0x1234;
    for (unsigned i = 0; i < kSettingsChecksummedBytes; ++i) {
        std::uint16_t t = static_cast<std::uint16_t>((bytes[i] + s) ^ (7 * i));
        s = static_cast<std::uint16_t>(t ^ static_cast<std::uint16_t>(t * 33810u));
    }
    return s;
}

void setDefaultColors(std::uint32_t* colors) {
    colors[ColorWave] = 0x000000;
    colors[ColorWaveBackground] = 0xFFFFFF;
    colors[ColorSelection] = 0xDCDCDC;
    colors[ColorNames] = 0x000000;
    colors[ColorGrid] = 0xFFD7CD;
    colors[ColorCursor] = 0x0A1EF0;
}

void setDefaultSettings(SettingsRecord& record) {
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.magic, "ZKV", 4);
    record.version = kSettingsVersion;
    record.zoom = 128;
    record.reserved13 = 1;
    record.reserved17 = 2;
    record.channelCount = 8;
    record.reserved25 = 1;
    record.reserved29 = 255;
    record.gridShow = 1;
    record.portMode = 1;
    record.decoderHex = 1;
    record.chipIndex = 0;
    setDefaultColors(record.colors);
}

void loadSettings() {
    bool opened = false;
    if (std::FILE* file = std::fopen(settingsPath().c_str(), "rb")) {
        opened = true;
        // A short file fills only the bytes it has; the rest keep their contents.
        std::fread(&theSettings, 1, sizeof theSettings, file);
        std::fclose(file);
    }
    if (!opened || !isValid(theSettings)) {
        setDefaultSettings(theSettings);
        saveSettings();
    }
    if (theSettings.channelCount == 0 || theSettings.channelCount > 8) theSettings.channelCount = 8;
}

int saveSettings() {
    theSettings.checksum = settingsChecksum(theSettings);
    // The replacement is created writable, so a read-only file is overwritten as well.
    SafeFileWriter writer(settingsPath());
    if (!writer.isOpen()) return 1;
    bool ok = writer.write(&theSettings, sizeof theSettings);
    return writer.commit() && ok ? 0 : 1;
}
