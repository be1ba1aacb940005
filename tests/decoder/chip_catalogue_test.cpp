/*
 * Tests how a catalogue of GROUP= and CHIP= lines becomes the global tables theChipGroups and
 * theChips, and the size and field parsing that goes with it. Most tests load a text through
 * loadCatalogueText and then read the tables, their counts and the pending error text. Two also
 * call parseChipCatalogue with arrays of their own, to see the line message that the loader
 * replaces. As the tables are global, the fixture resets them before each test and releases them
 * after it.
 */
#include "chip_catalogue.h"

#include "catalogue_file.h"
#include "chip_size.h"
#include "copy_field.h"
#include "report_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {

class ChipCatalogueTest : public testing::Test {
protected:
    void SetUp() override { resetDecoderState(); }
    void TearDown() override { releaseChipCatalogue(); }
};

// Appends a running number to each line, so the names differ: the last of 4999 chips is C4998.
std::string repeatLines(const std::string& line, unsigned count) {
    std::string text;
    for (unsigned i = 0; i < count; ++i) text += line + std::to_string(i) + "\n";
    return text;
}

// Equals theChipCount after a successful load, as each chip is counted in one group.
std::uint32_t sumOfChipCounts() {
    std::uint32_t sum = 0;
    for (std::uint32_t g = 0; g < theChipGroupCount; ++g) sum += theChipGroups[g].chipCount;
    return sum;
}

TEST_F(ChipCatalogueTest, ExampleFileGivesTwoGroupsAndThreeChips) {
    // The path is joined by the compiler, so SCOPE_FIXTURES has to be a string literal.
    ASSERT_EQ(loadChipCatalogue(SCOPE_FIXTURES "/decoder/example.cfg"), 0);
    EXPECT_EQ(pendingErrorText(), "");
    ASSERT_EQ(theChipCount, 3u);
    ASSERT_EQ(theChipGroupCount, 2u);

    EXPECT_STREQ(theChipGroups[0].name, "Serial");
    EXPECT_EQ(theChipGroups[0].chipCount, 2u);
    // firstChip is an index into theChips, so the second group starts at 2, after the two chips of
    // the first.
    EXPECT_EQ(theChipGroups[0].firstChip, 0);
    EXPECT_STREQ(theChipGroups[1].name, "Parallel");
    EXPECT_EQ(theChipGroups[1].chipCount, 1u);
    EXPECT_EQ(theChipGroups[1].firstChip, 2);

    struct Expected {
        const char* name;
        std::uint32_t group, size, width;
        const char* param;
    };
    const Expected expected[] = {
        {"MemA", 0, 256, 8, ""}, {"MemB", 0, 2048, 8, ""}, {"MemC", 1, 131072, 16, "fast"}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ChipEntry& chip = theChips[i];
        EXPECT_STREQ(chip.name, expected[i].name);
        EXPECT_EQ(chip.group, expected[i].group);
        EXPECT_EQ(chip.size, expected[i].size);
        EXPECT_EQ(chip.width, expected[i].width);
        EXPECT_STREQ(chip.param, expected[i].param);
        // Loading fills in just the text fields. The handler, pins and registers are still unset
        // afterwards.
        EXPECT_EQ(chip.handler, nullptr);
        EXPECT_EQ(chip.pins, nullptr);
        EXPECT_EQ(chip.registers, nullptr);
        EXPECT_EQ(chip.pinCount, 0u);
    }
    EXPECT_EQ(firstChipOfGroup(1), 2u);
    // A group that does not exist gives 0, which is also a valid chip index, so the result alone
    // does not tell the two apart.
    EXPECT_EQ(firstChipOfGroup(7), 0u);
}

TEST(ChipSizeTest, DescriptionsGiveSizeAndWidth) {
    struct Case {
        const char* text;
        std::uint32_t size, width;
    };
    // A k after the size multiplies it by 1024, and the width follows the x, with 8 when there is
    // none. In 2x16k the k comes after the width and scales nothing. -1 wraps to 0xFFFFFFFF, while
    // a number too large stops at 0x7FFFFFFF.
    const Case cases[] = {{"256", 256, 8},
                          {"2k", 2048, 8},
                          {"2kx16", 2048, 16},
                          {"2KX16", 2048, 16},
                          {"128x16", 128, 16},
                          {"2x16k", 2, 16},
                          {"(8)", 0, 8},
                          {"x0", 0, 0},
                          {"", 0, 8},
                          {"-1", 0xFFFFFFFF, 8},
                          {"99999999999", 0x7FFFFFFF, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<ChipSize> size = decodeChipSize(c.text);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->size, c.size);
        EXPECT_EQ(size->width, c.width);
    }
    // A closing bracket right after the leading number is refused, but a text that opens with a
    // bracket is accepted with size 0.
    EXPECT_FALSE(decodeChipSize("8)"));
    EXPECT_TRUE(decodeChipSize("(8)"));
}

