/*
 * Turns the chip catalogue into list texts and keeps track of which group and line are chosen.
 * Lines are numbered within the shown group, while the settings hold an index into the whole chip
 * table; the constructor converts one way and `accept` the other, both through `listBase`. Group
 * numbers are checked only when a group is shown, so the catalogue must not be reloaded while a
 * selection is in use.
 */
#include "chip_selection.h"

#include "settings_record.h"

#include <cstdio>
#include <cstring>

namespace {
std::string countText(std::uint32_t count) {
    char text[16];
    std::snprintf(text, sizeof text, "[%u]", count);
    return text;
}
} // namespace

std::string chipListText(const ChipEntry& chip) {
    std::int32_t width = static_cast<std::int32_t>(chip.width);
    std::uint32_t count = chip.size;
    // 65536 bytes at width 16 are divided by 2 and shown as "32768x16". The division is whole, so
    // a width of 12 divides by 1.
    if (width > 8) count /= static_cast<std::uint32_t>(width / 8);
    char text[80];
    if (count != 0)
        std::snprintf(text, sizeof text, "%-16.*s %ux%u", int(kChipNameSize - 1), chip.name, count,
                      chip.width);
    else
        std::snprintf(text, sizeof text, "%-16.*s", int(kChipNameSize - 1), chip.name);
    return text;
}

std::vector<std::string> chipListLines(std::uint32_t group) {
    std::vector<std::string> lines;
    if (group >= theChipGroupCount) return lines;
    std::uint32_t first = firstChipOfGroup(group);
    // Counting on from the first chip works because a group's chips are adjacent. An empty group
    // has chipCount 0, so the 0 that `firstChipOfGroup` then returns is not used.
    for (std::uint32_t i = 0; i < theChipGroups[group].chipCount && first + i < theChipCount; ++i)
        lines.push_back(chipListText(theChips[first + i]));
    return lines;
}

ChipSelection::ChipSelection() {
    showGroup(theSettings.chipGroupIndex < theChipGroupCount
                  ? static_cast<int>(theSettings.chipGroupIndex)
                  : -1);
    std::int64_t line = std::int64_t{theSettings.chipIndex} - listBase();
    if (group_ >= 0 && line >= 0 && line < static_cast<std::int64_t>(lines_.size()))
        chip_ = static_cast<int>(line);
}

std::vector<std::string> ChipSelection::groupNames() const {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < theChipGroupCount; ++i)
        names.emplace_back(theChipGroups[i].name, strnlen(theChipGroups[i].name, kChipNameSize));
    return names;
}

std::string ChipSelection::groupCountText() const {
    return countText(theChipGroupCount);
}

std::string ChipSelection::chipCountText() const {
    return countText(group_ >= 0 ? theChipGroups[group_].chipCount : 0);
}

void ChipSelection::selectGroup(int group) {
    if (group < 0) return;
    showGroup(group);
}

void ChipSelection::selectChip(int line) {
    chip_ = line >= 0 && line < static_cast<int>(lines_.size()) ? line : -1;
}

bool ChipSelection::accept() const {
    if (group_ < 0 || chip_ < 0) return false;
    theSettings.chipGroupIndex = static_cast<std::uint32_t>(group_);
    theSettings.chipIndex = listBase() + static_cast<std::uint32_t>(chip_);
    return true;
}

void ChipSelection::showGroup(int group) {
    group_ = group >= 0 && static_cast<std::uint32_t>(group) < theChipGroupCount ? group : -1;
    // A line number means nothing in another group's list, so it is dropped with the old lines.
    chip_ = -1;
    lines_ = group_ >= 0 ? chipListLines(static_cast<std::uint32_t>(group_))
                         : std::vector<std::string>{};
}

std::uint32_t ChipSelection::listBase() const {
    return firstChipOfGroup(static_cast<std::uint32_t>(group_));
}
