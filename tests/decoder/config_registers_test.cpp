/*
 * Checks how register values are formatted, edited in a form and stored, and which configuration
 * dialog the selected chip gets. Global registers live in theConfigRegisters and theConfigValues,
 * filled slot by slot through define(); a chip's own registers are an array the chip points to,
 * edited by way of FieldSpec copies. Users see register numbers that start at 1, while the tables
 * are indexed from 0. The global state is reset around each test.
 */
#include "config_registers.h"

#include "catalogue_file.h"
#include "configuration_command.h"
#include "field_form.h"
#include "settings_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ConfigRegistersTest : public testing::Test {
protected:
    void SetUp() override { resetDecoderState(); }
    void TearDown() override { resetDecoderState(); }

    // Fills one slot directly, without a catalogue. Slots left alone stay as the reset made them
    // and count as undefined.
    static void define(unsigned index, const char* name, char type, std::uint8_t width,
                       std::uint32_t value, const char* items = "") {
        ConfigRegister& reg = theConfigRegisters[index];
        std::strcpy(reg.name, name);
        reg.type = type;
        reg.width = width;
        std::strcpy(reg.items, items);
        theConfigValues[index] = value;
    }
};

TEST_F(ConfigRegistersTest, WidthZeroBecomesEightOnlyOutsideBinaryDecimalAndHex) {
    define(0, "Hex", 'H', 12, 0xABC);
    define(1, "Bin", 'B', 0, 5);
    define(2, "Minimal", 'h', 0, 0x1234);
    define(3, "Other", 'X', 0, 0xA);
    define(4, "Text", 'S', 16, 0x2B);
    // Hex digits follow the width: 12 bits give three, 16 bits give four. Width 0 gives no text
    // for 'B' and an unpadded 1234 for 'h', while 'X' is taken as 8 bits and shows 0A.
    const char* expected[] = {"ABC", "", "1234", "0A", "002B"};
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(formatRegisterValue(i), expected[i]) << i;
    // Formatting writes the replaced width back to the table, so it is not a pure read; 'B' and
    // 'h' must keep their 0.
    EXPECT_EQ(theConfigRegisters[1].width, 0);
    EXPECT_EQ(theConfigRegisters[2].width, 0);
    EXPECT_EQ(theConfigRegisters[3].width, 8);
}

TEST_F(ConfigRegistersTest, DialogRowsFollowTheNumberListAndStoreOnOk) {
    define(0, "Mode", 'd', 8, 3);
    define(2, "Clock", 'L', 8, 9, "1MHz,2MHz");
    define(3, "Name", 'S', 8, 0x1F);
    // Numbers 4, 1 and 3 are slots 3, 0 and 2, in that order. Number 0 names no slot and number 2
    // is the undefined slot 1, so three rows remain.
    const unsigned numbers[] = {4, 1, 3, 0, 2};
    ConfigRegistersForm form(numbers);
    ASSERT_EQ(form.rows().size(), 3u);
    EXPECT_EQ(theConfigValues[2], 1u); // clamped when the dialog opens

    const FormRow& name = form.rows()[0];
    EXPECT_EQ(name.controls[0].text, "Name");
    EXPECT_EQ(name.controls[1].kind, ControlKind::PlainEdit);
    EXPECT_EQ(name.controls[1].text, "1F");
    EXPECT_EQ(name.controls[2].text, "S");
    const FormRow& mode = form.rows()[1];
    EXPECT_EQ(mode.controls[0].rect, (DialogRect{10, 28, 60, 39}));
    EXPECT_EQ(mode.controls[1].kind, ControlKind::NumberEdit);
    EXPECT_EQ(mode.controls[2].text, ""); // lower-case letter
    EXPECT_EQ(form.rows()[2].controls[1].selected, 1);

    // Text is read back by type: 'S' takes "ff" as hex, 'd' takes "12" as decimal, and the list
    // stores the index of its item.
    form.rows()[0].controls[1].text = "ff";
    form.rows()[1].controls[1].text = "12";
    form.rows()[2].controls[1].selected = 0;
    form.accept();
    EXPECT_EQ(theConfigValues[3], 0xFFu);
    EXPECT_EQ(theConfigValues[0], 12u);
    EXPECT_EQ(theConfigValues[2], 0u);
}

