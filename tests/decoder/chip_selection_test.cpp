/*
 * Checks how a chip is written as one line of text, and the state behind a dialog that picks a
 * chip by group. The fixture loads one small catalogue into global tables before its tests and
 * resets them afterwards. theSettings stores a chip's index in the whole catalogue, while the
 * selection works with a position among the lines of the chosen group, so the expectations follow
 * a choice from one numbering to the other and back through accept().
 */
#include "chip_selection.h"

#include "catalogue_file.h"
#include "settings_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ChipSelectionTest : public testing::Test {
protected:
    void SetUp() override {
        resetDecoderState();
        // Catalogue indexes run across groups: MemA 0, MemB 1, MemC 2, MemD 3. Group 1 has no
        // chips, and group 2 starts at chip 2.
        ASSERT_EQ(loadCatalogueText("GROUP=Serial\nCHIP=MemA,256\nCHIP=MemB,2kx16\n"
                                    "GROUP=Empty\nGROUP=Parallel\nCHIP=MemC,2kx12\nCHIP=MemD\n"),
                  0);
    }
    void TearDown() override { resetDecoderState(); }
};

ChipEntry chip(const char* name, std::uint32_t size, std::uint32_t width) {
    // The braces zero the remaining fields, so a test depends on just these three.
    ChipEntry entry{};
    std::strcpy(entry.name, name);
    entry.size = size;
    entry.width = width;
    return entry;
}

TEST(ChipListTextTest, CountsWordsOfTheWidthAboveEightBits) {
    EXPECT_EQ(chipListText(chip("MemA", 256, 8)), "MemA             256x8");
    // 2048 bytes in 16-bit words are 2048 / 2 = 1024. Twelve bits still count as one byte a word,
    // so the next size stays 2048.
    EXPECT_EQ(chipListText(chip("MemB", 2048, 16)), "MemB             1024x16");
    EXPECT_EQ(chipListText(chip("MemC", 2048, 12)), "MemC             2048x12");
    EXPECT_EQ(chipListText(chip("Wide", 100, 32)), "Wide             25x32");
    // A plain 64 / (4294967280 / 8) would be 0 and drop the size; this width must leave 64
    // undivided.
    EXPECT_EQ(chipListText(chip("Odd", 64, 0xFFFFFFF0u)), "Odd              64x4294967280");
    EXPECT_EQ(chipListText(chip("NoSize", 0, 8)), "NoSize          ");
    // One byte holds no whole 16-bit word, so the count is 0 and the size is left out, as for size
    // 0.
    EXPECT_EQ(chipListText(chip("Small", 1, 16)), "Small           ");
    EXPECT_EQ(chipListText(chip("AVeryLongChipName", 8, 8)), "AVeryLongChipName 8x8");
}

TEST_F(ChipSelectionTest, OpensOnTheStoredChoice) {
    theSettings.chipGroupIndex = 2;
    // Chip 3 is MemD, at position 3 - 2 = 1 of group 2.
    theSettings.chipIndex = 3;
    ChipSelection selection;
    EXPECT_EQ(selection.groupNames(), (std::vector<std::string>{"Serial", "Empty", "Parallel"}));
    EXPECT_EQ(selection.groupCountText(), "[3]");
    EXPECT_EQ(selection.selectedGroup(), 2);
    EXPECT_EQ(selection.chipLines(),
              (std::vector<std::string>{"MemC             2048x12", "MemD            "}));
    EXPECT_EQ(selection.selectedChip(), 1);
    EXPECT_EQ(selection.chipCountText(), "[2]");
}

TEST_F(ChipSelectionTest, StoredIndexesOutsideTheListSelectNothing) {
    theSettings.chipGroupIndex = 0;
    theSettings.chipIndex = 2; // a chip of another group
    ChipSelection otherGroup;
    EXPECT_EQ(otherGroup.selectedGroup(), 0);
    EXPECT_EQ(otherGroup.selectedChip(), -1);
    EXPECT_FALSE(otherGroup.accept());

    theSettings.chipGroupIndex = 3;
    ChipSelection noGroup;
    EXPECT_EQ(noGroup.selectedGroup(), -1);
    EXPECT_TRUE(noGroup.chipLines().empty());
    EXPECT_EQ(noGroup.chipCountText(), "[0]");
    EXPECT_FALSE(noGroup.accept());
    // The refused accept() must leave both stored indexes as they were.
    EXPECT_EQ(std::uint32_t{theSettings.chipGroupIndex}, 3u); // a copy: the record is packed
    EXPECT_EQ(std::uint32_t{theSettings.chipIndex}, 2u);
}

TEST_F(ChipSelectionTest, GroupChangeClearsTheChipAndOkStoresTheChoice) {
    ChipSelection selection;
    ASSERT_EQ(selection.selectedChip(), 0);
    selection.selectGroup(1);
    EXPECT_TRUE(selection.chipLines().empty());
    EXPECT_EQ(selection.chipCountText(), "[0]");
    EXPECT_FALSE(selection.accept());

    selection.selectGroup(-1); // no group selected: nothing happens
    EXPECT_EQ(selection.selectedGroup(), 1);

    selection.selectGroup(2);
    EXPECT_EQ(selection.selectedChip(), -1);
    EXPECT_FALSE(selection.accept());
    // Position 1 in group 2 is stored as catalogue index 2 + 1 = 3.
    selection.selectChip(1);
    ASSERT_TRUE(selection.accept());
    EXPECT_EQ(std::uint32_t{theSettings.chipGroupIndex}, 2u);
    EXPECT_EQ(std::uint32_t{theSettings.chipIndex}, 3u);
}

TEST_F(ChipSelectionTest, EmptyCatalogueShowsEmptyListsAndKeepsTheDialogOpen) {
    resetDecoderState();
    ChipSelection selection;
    EXPECT_TRUE(selection.groupNames().empty());
    EXPECT_EQ(selection.groupCountText(), "[0]");
    EXPECT_FALSE(selection.accept());
}

TEST_F(ChipSelectionTest, ChipsBeforeTheFirstGroupAreChosenAsListed) {
    // Group 0 lists the early chip and its own; the stored index must be the listed chip.
    ASSERT_EQ(loadCatalogueText("CHIP=Early\nGROUP=Only\nCHIP=Own\n"), 0);
    ChipSelection selection;
    ASSERT_EQ(selection.chipLines().size(), 2u);
    selection.selectChip(1);
    ASSERT_TRUE(selection.accept());
    EXPECT_EQ(std::uint32_t{theSettings.chipIndex}, 1u);
    EXPECT_STREQ(theChips[theSettings.chipIndex].name, "Own");
    // A new selection reads the stored index back to the same line.
    EXPECT_EQ(ChipSelection().selectedChip(), 1);
}

} // namespace
