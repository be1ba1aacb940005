/*
 * Reads the chip file in two passes over the same parser: the first only counts, then tables of
 * exactly that size are allocated, and the second fills them. The tables and their counts are
 * globals that the loader replaces as a whole and other code reads directly. Failures are reported
 * as a return code plus a pending error text. Since a chip belongs to the latest group line above
 * it, the chips of a group lie side by side in the table.
 */
#include "chip_catalogue.h"

#include "chip_size.h"
#include "copy_field.h"
#include "path_text.h"
#include "report_box.h"

#include <cstring>
#include <new>
#include <string_view>

ChipEntry* theChips = nullptr;
ChipGroup* theChipGroups = nullptr;
std::uint32_t theChipCount = 0;
std::uint32_t theChipGroupCount = 0;

namespace {

// One read of at most 999 characters; a longer line arrives in several reads.
constexpr int kReadSize = 1000;
constexpr std::size_t kSizeFieldSize = 64;
constexpr std::string_view kGroupKey = "GROUP=";
constexpr std::string_view kChipKey = "CHIP=";

bool startsWithKey(std::string_view line, std::string_view key) {
    return line.size() >= key.size() && equalsIgnoreCase(line.substr(0, key.size()), key);
}

// Fills chip c of the most recent group from the text after "CHIP=". Returns false for a bad
// size description.
bool fillChip(std::span<ChipEntry> chips, std::span<ChipGroup> groups, std::uint32_t c,
              std::uint32_t g, const char* fields) {
    ChipEntry& chip = chips[c];
    // g counts the group lines met so far, so the current group is g - 1; a chip above the first
    // group line goes to group 0.
    chip.group = g == 0 ? 0 : g - 1;
    // Only the group's first chip finds -1 here; later ones leave the index alone.
    if (chip.group < groups.size() && groups[chip.group].firstChip == -1)
        groups[chip.group].firstChip = static_cast<std::int32_t>(c);
    char size[kSizeFieldSize];
    // Each call returns where the next field starts, so the order name, size, decoder stack must
    // match the line.
    const char* next = CopyField(chip.name, fields, sizeof chip.name);
    next = CopyField(size, next, sizeof size);
    CopyField(chip.param, next, sizeof chip.param);
    std::optional<ChipSize> decoded = decodeChipSize(size);
    if (!decoded) return false;
    chip.size = decoded->size;
    chip.width = decoded->width;
    return true;
}

// Nulling the pointers makes a repeated call harmless, so loading, failing and releasing can all
// start from here.
void emptyCatalogue() {
    delete[] theChips;
    delete[] theChipGroups;
    theChips = nullptr;
    theChipGroups = nullptr;
    theChipCount = 0;
    theChipGroupCount = 0;
}

int passError(const char* text) {
    SetErrorText("%s", text);
    return kCataloguePassFailed;
}

int failAndEmpty(const char* text) {
    emptyCatalogue();
    SetErrorText("%s", text);
    return kCatalogueLoadFailed;
}

} // namespace

int parseChipCatalogue(std::span<ChipEntry> chips, std::span<ChipGroup> groups, std::FILE* file) {
    // Unknown lines are passed over while counting and become an error only while filling.
    const bool filling = chips.data() != nullptr || groups.data() != nullptr;
    std::uint32_t c = 0;
    std::uint32_t g = 0;
    unsigned lineNumber = 0;
    char read[kReadSize];
    while (std::fgets(read, sizeof read, file)) {
        ++lineNumber;
        std::string line(read);
        stripComment(line);
        trimRight(line);
        if (line.size() < 2) continue;
        if (startsWithKey(line, kGroupKey)) {
            if (filling) {
                // The tables were sized by the counting pass; a file that has grown since then
                // would otherwise be written past their end.
                if (g >= groups.size()) return passError("Error in QX.CFG: file changed!\n");
                ChipGroup& group = groups[g];
                CopyField(group.name, line.c_str() + kGroupKey.size(), sizeof group.name);
                group.firstChip = -1;
            }
            // Counts before comparing: the 99th group is accepted and the 100th refused. As the
            // counting pass checks too, the limits also bound the allocation.
            if (++g > kMaxChipGroups) return passError("Error in QX.CFG: too many groups!\n");
        } else if (startsWithKey(line, kChipKey)) {
            if (filling) {
                if (c >= chips.size()) return passError("Error in QX.CFG: file changed!\n");
                if (!fillChip(chips, groups, c, g, line.c_str() + kChipKey.size()))
                    return passError("Error in QX.CFG: bad chip description!\n");
            }
            if (++c > kMaxChips) return passError("Error in QX.CFG: too many chips!\n");
        } else if (filling) {
            SetErrorText("Error in QX.CFG line %u:\n%s\n", lineNumber, line.c_str());
            return kCataloguePassFailed;
        }
    }
    // Stored only when the end of the file is reached; a pass that fails leaves both counts as
    // they were.
    theChipCount = c;
    theChipGroupCount = g;
    return kCatalogueOk;
}

int loadChipCatalogue(const std::string& path) {
    SetErrorText("%s", "");
    emptyCatalogue();
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file) {
        int counted = parseChipCatalogue({}, {}, file);
        if (counted != kCatalogueOk) {
            std::fclose(file);
            return kCatalogueLoadFailed;
        }
        if (theChipCount == 0 || theChipGroupCount == 0) {
            std::fclose(file);
            return failAndEmpty(theChipCount == 0 ? "Not found defined CHIPs\n"
                                                  : "Not found defined GROUPs\n");
        }
    }
    // The trailing () zeroes the records, which the chipCount increments below rely on. Without a
    // file the count is 0, and a new of zero elements still gives a non-null pointer, so null here
    // means no memory.
    theChips = new (std::nothrow) ChipEntry[theChipCount]();
    if (theChipGroupCount != 0) theChipGroups = new (std::nothrow) ChipGroup[theChipGroupCount]();
    if (!theChips || (theChipGroupCount != 0 && !theChipGroups)) {
        if (file) std::fclose(file);
        return failAndEmpty("No free memory!");
    }
    if (file) {
        // The counting pass left the file at its end.
        std::rewind(file);
        int filled =
            parseChipCatalogue({theChips, theChipCount}, {theChipGroups, theChipGroupCount}, file);
        std::fclose(file);
        if (filled != kCatalogueOk) {
            SetErrorText("Error load CFG file!");
            return kCatalogueLoadFailed;
        }
    }
    for (std::uint32_t i = 0; i < theChipCount; ++i)
        if (theChips[i].group < theChipGroupCount) ++theChipGroups[theChips[i].group].chipCount;
    return kCatalogueOk;
}

// A result of 0 can mean chip 0 or no chip at all; the group's chipCount tells them apart.
std::uint32_t firstChipOfGroup(std::uint32_t group) {
    for (std::uint32_t i = 0; i < theChipCount; ++i)
        if (theChips[i].group == group) return i;
    return 0;
}

void releaseChipCatalogue() {
    emptyCatalogue();
}
