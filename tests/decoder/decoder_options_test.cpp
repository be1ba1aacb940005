/*
 * Checks how decoder options travel between the global settings and a DecoderOptions copy.
 * currentDecoderOptions() turns the stored integers into booleans, and storeDecoderOptions()
 * writes them back as 1 or 0, with the debug mode going to a global of its own. The listing test
 * uses neither and only cuts a generated text into lines.
 */
#include "decoder_options.h"

#include "catalogue_file.h"
#include "settings_record.h"

#include <gtest/gtest.h>

namespace {

class DecoderOptionsTest : public testing::Test {
protected:
    void SetUp() override { resetDecoderState(); }
    void TearDown() override { resetDecoderState(); }
};

TEST_F(DecoderOptionsTest, CopiesInAsTicksAndWritesBackOnOk) {
    theSettings.decoderHex = 1;
    theSettings.decoderDumpView = 0x100; // non-zero reads as ticked
    decoderDebugMode = 5;
    DecoderOptions options = currentDecoderOptions();
    EXPECT_TRUE(options.hex);
    EXPECT_FALSE(options.dec);
    EXPECT_TRUE(options.dumpView);
    EXPECT_TRUE(options.debugMode);

    options.hex = true;
    options.ascii = true;
    options.dumpView = false;
    options.debugMode = false;
    options.showHeader = true;
    storeDecoderOptions(options);
    EXPECT_EQ(theSettings.decoderHex, 1);
    EXPECT_EQ(theSettings.decoderAscii, 1);
    EXPECT_EQ(std::uint32_t{theSettings.decoderDumpView}, 0u); // a copy: the record is packed
    EXPECT_EQ(theSettings.decoderShowHeader, 1);
    EXPECT_EQ(theSettings.decoderDec, 0);
    EXPECT_EQ(decoderDebugMode, 0);
}

TEST_F(DecoderOptionsTest, BoxTableCoversEveryOptionOnce) {
    DecoderOptions all;
    for (const DecoderOptionBox& box : kDecoderOptionBoxes) {
        // A box that names the same member as an earlier one would find it already true here.
        EXPECT_FALSE(all.*box.value) << box.text;
        all.*box.value = true;
    }
    storeDecoderOptions(all);
    EXPECT_EQ(theSettings.decoderAutorun, 1);
    EXPECT_EQ(theSettings.decoderAppendNew, 1);
    EXPECT_EQ(theSettings.decoderBin, 1);
    EXPECT_EQ(decoderDebugMode, 1);
}

TEST(AutorunListingTest, TitleBlankLineAndOneHundredReadLines) {
    const std::string listing = autorunListing();
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < listing.size();) {
        std::size_t end = listing.find("\r\n", at);
        // This has to end the test: with end at npos, end + 2 would wrap to 1 and the loop would
        // start over.
        ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
        lines.push_back(listing.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_FALSE(lines[0].empty());
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "READ 000, AA");
    EXPECT_EQ(lines[3], "READ 001, AB");
    EXPECT_EQ(lines[101], "READ 063, C9");
}

} // namespace
