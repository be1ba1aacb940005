// The choice of one catalogue chip: the chip list texts and the selection arithmetic of the
// "Select Type" dialog, which only shows this model and forwards the user's clicks to it.
#pragma once

#include "chip_catalogue.h"

#include <string>
#include <vector>

// "%-16s %ux%u" with the chip's name, its size in words of its width when the width exceeds
// 8, and the width; only the padded name when that count is 0.
std::string chipListText(const ChipEntry& chip);

// The chip list of a group: chipCount lines from firstChipOfGroup(group); none for a group
// that does not exist.
std::vector<std::string> chipListLines(std::uint32_t group);

class ChipSelection {
public:
    // Opens on theSettings.chipGroupIndex and theSettings.chipIndex.
    ChipSelection();

    std::vector<std::string> groupNames() const;
    std::string groupCountText() const; // "[%u]" with theChipGroupCount
    std::string chipCountText() const;  // "[%u]" with the shown group's chipCount

    int selectedGroup() const { return group_; } // -1: none
    int selectedChip() const { return chip_; }   // line of chipLines(), -1: none
    const std::vector<std::string>& chipLines() const { return lines_; }

    // A new group selection (-1: none, which changes nothing) shows its chips, none selected.
    void selectGroup(int group);
    // A chip line, -1 for none; a number that is not a line selects none.
    void selectChip(int line);

    // OK, and a double-click on a chip line: false (stay open, nothing changed) without a
    // group and a chip; otherwise stores the choice in theSettings and returns true. The dialog
    // then closes and pauses 100 ms before the caller rebuilds the decoder menu.
    bool accept() const;

private:
    void showGroup(int group);
    // theChips index of line 0 of the shown list.
    std::uint32_t listBase() const;

    int group_ = -1;
    int chip_ = -1;
    std::vector<std::string> lines_;
};
