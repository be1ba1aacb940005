#include "settings_record.h"

#include "temp_dir.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class SettingsRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&theSettings, 0, sizeof theSettings);
        setSettingsPath(dir.file("QX.DAT"));
    }
    void TearDown() override { setDefaultSettings(theSettings); }

    void storeRecord(SettingsRecord record) {
        record.checksum = settingsChecksum(record);
        writeBytes(settingsPath(), {reinterpret_cast<unsigned char*>(&record),
                                    reinterpret_cast<unsigned char*>(&record) + sizeof record});
    }

    TempDir dir;
};

TEST(SettingsChecksum, OfZeroBytesIsTheKnownValue) {
    SettingsRecord zero{};
    EXPECT_EQ(settingsChecksum(zero), 0x65ED);
}

TEST_F(SettingsRecordTest, MissingFileGivesDefaultsWrittenAtOnce) {
    loadSettings();
    std::vector<unsigned char> bytes = readBytes(settingsPath());
    ASSERT_EQ(bytes.size(), 276u);
    EXPECT_EQ(std::memcmp(bytes.data(), "ZKV\0", 4), 0);
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 21);
    SettingsRecord onDisk;
    std::memcpy(&onDisk, bytes.data(), sizeof onDisk);
    EXPECT_EQ(settingsChecksum(onDisk), onDisk.checksum);

    // Every default of the table, byte by byte at its offset.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(u32(9), 128u);
    EXPECT_EQ(u32(13), 1u);
    EXPECT_EQ(u32(17), 2u);
    EXPECT_EQ(u32(21), 8u);
    EXPECT_EQ(u32(25), 1u);
    EXPECT_EQ(u32(29), 255u);
    EXPECT_EQ(bytes[47], 1);
    EXPECT_EQ(u32(54), 1u);
    EXPECT_EQ(bytes[222], 1);
    EXPECT_EQ(u32(83 + 4 * ColorGrid), 0xFFD7CDu);
    EXPECT_EQ(u32(83 + 4 * ColorCursor), 0x0A1EF0u);
    EXPECT_EQ(u32(83 + 4 * ColorWaveBackground), 0xFFFFFFu);
    EXPECT_EQ(u32(83 + 4 * ColorSelection), 0xDCDCDCu);
}

TEST_F(SettingsRecordTest, InvalidFilesAreReplacedByDefaults) {
    SettingsRecord record;
    setDefaultSettings(record);
    record.clockHz = 777;

    struct Case {
        const char* what;
        void (*spoil)(SettingsRecord&);
        bool keepChecksum;
    };
    const Case cases[] = {
        {"version 20", [](SettingsRecord& r) { r.version = 20; }, true},
        {"foreign magic", [](SettingsRecord& r) { std::memcpy(r.magic, "ZKW", 4); }, true},
        {"wrong checksum", [](SettingsRecord& r) { r.zoom = 64; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRecord spoiled = record;
        c.spoil(spoiled);
        if (c.keepChecksum) {
            storeRecord(spoiled);
        } else {
            storeRecord(record);
            std::vector<unsigned char> bytes = readBytes(settingsPath());
            bytes[9] = 64; // changes zoom without restamping
            writeBytes(settingsPath(), bytes);
        }
        std::memset(&theSettings, 0, sizeof theSettings);
        loadSettings();
        EXPECT_EQ(theSettings.clockHz, 0u);
        EXPECT_EQ(theSettings.zoom, 128u);
        EXPECT_EQ(readBytes(settingsPath()).size(), 276u);
    }
    // A short file is invalid too.
    writeBytes(settingsPath(), {'Z', 'K', 'V', 0, 21});
    loadSettings();
    EXPECT_EQ(theSettings.zoom, 128u);
}

TEST_F(SettingsRecordTest, ValidFileIsKeptAndChannelCountRepairedInMemoryOnly) {
    for (std::uint32_t count : {0u, 16u}) {
        SettingsRecord record;
        setDefaultSettings(record);
        record.clockHz = 777;
        record.channelCount = count;
        storeRecord(record);
        loadSettings();
        EXPECT_EQ(theSettings.clockHz, 777u);
        EXPECT_EQ(theSettings.channelCount, 8u);
        std::vector<unsigned char> bytes = readBytes(settingsPath());
        EXPECT_EQ(bytes[21], count);
    }
}

TEST_F(SettingsRecordTest, ReadOnlyFileIsOverwrittenAndSaveFailureReported) {
    loadSettings();
    ::chmod(settingsPath().c_str(), 0444);
    theSettings.clockHz = 4242;
    EXPECT_EQ(saveSettings(), 0);
    SettingsRecord onDisk;
    std::memcpy(&onDisk, readBytes(settingsPath()).data(), sizeof onDisk);
    EXPECT_EQ(onDisk.clockHz, 4242u);

    setSettingsPath(dir.file("missing-folder/QX.DAT"));
    EXPECT_EQ(saveSettings(), 1);
}

TEST(SettingsColors, DefaultColorsLeaveTheUnusedSlots) {
    std::uint32_t colors[32];
    for (std::uint32_t& c : colors) c = 0x123456;
    setDefaultColors(colors);
    EXPECT_EQ(colors[ColorWave], 0u);
    EXPECT_EQ(colors[ColorCursor], 0x0A1EF0u);
    for (unsigned i = kUsedColorSlots; i < 32; ++i) EXPECT_EQ(colors[i], 0x123456u);
}

} // namespace
