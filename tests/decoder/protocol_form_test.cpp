/*
 * Checks the form that builds a decoder stack, and the global choice of what gets decoded, against
 * a small hand-written library, so nothing here needs real decoders. The form's tests push
 * decoders by library index, change option values by position and then ask for the stack as text,
 * which is where wrong values are refused. The other tests work on globals: the protocol choice,
 * the declared pins and the channel settings. Their fixture resets the state around each test, and
 * each test declares its pins before it reads or moves them.
 */
#include "decoder_pins.h"
#include "decoder_run.h"
#include "protocol_choice.h"
#include "protocol_form.h"

#include "catalogue_file.h"
#include "sample_buffer.h"

#include <gtest/gtest.h>

namespace {

using Type = DecoderOptionInfo::Type;

// A few decoders as the library declares them, cut down.
std::vector<DecoderInfo> library() {
    DecoderInfo uart{"uart", "UART", "Universal Asynchronous Receiver/Transmitter"};
    uart.options = {{"baudrate", "Baud rate", Type::Integer, "115200", {}},
                    {"parity", "Parity", Type::Text, "none", {"none", "odd", "even"}},
                    {"stop_bits", "Stop bits", Type::Real, "1.0", {"0.0", "0.5", "1.0", "1.5"}}};
    uart.inputs = {"logic"};
    uart.outputs = {"uart"};
    // The one decoder here whose output another one takes, and one without options, so its part of
    // a stack's text is its id alone.
    DecoderInfo i2c{"i2c", "I²C", "Inter-Integrated Circuit"};
    i2c.inputs = {"logic"};
    i2c.outputs = {"i2c"};
    DecoderInfo eeprom{"eeprom24xx", "24xx EEPROM", "24xx I²C EEPROM"};
    eeprom.options = {{"chip", "Chip", Type::Text, "generic", {"generic", "microchip_24lc64"}},
                      {"addr_counter", "Initial address", Type::Integer, "0", {}}};
    eeprom.inputs = {"i2c"};
    DecoderInfo clock{"timing", "Timing", "Timing calculation with frequency and averaging"};
    // Unit is text without listed choices, which leaves it open to free text, and Factor is the
    // real number without a list; the refusal tests need both.
    clock.options = {{"avg_period", "Averaging period", Type::Integer, "100", {}},
                     {"unit", "Unit", Type::Text, "time", {}},
                     {"factor", "Factor", Type::Real, "1.5", {}}};
    clock.inputs = {"logic"};
    // The order matters: tests push by index, 0 for uart, 1 for i2c, 2 for eeprom24xx and 3 for
    // timing.
    return {uart, i2c, eeprom, clock};
}

// Returns ids, not the displayed titles. candidates() gives indices into decoders(), so they stay
// valid for push() whatever the filter leaves out.
std::vector<std::string> titles(const ProtocolForm& form, std::string_view filter) {
    std::vector<std::string> found;
    for (std::size_t i : form.candidates(filter)) found.push_back(form.decoders()[i].id);
    return found;
}

TEST(ProtocolFormTest, ListsWhatFitsTheStackFilteredAsTyped) {
    ProtocolForm form(library());
    EXPECT_EQ(decoderTitle(form.decoders()[0]),
              "uart \u2013 Universal Asynchronous Receiver/Transmitter");
    EXPECT_EQ(titles(form, ""), (std::vector<std::string>{"uart", "i2c", "timing"}));
    EXPECT_EQ(titles(form, "INTEGRATED"), (std::vector<std::string>{"i2c"}));
    // The filter also looks into the long names and ignores case: "Integrated" and "calculation"
    // both hold "at", while nothing in uart's names does.
    EXPECT_EQ(titles(form, "AT"), (std::vector<std::string>{"i2c", "timing"}));
    form.push(1);
    EXPECT_EQ(titles(form, ""), (std::vector<std::string>{"eeprom24xx"}));
    // The EEPROM decoder declares no outputs, so nothing can be stacked on it.
    form.push(2);
    EXPECT_TRUE(titles(form, "").empty());
    form.pop();
    form.pop();
    // One pop more than was pushed: on an empty stack it must do nothing, and the three decoders
    // that take logic are offered again.
    form.pop();
    EXPECT_EQ(titles(form, "").size(), 3u);
}

TEST(ProtocolFormTest, StackTextHoldsTheChangedOptionsAndRefusesWrongOnes) {
    ProtocolForm form(library());
    std::string error;
    EXPECT_FALSE(form.stackText(error));
    EXPECT_EQ(error, "Choose a decoder");

    form.push(0);
    EXPECT_EQ(form.layers()[0].values, (std::vector<std::string>{"115200", "none", "1.0"}));
    // Values equal to their defaults are left out, so an untouched layer is just its id.
    EXPECT_EQ(*form.stackText(error), "uart");
    form.setValue(0, 0, "19200");
    form.setValue(0, 1, "even");
    EXPECT_EQ(*form.stackText(error), "uart:baudrate=19200:parity=even");

    // One wrong value a row, with the option's position in its decoder. The twenty nines are all
    // digits but exceed 64 bits, and ":" and ">" are refused because they separate options and
    // layers in the stack's text.
    const struct {
        std::size_t decoder, option;
        const char* value;
        const char* error;
    } wrong[] = {
        {0, 0, "fast", "uart: Baud rate: \"fast\" is not a whole number"},
        {0, 0, "", "uart: Baud rate: \"\" is not a whole number"},
        {0, 0, "99999999999999999999",
         "uart: Baud rate: \"99999999999999999999\" is not a whole number"},
        {0, 1, "mark", "uart: Parity: \"mark\" is not one of none, odd, even"},
        {3, 2, "1,5", "timing: Factor: \"1,5\" is not a number"},
        {3, 1, "a:b", "timing: Unit: a value cannot hold \":\" or \">\""},
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.value);
        // A fresh form for each row, so that the error can come only from this row's value.
        // setValue takes the value as it is; stackText finds it wrong.
        ProtocolForm one(library());
        one.push(w.decoder);
        one.setValue(0, w.option, w.value);
        EXPECT_FALSE(one.stackText(error));
        EXPECT_EQ(error, w.error);
    }
    ProtocolForm timing(library());
    timing.push(3);
    // Hexadecimal integers and exponents count as numbers, and are passed on as typed, not
    // rewritten.
    timing.setValue(0, 0, "0x10");
    timing.setValue(0, 2, "2.5e1");
    EXPECT_EQ(*timing.stackText(error), "timing:avg_period=0x10:factor=2.5e1");
}

