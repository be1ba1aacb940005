/*
 * Checks the packed settings record both as bytes in its file and as the global theSettings that
 * the rest of the program reads. The fixture points the settings path into a temporary folder
 * before anything is loaded or saved, so each fixture test works on its own file. Most tests build
 * a record from the defaults, change a field, stamp and write it with storeRecord, then call
 * loadSettings and look at theSettings and at the file's bytes. An unusable file is replaced by
 * defaults, while a usable one with values out of range is corrected in memory and left alone on
 * disk.
 */
#include "settings_record.h"

#include "sample_buffer.h"

#include "temp_dir.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>

namespace {

// EXPECT_EQ takes references, so the packed record's fields are compared as copies.
class SettingsRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With every field at zero, a non-zero default seen after loading must have been put there
        // by the load.
        std::memset(&theSettings, 0, sizeof theSettings);
        setSettingsPath(dir.file("QX.DAT"));
    }
    // theSettings outlives the fixture, so the defaults go back for whichever test runs next.
    void TearDown() override { setDefaultSettings(theSettings); }

    // The record comes in by value, so the caller's own copy keeps its old checksum. The stamp
    // goes on last because it depends on the other fields, and a record with a stale one would be
    // rejected on loading.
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
    // This has to stop the test: the copy into onDisk below would read past the end of a shorter
    // vector.
    ASSERT_EQ(bytes.size(), 276u);
    EXPECT_EQ(std::memcmp(bytes.data(), "ZKV\0", 4), 0);
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 21);
    SettingsRecord onDisk;
    std::memcpy(&onDisk, bytes.data(), sizeof onDisk);
    // The sum is taken over a record that already carries its stamp, so it can only match if the
    // stored checksum does not disturb the result.
    EXPECT_EQ(settingsChecksum(onDisk), onDisk.checksum);

    // Every default of the table, byte by byte at its offset.
    auto u32 = [&](std::size_t at) {
        // Low byte first: 80 00 00 00 in hex at offset 9 reads as 128. The top byte is widened to
        // unsigned before its shift, since 0x80 or more shifted by 24 would not fit a signed int.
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
    EXPECT_EQ(u32(66), 1000000u);
    EXPECT_EQ(bytes[222], 1);
    // The colour slots start at offset 83 and take four bytes each, so slot n lies at 83 + 4 * n.
    EXPECT_EQ(u32(83 + 4 * ColorGrid), 0xFFD7CDu);
    EXPECT_EQ(u32(83 + 4 * ColorCursor), 0x0A1EF0u);
    EXPECT_EQ(u32(83 + 4 * ColorWaveBackground), 0xFFFFFFu);
    EXPECT_EQ(u32(83 + 4 * ColorSelection), 0xDCDCDCu);
}

TEST_F(SettingsRecordTest, InvalidFilesAreReplacedByDefaults) {
    SettingsRecord record;
    setDefaultSettings(record);
    // Differs from the default of 1000000, so a load that kept a spoiled file would show up as
    // 777.
    record.clockHz = 777;

    struct Case {
        const char* what;
        void (*spoil)(SettingsRecord&);
        // True stamps the record after spoiling it, so that the checksum is right and only the
        // version or the magic can cause the rejection.
        bool keepChecksum;
    };
    const Case cases[] = {
        {"version 20", [](SettingsRecord& r) { r.version = 20; }, true},
        {"foreign magic", [](SettingsRecord& r) { std::memcpy(r.magic, "ZKW", 4); }, true},
        {"wrong checksum", [](SettingsRecord& r) { r.zoom = 64; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a new copy, otherwise the faults of earlier cases would pile up.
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
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 1000000u);
        EXPECT_EQ(std::uint32_t{theSettings.zoom}, 128u);
        EXPECT_EQ(readBytes(settingsPath()).size(), 276u);
    }
    // A short file is invalid too.
    writeBytes(settingsPath(), {'Z', 'K', 'V', 0, 21});
    // These five bytes begin like a good file, with the right magic and the low byte of version
    // 21, so it is the length that rules the file out.
    loadSettings();
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 128u);
}

