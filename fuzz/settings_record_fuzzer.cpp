// Feeds arbitrary bytes to the settings loader, once as they are and once with the magic, the
// version and a valid checksum stamped on them so that the repairs after a valid load are
// reached, then limits the record as start-up does once the chip catalogue is read (the last
// byte gives the number of chips). Checks the fields with a stated range, the file left on
// disk, and that a save and a reload give the same record.
#include "fuzz_support.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::array<std::uint8_t, sizeof(SettingsRecord)>;

const std::string& settingsFile() {
    static const std::string path = scratchFolder() + "/scope.DAT";
    return path;
}

std::vector<std::uint8_t> readFile() {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* file = std::fopen(settingsFile().c_str(), "rb")) {
        std::uint8_t chunk[512];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(file);
    }
    return bytes;
}

Bytes bytesOf(const SettingsRecord& record) {
    Bytes bytes;
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// A field of the packed record, copied out: a reference to it would be misaligned.
template <typename T> T field(const Bytes& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// What a file of these bytes reads as from the zeroed start-up record; valid or not.
bool readsValid(const std::uint8_t* data, std::size_t size, Bytes& record) {
    record.fill(0);
    std::memcpy(record.data(), data, std::min(size, record.size()));
    SettingsRecord copy;
    std::memcpy(&copy, record.data(), sizeof copy);
    return std::memcmp(record.data(), "ZKV", 4) == 0 &&
           field<std::uint16_t>(record, offsetof(SettingsRecord, version)) == kSettingsVersion &&
           field<std::uint16_t>(record, offsetof(SettingsRecord, checksum)) ==
               settingsChecksum(copy);
}

// The fields with a stated range and their bounds.
struct Range {
    std::size_t offset;
    std::size_t size;
    std::uint32_t low;
    std::uint32_t high;
};

constexpr Range kRanges[] = {
    {offsetof(SettingsRecord, zoom), 4, 1, 1024},
    {offsetof(SettingsRecord, channelCount), 4, 1, 8},
    {offsetof(SettingsRecord, portMode), 4, 0, 1},
    {offsetof(SettingsRecord, gainIndex), 4, 0, 6},
    {offsetof(SettingsRecord, triggerIndex), 4, 0, 2},
    {offsetof(SettingsRecord, clockHz), 4, 1, 0xFFFFFFFF},
    {offsetof(SettingsRecord, bufferSize), 4, 1024, kLargestCapacity},
    {offsetof(SettingsRecord, inputMode), 1, 0, 1},
};

std::uint32_t valueOf(const Bytes& bytes, const Range& range) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + range.offset, range.size);
    return value;
}

// After the load every ranged field is within its range, and one that already was is kept;
// so are all other fields.
void checkRepairs(const Bytes& read, const Bytes& loaded) {
    Bytes unranged = loaded;
    for (const Range& range : kRanges) {
        const std::uint32_t was = valueOf(read, range);
        const std::uint32_t now = valueOf(loaded, range);
        FUZZ_CHECK(now >= range.low && now <= range.high);
        if (was >= range.low && was <= range.high) FUZZ_CHECK(now == was);
        std::memcpy(unranged.data() + range.offset, read.data() + range.offset, range.size);
    }
    FUZZ_CHECK(unranged == read);
    // The two repairs that have a stated value.
    const auto channels = field<std::uint32_t>(read, offsetof(SettingsRecord, channelCount));
    if (channels == 0 || channels > 8)
        FUZZ_CHECK(field<std::uint32_t>(loaded, offsetof(SettingsRecord, channelCount)) == 8);
    if (field<std::uint32_t>(read, offsetof(SettingsRecord, bufferSize)) == 0)
        FUZZ_CHECK(field<std::uint32_t>(loaded, offsetof(SettingsRecord, bufferSize)) == 0x80000);
}

void loadOnce(const std::uint8_t* data, std::size_t size) {
    if (!writeFile(settingsFile(), data, size)) std::abort();
    Bytes expected;
    const bool valid = readsValid(data, size, expected);

    std::memset(&theSettings, 0, sizeof theSettings);
    loadSettings();
    const Bytes loaded = bytesOf(theSettings);

    // A valid file stays on disk as it was; anything else is replaced by the defaults.
    const std::vector<std::uint8_t> disk = readFile();
    if (!valid) {
        SettingsRecord defaults;
        setDefaultSettings(defaults);
        defaults.checksum = settingsChecksum(defaults);
        expected = bytesOf(defaults);
    }
    if (valid)
        FUZZ_CHECK(disk == std::vector<std::uint8_t>(data, data + size));
    else
        FUZZ_CHECK(disk == std::vector<std::uint8_t>(expected.begin(), expected.end()));

    checkRepairs(expected, loaded);

    // Save and reload: the same record, with a checksum that holds.
    FUZZ_CHECK(saveSettings() == 0);
    const Bytes saved = bytesOf(theSettings);
    std::memset(&theSettings, 0xA5, sizeof theSettings);
    loadSettings();
    FUZZ_CHECK(bytesOf(theSettings) == saved);
    FUZZ_CHECK(readFile() == std::vector<std::uint8_t>(saved.begin(), saved.end()));

    // Start-up limits again once the catalogue is read: only the chip index can change.
    const std::uint32_t chips = size > 0 ? data[size - 1] % 16 : 0;
    const std::uint32_t chip = theSettings.chipIndex;
    limitSettings(theSettings, chips);
    FUZZ_CHECK(theSettings.chipIndex == (chip < chips ? chip : 0));
    Bytes others = bytesOf(theSettings);
    std::memcpy(others.data() + offsetof(SettingsRecord, chipIndex),
                saved.data() + offsetof(SettingsRecord, chipIndex), sizeof chip);
    FUZZ_CHECK(others == saved);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setSettingsPath(settingsFile());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    loadOnce(data, size);

    Bytes stamped{};
    std::memcpy(stamped.data(), data, std::min(size, stamped.size()));
    std::memcpy(stamped.data(), "ZKV", 4);
    const std::uint16_t version = kSettingsVersion;
    std::memcpy(stamped.data() + offsetof(SettingsRecord, version), &version, sizeof version);
    SettingsRecord record;
    std::memcpy(&record, stamped.data(), sizeof record);
    const std::uint16_t checksum = settingsChecksum(record);
    std::memcpy(stamped.data() + offsetof(SettingsRecord, checksum), &checksum, sizeof checksum);
    loadOnce(stamped.data(), stamped.size());
    return 0;
}
