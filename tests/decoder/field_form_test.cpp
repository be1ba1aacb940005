/*
 * Checks the form that lets a user edit a list of field specs. openFieldForm() turns the specs
 * into rows of controls and may correct the specs as it does so; storeFieldForm() reads the
 * controls back into the same specs. The tests open a form, change its controls as a user would,
 * store it and look at the specs. The type letter picks the kind of control, and its case decides
 * whether a label or type letter is shown with it.
 */
#include "field_form.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Members not given here are zero, including the text pointer, which a text field's test must set
// before opening the form. Name and items are copied unchecked and must fit their arrays.
FieldSpec field(const char* name, char type, std::uint8_t width, std::uint32_t value,
                const char* items = "") {
    FieldSpec spec{};
    std::strcpy(spec.name, name);
    spec.type = type;
    spec.width = width;
    spec.value = value;
    std::strcpy(spec.items, items);
    return spec;
}

std::vector<ControlKind> kinds(const FormRow& row) {
    std::vector<ControlKind> result;
    for (const FormControl& control : row.controls) result.push_back(control.kind);
    return result;
}

TEST(FieldFormTest, NumberRowsShowValueAndTypeLetter) {
    FieldSpec fields[] = {field("Rate", 'D', 32, 1000), field("Mask", 'H', 0, 0x5A),
                          field("Bits", 'b', 4, 5)};
    std::vector<FormRow> rows = openFieldForm(fields);
    ASSERT_EQ(rows.size(), 3u);
    // A width of 0 is replaced by 8 in the spec itself when the form opens.
    EXPECT_EQ(fields[1].width, 8);

    const FormRow& rate = rows[0];
    ASSERT_EQ(kinds(rate), (std::vector<ControlKind>{ControlKind::Label, ControlKind::NumberEdit,
                                                     ControlKind::Label}));
    EXPECT_EQ(rate.controls[0].text, "Rate");
    EXPECT_EQ(rate.controls[0].rect, (DialogRect{10, 8, 60, 19}));
    EXPECT_EQ(rate.controls[1].text, "1000");
    EXPECT_EQ(rate.controls[1].rect, (DialogRect{70, 6, 140, 18}));
    EXPECT_EQ(rate.controls[2].text, "D");
    EXPECT_EQ(rate.controls[2].rect, (DialogRect{145, 8, 156, 19}));

    // Hexadecimal digits include letters, so this row has a plain edit where the decimal and
    // binary rows have a number edit.
    EXPECT_EQ(rows[1].controls[1].kind, ControlKind::PlainEdit);
    EXPECT_EQ(rows[1].controls[1].text, "5A");
    // Rows are 20 units apart: the edit of row 0 starts at 6, this one at 26.
    EXPECT_EQ(rows[1].controls[1].rect, (DialogRect{70, 26, 140, 38}));
    EXPECT_EQ(rows[1].controls[2].text, "H");

    EXPECT_EQ(rows[2].controls[1].kind, ControlKind::NumberEdit);
    EXPECT_EQ(rows[2].controls[1].text, "0101");
    EXPECT_EQ(rows[2].controls[2].text, ""); // lower-case letter: no static text

    rows[0].controls[1].text = "4294967295";
    // The row's type sets the base for reading the text back, and a hexadecimal text may carry a
    // 0x prefix.
    rows[1].controls[1].text = "0x1f";
    rows[2].controls[1].text = "1111";
    storeFieldForm(fields, rows);
    EXPECT_EQ(fields[0].value, 4294967295u);
    EXPECT_EQ(fields[1].value, 0x1Fu);
    EXPECT_EQ(fields[2].value, 15u);
}

TEST(FieldFormTest, BitBoxesFollowTheirLabelsHighestBitFirst) {
    FieldSpec fields[] = {field("Mode", 'C', 3, 4, "ab,c,xyz")};
    std::vector<FormRow> rows = openFieldForm(fields);
    const FormRow& row = rows[0];
    ASSERT_EQ(row.controls.size(), 7u);
    // A label takes 4 units a character plus 8 ("ab" 16, "c" 12, "xyz" 20) and a box 12, each
    // starting where the one before it ends.
    const std::vector<DialogRect> rects = {{10, 8, 60, 19},  {70, 8, 86, 18},   {86, 6, 98, 18},
                                           {98, 8, 110, 18}, {110, 6, 122, 18}, {122, 8, 142, 18},
                                           {142, 6, 154, 18}};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row.controls[i].rect, rects[i]);
    }
    EXPECT_EQ(row.controls[1].text, "ab");
    EXPECT_EQ(row.controls[2].kind, ControlKind::CheckBox);
    // The value 4 is binary 100, so only the box of bit 2, the first one, is ticked.
    EXPECT_TRUE(row.controls[2].checked);
    EXPECT_FALSE(row.controls[4].checked);
    EXPECT_FALSE(row.controls[6].checked);

    rows[0].controls[2].checked = false;
    // Bit 2 cleared and bit 0 set turn binary 100 into 001.
    rows[0].controls[6].checked = true;
    storeFieldForm(fields, rows);
    EXPECT_EQ(fields[0].value, 1u);
}

