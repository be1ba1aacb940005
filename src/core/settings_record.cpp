#include "settings_record.h"

#include "measure_text.h"
#include "safe_file.h"
#include "sample_buffer.h"

#include <cstdio>
#include <cstring>

SettingsRecord theSettings{};

namespace {
std::string& pathStore() {
    static std::string path;
    return path;
}

// A field with a fixed range, reached by offset and copied by value (the record is packed).
struct FieldRange {
    std::size_t offset;
    std::size_t size;
    std::uint32_t low;
    std::uint32_t high;
    // The value outside the range; none: the nearer bound.
    std::optional<std::uint32_t> outside;
};

constexpr std::uint32_t kNoUpperBound = 0xFFFFFFFF;

// Numbers go to the nearer bound, list indices and channelCount to their default. Fields whose
// range depends on a list built at run time (portIndex, chipGroupIndex) or that have none
// (gridPoints, the delay, the flags) are kept as stored. FIELD gives offset and size together.
#define FIELD(name) offsetof(SettingsRecord, name), sizeof(SettingsRecord::name)
constexpr FieldRange kFieldRanges[] = {
    {FIELD(zoom), 1, 1024, {}},
    {FIELD(channelCount), 1, 8, 8},
    {FIELD(portMode), 0, 1, 1},     // "BiDir", "EPP"
    {FIELD(gainIndex), 0, 6, 0},    // "10mV/div" .. "1V/div"
    {FIELD(triggerIndex), 0, 2, 0}, // "Off", "Rise", "Fall"
    {FIELD(clockHz), 1, kMaxClockHz, {}},
    // bufferSize 0 reads as the maximum; then the range applies.
    {FIELD(bufferSize), 1, kNoUpperBound, kBaseCapacity},
    {FIELD(bufferSize), 1024, kLargestCapacity, {}},
    {FIELD(inputMode), 0, 1, 0}, // "Open", "Close"
};
#undef FIELD

std::uint32_t fieldValue(const SettingsRecord& record, const FieldRange& field) {
    std::uint32_t value = 0; // little-endian host: a narrower field fills the low bytes
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + field.offset, field.size);
    return value;
}

void setFieldValue(SettingsRecord& record, const FieldRange& field, std::uint32_t value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + field.offset, &value, field.size);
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

void setDefaultColors(PackedColor* colors) {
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
    record.clockHz = kDefaultClockHz;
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
    // The catalogue that bounds chipIndex is read after this.
    limitSettings(theSettings, std::nullopt);
}

void limitSettings(SettingsRecord& record, std::optional<std::uint32_t> chipCount) {
    for (const FieldRange& field : kFieldRanges) {
        std::uint32_t value = fieldValue(record, field);
        if (value >= field.low && value <= field.high) continue;
        std::uint32_t bound = value < field.low ? field.low : field.high;
        setFieldValue(record, field, field.outside.value_or(bound));
    }
    if (chipCount && record.chipIndex >= *chipCount) record.chipIndex = 0;
}

int saveSettings() {
    theSettings.checksum = settingsChecksum(theSettings);
    // Unlike the user's files, a read-only settings file is made writable and overwritten.
    SafeFileWriter writer(settingsPath(), SafeFileWriter::ReadOnly::MakeWritable);
    if (!writer.isOpen()) return 1;
    bool ok = writer.write(&theSettings, sizeof theSettings);
    return writer.commit() && ok ? 0 : 1;
}