TEST(ProtocolFormTest, LoadsAStackInDecodesSyntax) {
    ProtocolForm form(library());
    std::string error;
    ASSERT_TRUE(form.load("i2c > eeprom24xx:chip=microchip_24lc64", error)) << error;
    ASSERT_EQ(form.layers().size(), 2u);
    // An option the text doesn't name takes its default, here "0" for the initial address, and is
    // therefore left out again when the stack is written below.
    EXPECT_EQ(form.layers()[1].values, (std::vector<std::string>{"microchip_24lc64", "0"}));
    EXPECT_EQ(*form.stackText(error), "i2c>eeprom24xx:chip=microchip_24lc64");
    // A bad stack leaves the form as it was.
    EXPECT_FALSE(form.load("spi", error));
    EXPECT_EQ(error, "Unknown decoder \"spi\"");
    EXPECT_FALSE(form.load("uart:speed=9600", error));
    EXPECT_EQ(error, "Decoder uart has no option \"speed\"");
    EXPECT_FALSE(form.load("", error));
    EXPECT_EQ(form.layers().size(), 2u);
}

class ProtocolChoiceTest : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Runs before and after each test because the choice and the decoder state are globals, which
    // would otherwise leak between tests.
    void reset() {
        resetDecoderState();
        theProtocolChoice = {};
    }
};