TEST(FieldFormTest, BitBoxesWithoutLabelsAreTwelveUnitsApart) {
    FieldSpec fields[] = {field("", 'c', 0, 0x81)};
    std::vector<FormRow> rows = openFieldForm(fields);
    EXPECT_EQ(fields[0].width, 8);
    ASSERT_EQ(rows[0].controls.size(), 9u);
    EXPECT_EQ(rows[0].controls[1].rect, (DialogRect{70, 6, 82, 18}));
    // Control 0 is the field's label, so the eighth box is control 8 and starts at 70 + 7 * 12 =
    // 154.
    EXPECT_EQ(rows[0].controls[8].rect, (DialogRect{154, 6, 166, 18}));
    EXPECT_TRUE(rows[0].controls[1].checked);
    EXPECT_TRUE(rows[0].controls[8].checked);
    storeFieldForm(fields, rows);
    EXPECT_EQ(fields[0].value, 0x81u);
}

TEST(FieldFormTest, ChoiceIsClampedToTheItemsWhenTheFormOpens) {
    FieldSpec fields[] = {field("Speed", 'L', 8, 7, "slow,fast,"), field("None", 'l', 8, 0)};
    std::vector<FormRow> rows = openFieldForm(fields);
    // The comma at the end of "slow,fast," adds no item, so the highest valid choice is 1 and 7 is
    // cut to it.
    EXPECT_EQ(fields[0].value, 1u); // even if the form is then cancelled
    const FormControl& list = rows[0].controls[1];
    EXPECT_EQ(list.kind, ControlKind::DropDown);
    EXPECT_EQ(list.rect, (DialogRect{70, 6, 153, 55}));
    EXPECT_EQ(list.items, (std::vector<std::string>{"slow", "fast"}));
    EXPECT_EQ(list.selected, 1);
    // With no items there is nothing to clamp to, so the value becomes kNoChoice and the selection
    // -1; storing the form keeps it so.
    EXPECT_EQ(fields[1].value, kNoChoice);
    EXPECT_EQ(rows[1].controls[1].selected, -1);

    rows[0].controls[1].selected = 0;
    storeFieldForm(fields, rows);
    EXPECT_EQ(fields[0].value, 0u);
    EXPECT_EQ(fields[1].value, kNoChoice);
}

TEST(FieldFormTest, TextFieldWidthAndPlaceFollowItsLabelAndLength) {
    // Width 0 stands for 8 characters here, so the buffer needs 9 bytes with the terminator. The
    // spec only points to the buffer, which must outlive the form.
    char shortText[9] = "abc";
    char longText[41] = "";
    FieldSpec fields[] = {field("Name", 'S', 0, 0), field("", 's', 40, 0)};
    fields[0].text = shortText;
    fields[1].text = longText;
    std::vector<FormRow> rows = openFieldForm(fields);
    const FormControl& named = rows[0].controls[1];
    EXPECT_EQ(named.kind, ControlKind::TextEdit);
    EXPECT_EQ(named.rect, (DialogRect{70, 6, 140, 18}));
    EXPECT_EQ(named.text, "abc");
    EXPECT_EQ(named.maxLength, 8u);
    const FormControl& wide = rows[1].controls[1];
    // An unlabelled field starts at 5 instead of 70, and its 40 characters take 7 units each plus
    // 3.
    EXPECT_EQ(wide.rect, (DialogRect{5, 26, 5 + 7 * 40 + 3, 38}));
    EXPECT_EQ(wide.maxLength, 40u);

    // Ten characters are stored as the first eight, so even a text longer than maxLength stays
    // within the caller's buffer.
    rows[0].controls[1].text = "0123456789";
    rows[1].controls[1].text = "typed";
    storeFieldForm(fields, rows);
    EXPECT_STREQ(shortText, "01234567");
    EXPECT_STREQ(longText, "typed");
}

TEST(FieldFormTest, AtMostThirtyTwoRows) {
    std::vector<FieldSpec> fields(40, field("n", 'D', 8, 1));
    EXPECT_EQ(openFieldForm(fields).size(), 32u);
}

} // namespace