TEST_F(ConfigRegistersTest, CommandIsEnabledOnlyWithSomethingToEdit) {
    EXPECT_FALSE(configurationEnabled()); // empty catalogue
    configRegistersPresent = 1;
    EXPECT_FALSE(configurationEnabled());

    ASSERT_EQ(loadCatalogueText("GROUP=G\nCHIP=A\n"), 0);
    EXPECT_EQ(configurationTarget(), ConfigurationTarget::GlobalRegisters);
    configRegistersPresent = 0;
    EXPECT_EQ(configurationTarget(), ConfigurationTarget::None);

    // With a handler set, the chip needs registers of its own before there is a target.
    theChips[0].handler = [] {};
    EXPECT_EQ(configurationTarget(), ConfigurationTarget::None);
    // The zeroed second entry ends the list. The chip keeps a pointer to this local array, so it
    // is usable only within this test.
    ChipRegister registers[] = {{"Speed", 'L', 1, {}, 8, "a,b", nullptr}, {}};
    theChips[0].registers = registers;
    EXPECT_EQ(configurationTarget(), ConfigurationTarget::ChipRegisters);
    // The catalogue has one chip, so index 1 selects none.
    theSettings.chipIndex = 1;
    EXPECT_FALSE(configurationEnabled());
}

TEST_F(ConfigRegistersTest, DefinedRegistersAreListedInTableOrder) {
    define(5, "B", 'H', 8, 0);
    define(1, "A", 'H', 8, 0);
    define(31, "Z", 'H', 8, 0);
    // Slots 1, 5 and 31 come out as numbers 2, 6 and 32, whatever order they were defined in.
    EXPECT_EQ(definedConfigRegisters(), (std::vector<unsigned>{2, 6, 32}));
}

TEST_F(ConfigRegistersTest, ChipRegistersAreEditedAsFieldsAndCopiedBack) {
    ASSERT_EQ(loadCatalogueText("GROUP=G\nCHIP=Flash\n"), 0);
    char label[9] = "boot";
    // Longer than a field's item text can be: the copy is cut to 512 characters.
    const std::string longItems(600, 'i');
    ChipRegister registers[] = {{"Mode", 'H', 0x12, {}, 8, nullptr, nullptr},
                                {"Label", 'S', 0, {}, 8, longItems.c_str(), label},
                                {nullptr, 0, 0, {}, 0, nullptr, nullptr}};
    theChips[0].handler = [] {};
    theChips[0].registers = registers;
    EXPECT_EQ(chipConfigurationCaption(theChips[0]), "Flash Configuration");

    std::vector<FieldSpec> fields = chipRegisterFields(theChips[0]);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_STREQ(fields[0].name, "Mode");
    EXPECT_EQ(fields[0].value, 0x12u);
    // A null item list becomes an empty string in the field.
    EXPECT_STREQ(fields[0].items, "");
    EXPECT_EQ(std::strlen(fields[1].items), 512u);
    EXPECT_EQ(fields[1].text, label);

    std::vector<FormRow> rows = openFieldForm(fields);
    rows[0].controls[1].text = "7f";
    rows[1].controls[1].text = "main";
    storeFieldForm(fields, rows);
    // The order matters: the form's text goes into the fields first, then from the fields into the
    // chip. Swapped, Mode would be stored as its old 0x12.
    storeChipRegisterFields(theChips[0], fields);
    EXPECT_EQ(registers[0].value, 0x7Fu);
    EXPECT_STREQ(label, "main");
}

} // namespace