TEST_F(ProtocolChoiceTest, WhateverWasChosenLastIsDecoded) {
    // No chip and no protocol: nothing to decode.
    EXPECT_EQ(decodeStack(), "");
    chooseProtocol("uart:baudrate=19200");
    EXPECT_EQ(decodeStack(), "uart:baudrate=19200");
    EXPECT_EQ(decodeSubject(), "Protocol");
    chooseChip();
    EXPECT_EQ(decodeStack(), "");
    // The given stack is used until options are remembered under that very chip name; another chip
    // with the same stack is not affected.
    EXPECT_EQ(chipStack("24LC64", "i2c>eeprom24xx"), "i2c>eeprom24xx");
    theProtocolChoice.chipOptions["24LC64"] = "i2c>eeprom24xx:chip=microchip_24lc64";
    EXPECT_EQ(chipStack("24LC64", "i2c>eeprom24xx"), "i2c>eeprom24xx:chip=microchip_24lc64");
    EXPECT_EQ(chipStack("24LC32", "i2c>eeprom24xx"), "i2c>eeprom24xx");
}

TEST_F(ProtocolChoiceTest, RecentOnesNewestFirstWithoutRepeats) {
    // After ten choices the list holds 9 down to 2. Choosing 5 again moves it to the front, giving
    // 5, 9, 8, 7, 6, 4, 3, 2, so the last is still 2.
    for (int i = 0; i < 10; ++i) chooseProtocol("uart:baudrate=" + std::to_string(i));
    chooseProtocol("uart:baudrate=5");
    const auto& recent = theProtocolChoice.recent;
    ASSERT_EQ(recent.size(), kRecentProtocols);
    EXPECT_EQ(recent[0], "uart:baudrate=5");
    EXPECT_EQ(recent[1], "uart:baudrate=9");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "uart:baudrate=5"), 1);
    EXPECT_EQ(recent.back(), "uart:baudrate=2");
}

// An opened capture whose channels are named as the pins gives them those channels, in the pin
// table and in the protocol's remembered ones, so a protocol chosen on another capture decodes
// this one as its channels are named; pins named as no channel keep theirs.
TEST_F(ProtocolChoiceTest, PinsFollowTheNamesOfAnOpenedCapture) {
    declareDecoderPins({{"scl", "SCL"}, {"sda", "SDA"}, {"int", "INT"}});
    // Channels count from 1 in this text but from 0 in the pin table and the settings, so SDA
    // found at index 6 becomes SDA=7. CLK is not a declared pin and must survive the rewrite.
    theProtocolChoice.pins = "SCL=1,SDA=2,INT=3,CLK=4";
    theChannelSettings[6].name = "SDA";
    // One channel is named exactly as its pin, the other has a chip's name in front; both must
    // match.
    theChannelSettings[7].name = "24LC515 SCL";
    pinsFollowChannelNames();
    EXPECT_EQ(theDecoderPins[0].channel, 7u);
    EXPECT_EQ(theDecoderPins[1].channel, 6u);
    EXPECT_EQ(theDecoderPins[2].channel, 2u);
    EXPECT_EQ(theProtocolChoice.pins, "SCL=8,SDA=7,INT=3,CLK=4");
}

TEST_F(ProtocolChoiceTest, PinChannelsAsText) {
    declareDecoderPins({{"scl", "SCL"}, {"sda", "SDA"}});
    EXPECT_EQ(pinChannelsText(), "SCL=1,SDA=2");
    // Parts with an unknown pin, no number, no name or no equals sign are skipped without spoiling
    // the others, and SCL=9 leaves SCL at 8.
    applyPinChannels("SDA=5,SCL=8,XYZ=3,SCL=9,SDA=,=2,garbage");
    EXPECT_EQ(theDecoderPins[0].channel, 7u);
    EXPECT_EQ(theDecoderPins[1].channel, 4u);
    EXPECT_EQ(pinChannelsText(), "SCL=8,SDA=5");
    // A pin without a channel is left out of the text rather than written with an empty number.
    theDecoderPins[1].channel = kNoChannel;
    EXPECT_EQ(pinChannelsText(), "SCL=8");
}

} // namespace
