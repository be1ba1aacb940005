// The chip catalogue: the chip types the decoder can work on, sorted into named groups, read
// once from a plain-text file and kept unchanged until the end of the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

struct ChipRegister;

inline constexpr std::size_t kChipNameSize = 28;
// Decoder stacks are longer than names: at most 95 characters, a longer field is cut.
inline constexpr std::size_t kChipParamSize = 96;
inline constexpr std::uint32_t kMaxChips = 4999;
inline constexpr std::uint32_t kMaxChipGroups = 99;

// Results of the loader and of one pass.
inline constexpr int kCatalogueOk = 0;
inline constexpr int kCatalogueLoadFailed = 2;
inline constexpr int kCataloguePassFailed = 3;

struct ChipPin {
    const char* name;
    std::int32_t number;
};

// Entry point of a chip served by built-in code; only its presence is tested.
using ChipHandler = void (*)();

struct ChipEntry {
    std::uint32_t group;      // index in theChipGroups
    char name[kChipNameSize]; // NUL-terminated
    ChipHandler handler;      // null for chips read from the file
    std::uint32_t pinCount;
    std::uint32_t width;        // data width in bits
    std::uint32_t size;         // capacity in bytes
    char param[kChipParamSize]; // the chip's decoder stack, third field of its line
    const ChipPin* pins;
    ChipRegister* registers; // list ended by a null name
};

struct ChipGroup {
    char name[kChipNameSize];
    std::uint32_t chipCount;
    std::int32_t firstChip; // -1 while the group has no chip
};

// Exactly theChipCount and theChipGroupCount records; theChipGroups is null without groups.
extern ChipEntry* theChips;
extern ChipGroup* theChipGroups;
extern std::uint32_t theChipCount;
extern std::uint32_t theChipGroupCount;

// Builds the tables from the file at path, replacing any earlier catalogue. Returns 0 on
// success (a missing file gives an empty catalogue) and 2 on failure, with the reason in the
// pending error text; the text is emptied first on every call.
int loadChipCatalogue(const std::string& path);

// One pass over an open file. With both tables empty it only counts; with tables it fills
// them, and refuses records beyond their sizes. Returns 0 at the end of the file, after
// storing the numbers of chips and groups met into theChipCount and theChipGroupCount, and 3
// at the first error, with its message in the pending error text.
int parseChipCatalogue(std::span<ChipEntry> chips, std::span<ChipGroup> groups, std::FILE* file);

// Index of the first chip of the group, searching from the start; 0 when there is none.
std::uint32_t firstChipOfGroup(std::uint32_t group);

// Frees both tables and empties the catalogue.
void releaseChipCatalogue();