TEST_F(SettingsRecordTest, ValidFileIsKeptAndChannelCountRepairedInMemoryOnly) {
    for (std::uint32_t count : {0u, 16u}) {
        SettingsRecord record;
        setDefaultSettings(record);
        record.clockHz = 777;
        record.channelCount = count;
        storeRecord(record);
        loadSettings();
        // 777 surviving proves that the file was accepted; a replacement by defaults would give
        // 1000000 and also a channel count of 8.
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 777u);
        EXPECT_EQ(std::uint32_t{theSettings.channelCount}, 8u);
        std::vector<unsigned char> bytes = readBytes(settingsPath());
        // Offset 21 holds the low byte of channelCount. It still reads 0 or 16, so the repair was
        // not written back.
        EXPECT_EQ(bytes[21], count);
    }
}

TEST_F(SettingsRecordTest, LoadingBringsEveryRangedFieldIntoItsRange) {
    struct Case {
        const char* what;
        void (*store)(SettingsRecord&);
        bool (*loaded)(const SettingsRecord&);
    };
    // Sizes and rates move to the nearest bound, as zoom 4096 to 1024, except that a bufferSize of
    // 0 becomes 0x80000. An index past its list falls back to a fixed entry instead: gainIndex 7
    // gives 0 and portMode 5 gives 1.
    const Case cases[] = {
        // A long capture's size is kept; New brings it down to what the memory allows.
        {"bufferSize far above the base", [](SettingsRecord& r) { r.bufferSize = 0xC0000000u; },
         [](const SettingsRecord& r) { return r.bufferSize == 0xC0000000u; }},
        {"bufferSize at the top", [](SettingsRecord& r) { r.bufferSize = 0xFFFFFFFFu; },
         [](const SettingsRecord& r) { return r.bufferSize == kLargestCapacity; }},
        {"bufferSize 0 reads as the maximum", [](SettingsRecord& r) { r.bufferSize = 0; },
         [](const SettingsRecord& r) { return r.bufferSize == 0x80000u; }},
        {"bufferSize below", [](SettingsRecord& r) { r.bufferSize = 1023; },
         [](const SettingsRecord& r) { return r.bufferSize == 1024u; }},
        {"bufferSize inside", [](SettingsRecord& r) { r.bufferSize = 3000; },
         [](const SettingsRecord& r) { return r.bufferSize == 3000u; }},
        {"zoom 0", [](SettingsRecord& r) { r.zoom = 0; },
         [](const SettingsRecord& r) { return r.zoom == 1u; }},
        {"zoom above", [](SettingsRecord& r) { r.zoom = 4096; },
         [](const SettingsRecord& r) { return r.zoom == 1024u; }},
        {"channelCount 3 is kept", [](SettingsRecord& r) { r.channelCount = 3; },
         [](const SettingsRecord& r) { return r.channelCount == 3u; }},
        {"clockHz 0", [](SettingsRecord& r) { r.clockHz = 0; },
         [](const SettingsRecord& r) { return r.clockHz == 1u; }},
        {"clockHz above the Clock list", [](SettingsRecord& r) { r.clockHz = 25000000; },
         [](const SettingsRecord& r) { return r.clockHz == 25000000u; }},
        {"clockHz at the top", [](SettingsRecord& r) { r.clockHz = 0xFFFFFFFFu; },
         [](const SettingsRecord& r) { return r.clockHz == 0xFFFFFFFFu; }},
        {"gainIndex past the list", [](SettingsRecord& r) { r.gainIndex = 7; },
         [](const SettingsRecord& r) { return r.gainIndex == 0u; }},
        {"gainIndex last entry", [](SettingsRecord& r) { r.gainIndex = 6; },
         [](const SettingsRecord& r) { return r.gainIndex == 6u; }},
        {"gainIndex -1", [](SettingsRecord& r) { r.gainIndex = 0xFFFFFFFFu; },
         [](const SettingsRecord& r) { return r.gainIndex == 0u; }},
        {"triggerIndex past the list", [](SettingsRecord& r) { r.triggerIndex = 3; },
         [](const SettingsRecord& r) { return r.triggerIndex == 0u; }},
        {"triggerIndex Fall", [](SettingsRecord& r) { r.triggerIndex = 2; },
         [](const SettingsRecord& r) { return r.triggerIndex == 2u; }},
        {"inputMode past the list", [](SettingsRecord& r) { r.inputMode = 2; },
         [](const SettingsRecord& r) { return r.inputMode == 0u; }},
        {"portMode past the list", [](SettingsRecord& r) { r.portMode = 5; },
         [](const SettingsRecord& r) { return r.portMode == 1u; }},
        {"chipIndex is left to the catalogue", [](SettingsRecord& r) { r.chipIndex = 99; },
         [](const SettingsRecord& r) { return r.chipIndex == 99u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRecord record;
        setDefaultSettings(record);
        c.store(record);
        storeRecord(record);
        std::vector<unsigned char> stored = readBytes(settingsPath());
        loadSettings();
        EXPECT_TRUE(c.loaded(theSettings));
        EXPECT_EQ(readBytes(settingsPath()), stored); // kept on disk until the end of the run
    }
}

TEST(SettingsLimits, ChipIndexFollowsTheCatalogueAndLimitsAreStable) {
    // The first tuple sets the element type for the braced rows after it. With 5 chips the last
    // valid index is 4, so 5 falls back to 0, and an empty catalogue gives 0 as well.
    for (auto [index, chips, expected] : {std::tuple{4u, 5u, 4u}, {5u, 5u, 0u}, {0u, 0u, 0u}}) {
        SettingsRecord record;
        setDefaultSettings(record);
        record.chipIndex = index;
        limitSettings(record, chips);
        EXPECT_EQ(std::uint32_t{record.chipIndex}, expected) << index << " of " << chips;
    }
    // The defaults are inside every range, so limiting changes nothing.
    SettingsRecord defaults;
    setDefaultSettings(defaults);
    // Loading turns a bufferSize of 0 into 0x80000, so the field gets a value that limiting has no
    // cause to change.
    defaults.bufferSize = 0x80000;
    SettingsRecord limited = defaults;
    limitSettings(limited, 1);
    EXPECT_EQ(std::memcmp(&limited, &defaults, sizeof defaults), 0);
}

TEST_F(SettingsRecordTest, ReadOnlyFileIsOverwrittenAndSaveFailureReported) {
    // Creates the file, so that there is something to make read-only.
    loadSettings();
    ::chmod(settingsPath().c_str(), 0444);
    theSettings.clockHz = 4242;
    EXPECT_EQ(saveSettings(), 0);
    SettingsRecord onDisk;
    std::memcpy(&onDisk, readBytes(settingsPath()).data(), sizeof onDisk);
    EXPECT_EQ(std::uint32_t{onDisk.clockHz}, 4242u);

    // The parent folder does not exist, so the file cannot be created and the save returns 1.
    setSettingsPath(dir.file("missing-folder/QX.DAT"));
    EXPECT_EQ(saveSettings(), 1);
}

TEST(SettingsColors, DefaultColorsLeaveTheUnusedSlots) {
    // The record's own slots lie at the odd offset 83.
    SettingsRecord record{};
    // A marker in every slot tells a slot set to black, which is 0, from one never written.
    for (PackedColor& c : record.colors) c = 0x123456;
    setDefaultColors(record.colors);
    EXPECT_EQ(std::uint32_t{record.colors[ColorWave]}, 0u);
    EXPECT_EQ(std::uint32_t{record.colors[ColorCursor]}, 0x0A1EF0u);
    for (unsigned i = kUsedColorSlots; i < 32; ++i)
        EXPECT_EQ(std::uint32_t{record.colors[i]}, 0x123456u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    // 0x0A1EF0 is stored as F0 1E 0A 00, so its lowest byte comes first and 0x0A sits two bytes
    // on.
    EXPECT_EQ(bytes[83 + 4 * ColorCursor], 0xF0);
    EXPECT_EQ(bytes[83 + 4 * ColorCursor + 2], 0x0A);
}

} // namespace