TEST(CopyFieldTest, StopsAtCommaLineFeedOrCapacity) {
    char field[6];
    const char* text = "abcdefgh,rest";
    const char* next = CopyField(field, text, sizeof field);
    EXPECT_STREQ(field, "abcde");
    // The comma is at index 8, so the next field starts at 9. The rest of the long field is
    // skipped although only five characters and the terminator fit.
    EXPECT_EQ(next, text + 9);
    // The line feed ends the record before the comma is reached, so there is no next field and the
    // result is null.
    EXPECT_EQ(CopyField(field, "ab\ncd,e", sizeof field), nullptr);
    EXPECT_STREQ(field, "ab");
    // A null source empties the field, so the result of one call can be passed to the next even
    // when the line has run out of fields.
    EXPECT_EQ(CopyField(field, nullptr, sizeof field), nullptr);
    EXPECT_STREQ(field, "");
}

TEST_F(ChipCatalogueTest, LineRulesCommentsCaseBlanksAndLongNames) {
    const std::string name40(40, 'n');
    // Covers a comment line, an unknown line without blanks in front, keywords in mixed case,
    // blanks before the line end and both kinds of line end. None of these is an error.
    ASSERT_EQ(loadCatalogueText(";only a comment\n"
                                "x\n"
                                "group=First ; trailing comment\n"
                                "Chip=" +
                                name40 +
                                ",2kx16,p1\n"
                                "cHiP=Plain\t \r\n"
                                "GROUP=Empty,ignored\n"
                                "GROUP=Last\r\n"
                                "CHIP=Crlf,64,fast\r\n"),
              0);
    ASSERT_EQ(theChipCount, 3u);
    ASSERT_EQ(theChipGroupCount, 3u);
    EXPECT_STREQ(theChipGroups[0].name, "First");
    // Names are cut to 27 characters, and the fields behind the long name are still read
    // correctly.
    EXPECT_EQ(std::string(theChips[0].name), name40.substr(0, 27));
    EXPECT_EQ(theChips[0].size, 2048u);
    EXPECT_EQ(theChips[0].width, 16u);
    EXPECT_STREQ(theChips[0].param, "p1");
    EXPECT_STREQ(theChips[1].name, "Plain");
    // A chip without a size field loads with size 0 and the default width of 8.
    EXPECT_EQ(theChips[1].size, 0u);
    EXPECT_EQ(theChips[1].width, 8u);
    EXPECT_STREQ(theChipGroups[1].name, "Empty");
    EXPECT_EQ(theChipGroups[1].chipCount, 0u);
    // -1 marks a group without chips, so firstChip must be checked before it is used as an index.
    EXPECT_EQ(theChipGroups[1].firstChip, -1);
    EXPECT_STREQ(theChipGroups[2].name, "Last");
    EXPECT_STREQ(theChips[2].param, "fast");
    EXPECT_EQ(sumOfChipCounts(), theChipCount);
}

TEST_F(ChipCatalogueTest, MissingFileIsAnEmptySuccess) {
    // Leaves an old message behind, to show that loading clears it even when there is no file.
    SetErrorText("earlier");
    EXPECT_EQ(loadChipCatalogue(testing::TempDir() + "no-such-catalogue.cfg"), 0);
    EXPECT_EQ(pendingErrorText(), "");
    EXPECT_EQ(theChipCount, 0u);
    EXPECT_EQ(theChipGroupCount, 0u);
    EXPECT_EQ(theChipGroups, nullptr);
    EXPECT_EQ(firstChipOfGroup(0), 0u);
}

TEST_F(ChipCatalogueTest, FailuresLeaveTheirTextAndTables) {
    struct Case {
        std::string name;
        std::string text;
        std::string error;
        std::uint32_t chips, groups; // counts afterwards
    };
    // The first four are refused with no tables left. The last two fail while the tables are being
    // filled, so tables and counts remain. The indented CHIP=B is not counted, giving 2 chips, but
    // CHIP=B,8) is counted before its size is found bad, giving 3.
    const std::vector<Case> cases = {
        {"100 groups", repeatLines("GROUP=G", 100) + "CHIP=A\n",
         "Error in QX.CFG: too many groups!\n", 0, 0},
        {"5000 chips", "GROUP=G\n" + repeatLines("CHIP=C", 5000),
         "Error in QX.CFG: too many chips!\n", 0, 0},
        {"no chip", "GROUP=A\nGROUP=B\n", "Not found defined CHIPs\n", 0, 0},
        {"no group", "CHIP=A,16\n", "Not found defined GROUPs\n", 0, 0},
        {"unrecognised", "GROUP=G\nCHIP=A,16\n CHIP=B\nCHIP=C\n", "Error load CFG file!", 2, 1},
        {"bad size", "GROUP=G\nCHIP=A,16\nCHIP=B,8)\nCHIP=C\n", "Error load CFG file!", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadCatalogueText(c.text), 2);
        EXPECT_EQ(pendingErrorText(), c.error);
        EXPECT_EQ(theChipCount, c.chips);
        EXPECT_EQ(theChipGroupCount, c.groups);
        EXPECT_EQ(theChipGroups == nullptr, c.groups == 0);
    }
}

