/*
 * Checks how the global pin table drives channel names and the channel setup form.
 * nameChannelsFromPins() copies pin names into the channel settings, while DecoderChannelsSetup
 * builds a row for each pin and writes the selections back on accept(). Both work on globals, so
 * the fixture resets them around each test.
 */
#include "decoder_pins.h"

#include "catalogue_file.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DecoderPinsTest : public testing::Test {
protected:
    void SetUp() override { resetDecoderState(); }
    void TearDown() override { resetDecoderState(); }

    // The name is copied without a length check, so it must fit the table's fixed array with its
    // terminator.
    static void setPin(unsigned index, const char* name, std::uint32_t channel) {
        std::strcpy(theDecoderPins[index].name, name);
        theDecoderPins[index].channel = channel;
    }
};

TEST_F(DecoderPinsTest, NamesOnlyTheChannelsThatCarryPins) {
    setPin(0, "SCL", 0);
    setPin(1, "SDA", 2);
    nameChannelsFromPins();
    EXPECT_EQ(theChannelSettings[0].name, "SCL");
    EXPECT_EQ(theChannelSettings[0].enabled, 1);
    EXPECT_EQ(theChannelSettings[2].name, "SDA");
    EXPECT_EQ(theChannelSettings[2].enabled, 1);
    for (unsigned ch : {1u, 3u, 4u, 5u, 6u, 7u}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(theChannelSettings[ch].name, "");
        EXPECT_EQ(theChannelSettings[ch].enabled, 0);
    }
}

TEST_F(DecoderPinsTest, WalkStopsAtAPinWithoutChannel) {
    setPin(0, "CS", kNoChannel);
    // This pin has a valid channel, yet channel 1 stays unnamed because pin 0 before it has none
    // and ends the walk.
    setPin(1, "CLK", 1);
    nameChannelsFromPins();
    for (const ChannelSettings& channel : theChannelSettings) {
        EXPECT_EQ(channel.name, "");
        EXPECT_EQ(channel.enabled, 0);
    }
}

TEST_F(DecoderPinsTest, SetupListsChannelsAndClampsOnOpening) {
    theSettings.channelCount = 4;
    setPin(0, "D0", 6);
    setPin(1, "D1", 1);
    setPin(2, "D2", kNoChannel);
    DecoderChannelsSetup setup; // then cancelled
    ASSERT_EQ(setup.rows().size(), 3u);
    // Channel 6 is clamped to the last of four, index 3, by the constructor alone; no accept() is
    // needed. A pin without a channel is not clamped.
    EXPECT_EQ(theDecoderPins[0].channel, 3u);
    EXPECT_EQ(theDecoderPins[2].channel, kNoChannel);

    const FormRow& row = setup.rows()[1];
    ASSERT_EQ(row.controls.size(), 2u);
    EXPECT_EQ(row.controls[0].kind, ControlKind::Label);
    EXPECT_EQ(row.controls[0].text, "D1");
    EXPECT_EQ(row.controls[0].rect, (DialogRect{10, 28, 60, 39}));
    EXPECT_EQ(row.controls[1].kind, ControlKind::DropDown);
    EXPECT_EQ(row.controls[1].rect, (DialogRect{70, 26, 153, 75}));
    EXPECT_EQ(row.controls[1].items,
              (std::vector<std::string>{"1: C1", "2: C2", "3: C3", "4: C4"}));
    // Selections are indexes from 0 while the item texts count from 1, so 3 is the entry "4: C4".
    EXPECT_EQ(setup.rows()[0].controls[1].selected, 3);
    EXPECT_EQ(setup.rows()[1].controls[1].selected, 1);
    EXPECT_EQ(setup.rows()[2].controls[1].selected, -1);
}

TEST_F(DecoderPinsTest, SetupOkStoresTheSelectedEntries) {
    theSettings.channelCount = 8;
    setPin(0, "A", 0);
    setPin(1, "B", 5);
    DecoderChannelsSetup setup;
    setup.rows()[0].controls[1].selected = 7;
    // A selection of -1 means no entry and must be stored as kNoChannel, not as a channel number.
    setup.rows()[1].controls[1].selected = -1;
    setup.accept();
    EXPECT_EQ(theDecoderPins[0].channel, 7u);
    EXPECT_EQ(theDecoderPins[1].channel, kNoChannel);
}

TEST_F(DecoderPinsTest, EmptyPinTableGivesNoRows) {
    EXPECT_TRUE(DecoderChannelsSetup().rows().empty());
}

} // namespace
