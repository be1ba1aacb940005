// The persistent options record: 276 packed little-endian bytes, the same in memory and on
// disk, loaded once at start-up and written once at the end of the run.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

static_assert(std::endian::native == std::endian::little,
              "the settings record is stored in host order and must be little-endian");

// A colour slot as it lies in the record: a little-endian uint32 at any address. It has no
// alignment of its own and is read and written by value, so the slots can be passed around as
// an array without ever forming a misaligned uint32 pointer.
struct PackedColor {
    unsigned char bytes[4];

    operator std::uint32_t() const {
        std::uint32_t value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    PackedColor& operator=(std::uint32_t value) {
        std::memcpy(bytes, &value, sizeof value);
        return *this;
    }
};
static_assert(sizeof(PackedColor) == 4 && alignof(PackedColor) == 1);

// Packed: never take a pointer or reference to a member (std::min, std::clamp and friends take
// references); copy the value first.
#pragma pack(push, 1)
struct SettingsRecord {
    char magic[4];                      // "ZKV" and a NUL
    std::uint16_t version;              // 21
    std::uint8_t reserved6[2];          //
    std::uint8_t decoderAutorun;        // 8
    std::uint32_t zoom;                 // 9: screen columns per 128 samples, 1..1024
    std::uint32_t reserved13;           // 13: kept at 1
    std::uint32_t reserved17;           // 17: kept at 2
    std::uint32_t channelCount;         // 21: 1, 2, 4 or 8
    std::uint32_t reserved25;           // 25: kept at 1
    std::uint32_t reserved29;           // 29: kept at 255
    std::uint8_t reserved33[9];         //
    std::uint8_t generatorContinual;    // 42
    std::uint32_t decoderDumpView;      // 43
    std::uint8_t gridShow;              // 47
    std::uint32_t gridPoints;           // 48
    std::uint16_t portIndex;            // 52
    std::uint32_t portMode;             // 54
    std::uint32_t gainIndex;            // 58
    std::uint32_t triggerIndex;         // 62
    std::uint32_t clockHz;              // 66
    std::uint32_t bufferSize;           // 70: 0 is read as 0x80000
    std::uint8_t recorderPullup;        // 74
    std::uint8_t recorderInversion;     // 75
    std::uint32_t recorderStartDelayMs; // 76
    std::uint8_t recorderContinual;     // 80
    std::uint8_t decoderAppendNew;      // 81
    std::uint8_t timeScale;             // 82
    PackedColor colors[32];             // 83: 0x00BBGGRR, slots 0..5 used
    std::uint32_t chipIndex;            // 211
    std::uint32_t chipGroupIndex;       // 215
    std::uint8_t reserved219[2];        //
    std::uint8_t decoderShowHeader;     // 221
    std::uint8_t decoderHex;            // 222
    std::uint8_t decoderDec;            // 223
    std::uint8_t decoderAscii;          // 224
    std::uint8_t decoderBin;            // 225
    std::uint8_t remarksEnabled;        // 226
    std::uint8_t inputMode;             // 227
    std::uint8_t reserved228[46];       //
    std::uint16_t checksum;             // 274: over bytes 0..273
};
#pragma pack(pop)

static_assert(sizeof(SettingsRecord) == 276);
static_assert(offsetof(SettingsRecord, version) == 4);
static_assert(offsetof(SettingsRecord, decoderAutorun) == 8);
static_assert(offsetof(SettingsRecord, zoom) == 9);
static_assert(offsetof(SettingsRecord, reserved13) == 13);
static_assert(offsetof(SettingsRecord, reserved17) == 17);
static_assert(offsetof(SettingsRecord, channelCount) == 21);
static_assert(offsetof(SettingsRecord, reserved25) == 25);
static_assert(offsetof(SettingsRecord, reserved29) == 29);
static_assert(offsetof(SettingsRecord, generatorContinual) == 42);
static_assert(offsetof(SettingsRecord, decoderDumpView) == 43);
static_assert(offsetof(SettingsRecord, gridShow) == 47);
static_assert(offsetof(SettingsRecord, gridPoints) == 48);
static_assert(offsetof(SettingsRecord, portIndex) == 52);
static_assert(offsetof(SettingsRecord, portMode) == 54);
static_assert(offsetof(SettingsRecord, gainIndex) == 58);
static_assert(offsetof(SettingsRecord, triggerIndex) == 62);
static_assert(offsetof(SettingsRecord, clockHz) == 66);
static_assert(offsetof(SettingsRecord, bufferSize) == 70);
static_assert(offsetof(SettingsRecord, recorderPullup) == 74);
static_assert(offsetof(SettingsRecord, recorderInversion) == 75);
static_assert(offsetof(SettingsRecord, recorderStartDelayMs) == 76);
static_assert(offsetof(SettingsRecord, recorderContinual) == 80);
static_assert(offsetof(SettingsRecord, decoderAppendNew) == 81);
static_assert(offsetof(SettingsRecord, timeScale) == 82);
static_assert(offsetof(SettingsRecord, colors) == 83);
static_assert(offsetof(SettingsRecord, chipIndex) == 211);
static_assert(offsetof(SettingsRecord, chipGroupIndex) == 215);
static_assert(offsetof(SettingsRecord, decoderShowHeader) == 221);
static_assert(offsetof(SettingsRecord, decoderHex) == 222);
static_assert(offsetof(SettingsRecord, decoderDec) == 223);
static_assert(offsetof(SettingsRecord, decoderAscii) == 224);
static_assert(offsetof(SettingsRecord, decoderBin) == 225);
static_assert(offsetof(SettingsRecord, remarksEnabled) == 226);
static_assert(offsetof(SettingsRecord, inputMode) == 227);
static_assert(offsetof(SettingsRecord, checksum) == 274);

inline constexpr std::uint16_t kSettingsVersion = 21;
inline constexpr std::size_t kSettingsChecksummedBytes = 274;

// Colour slots used by the program.
enum ColorSlot : unsigned {
    ColorWave = 0,
    ColorWaveBackground = 1,
    ColorSelection = 2,
    ColorNames = 3,
    ColorGrid = 4,
    ColorCursor = 5,
    kUsedColorSlots = 6,
};

extern SettingsRecord theSettings;

// Path of the settings data file; start-up sets it before loadSettings().
void setSettingsPath(std::string path);
const std::string& settingsPath();

std::uint16_t settingsChecksum(const SettingsRecord& record = theSettings);

// Builds the defaults written when the file is missing or invalid.
void setDefaultSettings(SettingsRecord& record);
void setDefaultColors(PackedColor* colors);

// Brings every field with a fixed range into it: numbers to the nearer bound, list indices to
// their default, bufferSize 0 to 0x80000, channelCount 0 or above 8 to 8. chipIndex is reset to
// 0 when it is not below chipCount; without a count (the catalogue not yet read) it is kept.
void limitSettings(SettingsRecord& record, std::optional<std::uint32_t> chipCount);

// Reads and validates the file, or builds, stores and keeps the defaults, then limits the
// fields (not written back until the end of the run). Never fails.
void loadSettings();
// Stamps the checksum and writes the 276 bytes; 0 on success, 1 on failure.
int saveSettings();