TEST_F(ChipCatalogueTest, FillingStopsAtTheBadLineAndCountsNoChips) {
    ASSERT_EQ(loadCatalogueText("GROUP=G\nCHIP=A,16\n CHIP=B\nCHIP=C\n"), 2);
    EXPECT_STREQ(theChips[0].name, "A");
    EXPECT_EQ(theChips[0].size, 16u);
    // The second entry was reserved but not reached: its width is 0 and not the default 8.
    EXPECT_STREQ(theChips[1].name, "");
    EXPECT_EQ(theChips[1].width, 0u);
    // The chips of a group are not yet counted when filling breaks off, although chip A is already
    // in the table.
    EXPECT_EQ(theChipGroups[0].chipCount, 0u);

    // The line message is what the filling pass leaves before the loader replaces it.
    std::string path = writeCatalogueFile("GROUP=G\n\n  CHIP=B ; x\n");
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    ChipEntry chips[1] = {};
    ChipGroup groups[1] = {};
    EXPECT_EQ(parseChipCatalogue(chips, groups, file), 3);
    std::fclose(file);
    // The message quotes the line with its leading blanks but without the comment and the blank
    // before it.
    EXPECT_EQ(pendingErrorText(), "Error in QX.CFG line 3:\n  CHIP=B\n");
}

TEST_F(ChipCatalogueTest, LimitsAreNinetyNineGroupsAndFourThousandNineHundredNinetyNineChips) {
    // 99 groups is the most that loads, and the chip belongs to the last of them, at index 98.
    ASSERT_EQ(loadCatalogueText(repeatLines("GROUP=G", 99) + "CHIP=A\n"), 0);
    EXPECT_EQ(theChipGroupCount, 99u);
    EXPECT_EQ(theChipGroups[98].chipCount, 1u);

    ASSERT_EQ(loadCatalogueText("GROUP=G\n" + repeatLines("CHIP=C", 4999)), 0);
    EXPECT_EQ(theChipCount, 4999u);
    EXPECT_STREQ(theChips[4998].name, "C4998");
    EXPECT_EQ(sumOfChipCounts(), 4999u);
}

TEST_F(ChipCatalogueTest, LongLineIsReadInPiecesOf999Characters) {
    std::string first = "CHIP=Long,16,";
    // The prefix has 13 characters, so 986 are added to make 999. No line feed follows, and
    // CHIP=Next begins exactly where the next piece is read, so it counts as a line of its own.
    first += std::string(999 - first.size(), 'p');
    ASSERT_EQ(loadCatalogueText("GROUP=G\n" + first + "CHIP=Next,32\n"), 0);
    ASSERT_EQ(theChipCount, 2u);
    // The parameter keeps 95 of the 986 characters.
    EXPECT_EQ(std::string(theChips[0].param), std::string(95, 'p'));
    EXPECT_STREQ(theChips[1].name, "Next");

    std::string path = writeCatalogueFile("GROUP=G\n" + first + std::string(501, 'q') + "\n");
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    ChipEntry chips[1] = {};
    ChipGroup groups[1] = {};
    EXPECT_EQ(parseChipCatalogue(chips, groups, file), 3);
    std::fclose(file);
    EXPECT_EQ(pendingErrorText(), "Error in QX.CFG line 3:\n" + std::string(501, 'q') + "\n");
}

TEST_F(ChipCatalogueTest, ChipsBeforeTheFirstGroupBelongToGroupZero) {
    ASSERT_EQ(loadCatalogueText("CHIP=Early\nGROUP=A\nCHIP=Own\nGROUP=B\nCHIP=Other\n"), 0);
    EXPECT_EQ(theChips[0].group, 0u);
    EXPECT_EQ(theChips[1].group, 0u);
    // The early chip counts towards group 0, but firstChip points at the first chip after the
    // GROUP line. firstChipOfGroup(0) gives 0, the early chip, so the two can differ.
    EXPECT_EQ(theChipGroups[0].firstChip, 1);
    EXPECT_EQ(theChipGroups[0].chipCount, 2u);
    EXPECT_EQ(firstChipOfGroup(0), 0u);
    EXPECT_EQ(theChipGroups[1].firstChip, 2);
    EXPECT_EQ(sumOfChipCounts(), theChipCount);
}

TEST_F(ChipCatalogueTest, ReloadReplacesAndReleaseEmpties) {
    ASSERT_EQ(loadChipCatalogue(SCOPE_FIXTURES "/decoder/example.cfg"), 0);
    // Loading over a filled table needs no release in between: the three chips of the example are
    // gone and just the new one remains.
    ASSERT_EQ(loadCatalogueText("GROUP=Only\nCHIP=One\n"), 0);
    EXPECT_EQ(theChipCount, 1u);
    EXPECT_STREQ(theChipGroups[0].name, "Only");
    releaseChipCatalogue();
    // Release sets the pointers to null along with the counts, so no stale table can be reached
    // through them.
    EXPECT_EQ(theChips, nullptr);
    EXPECT_EQ(theChipGroups, nullptr);
    EXPECT_EQ(theChipCount, 0u);
    EXPECT_EQ(theChipGroupCount, 0u);
}

} // namespace
