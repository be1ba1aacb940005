/*
 * Checks that menu items come from the table slots marked present, each with an id of 33000 plus
 * its slot index.
 */
#include "decoder_menu.h"

#include "catalogue_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DecoderMenuTest, AppendsPresentEntriesWithTheirIds) {
    resetDecoderState();
    EXPECT_TRUE(decoderMenuItems().empty());
    std::strcpy(theDecoderMenuTexts[0], "Erase");
    std::strcpy(theDecoderMenuTexts[3], "---");
    std::strcpy(theDecoderMenuTexts[4], "Not present");
    std::strcpy(theDecoderMenuTexts[15], "Verify");
    theDecoderMenu[0].present = 1;
    theDecoderMenu[3].present = 1;
    theDecoderMenu[15].present = 1;
    // Slot 4 has a text but no present flag, so it gives no item; "---" gives a flagged item with
    // an empty text.
    EXPECT_EQ(decoderMenuItems(),
              (std::vector<DecoderMenuItem>{
                  {33000, false, "Erase"}, {33003, true, ""}, {33015, false, "Verify"}}));
    resetDecoderState();
}

} // namespace
