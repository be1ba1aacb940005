/*
 * Checks the path from decoder output to listing text: annotations or binary blocks go into a
 * DecodeResult, and decodeListing() sorts them by sample, picks the bytes of the last decoder in
 * the stack, and can add a header, a memory dump and totals of errors and warnings. The results
 * are built by hand here, with decoder numbers that are positions in the stack. Further tests
 * cover parsing a stack from text and giving decoder pins their channels; the pin tests work on
 * global tables that are reset around each of them.
 */
#include "decode_listing.h"
#include "decoder_run.h"
#include "decoder_stack.h"

#include "annotation_fixture.h"
#include "catalogue_file.h"
#include "decoder_pins.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <gtest/gtest.h>

namespace {

// Takes no end sample. The store gives each annotation a length of ten, as the 100-110 and 300-310
// of the debug listing show.
GivenAnnotation annotation(std::uint64_t start, unsigned decoder, const char* className,
                           std::vector<std::string> texts) {
    return {start, decoder, className, std::move(texts)};
}

// i2c is decoder 0 and eeprom24xx decoder 1, so listings of this stack show the bytes of decoder
// 1.
const DecoderStack kEepromStack = {{"i2c", {}}, {"eeprom24xx", {{"chip", "generic"}}}};

// The decoder numbers in the annotations must be positions in the same stack that is later passed
// to decodeListing().
DecodeResult resultOf(const std::vector<GivenAnnotation>& annotations,
                      const DecoderStack& stack = kEepromStack) {
    DecodeResult result;
    result.ok = true;
    result.annotations = annotationStore(stack, annotations);
    return result;
}

// Each case that gives a byte has a class naming data or address, and a last text of exactly two
// hex digits with which its first text ends. "DB" fails on the last point: it reads as hex, but
// the first text ends in 0x11.
TEST(DecodeListingTest, ByteOnlyFromDataOrAddressClassesShowingTwoHexDigits) {
    const struct {
        GivenAnnotation annotation;
        std::optional<std::uint8_t> byte;
    } cases[] = {
        {annotation(0, 0, "data-write", {"Data write: 3F", "DW: 3F", "3F"}), 0x3F},
        {annotation(0, 0, "address-read", {"Address read: 50", "AR: 50", "50"}), 0x50},
        {annotation(0, 0, "data-byte", {"Data byte 0010: a5", "a5"}), 0xA5},
        // An address bit shows "A", a field only its name, a bit one digit.
        {annotation(0, 0, "address-pin", {"Address bit 0: 1", "A0", "A"}), std::nullopt},
        {annotation(0, 0, "data", {"Data", "D"}), std::nullopt},
        {annotation(0, 0, "rx-data-bits", {"1"}), std::nullopt},
        {annotation(0, 0, "warnings", {"3F"}), std::nullopt},
        {annotation(0, 0, "data-word", {"Data: 0x1234", "0x1234"}), std::nullopt},
        // CAN's short name of a data byte looks like hex.
        {annotation(0, 0, "data", {"Data byte 0: 0x11", "DB 0: 0x11", "DB"}), std::nullopt},
        {annotation(0, 0, "mosi-data", {"3f"}), 0x3F},
        // Four hex digits are a word, not a byte, also where the last two repeat the first.
        {annotation(0, 0, "data", {"1234"}), std::nullopt},
        {annotation(0, 0, "data", {"Data: 1212", "1212"}), std::nullopt},
        {annotation(0, 0, "data-write", {}), std::nullopt},
        {annotation(0, 0, "data-write", {"", "3F"}), std::nullopt},
    };
    for (const auto& c : cases) {
        // A case may have no texts at all, so the class stands in for the first one; indexing an
        // empty vector would be undefined.
        SCOPED_TRACE(c.annotation.texts.empty() ? c.annotation.classId : c.annotation.texts[0]);
        const AnnotationStore store = annotationStore({{"i2c", {}}}, {c.annotation});
        EXPECT_EQ(annotationByte(store, store.annotations()[0]), c.byte);
    }
}

TEST(DecodeListingTest, ByteFormsInFixedOrder) {
    const struct {
        std::uint8_t byte;
        // The flags are hex, decimal, binary and character, in the order the values are printed.
        // Decimal is padded to three digits and binary to eight.
        ByteForms forms;
        const char* text;
    } cases[] = {
        {0x3F, {true, true, true, true}, "3F 063 00111111 '?'"},
        {0x0A, {false, false, false, true}, "'.'"},
        {0x7F, {false, false, false, true}, "'.'"},
        {0x20, {false, false, false, true}, "' '"},
        {0xFF, {false, true, true, false}, "255 11111111"},
        {0x05, {true, false, false, false}, "05"},
        {0x05, {false, false, false, false}, ""},
    };
    // Characters that do not print, such as 0x0A and 0x7F, show as a dot, while a space shows as
    // itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(byteValues(c.byte, c.forms), c.text);
    }
}

// An EEPROM stack's output: i2c below (decoder 0), eeprom24xx on top (decoder 1).
std::vector<GivenAnnotation> eepromAnnotations() {
    // Deliberately out of sample order, with both decoders reporting the byte at 300. The word
    // address 1D looks like a byte, but its class names neither data nor address, so it must stay
    // out of the listing.
    return {
        annotation(300, 0, "data-write", {"Data write: 3F", "3F"}),
        annotation(300, 1, "data-byte", {"Data byte 001E: 3F", "3F"}),
        annotation(100, 1, "address-pin", {"Address bit 0: 0", "A"}),
        annotation(200, 1, "data-byte", {"Data byte 001D: 0A", "0A"}),
        annotation(200, 1, "word-addr-byte", {"Word address byte: 1D", "1D"}),
        annotation(100, 1, "page-write", {"Page write (addr=001D, 2 bytes): 0A 3F", "PW"}),
    };
}

TEST(DecodeListingTest, ListsTheLastDecodersBytesInSampleOrder) {
    ListingOptions options;
    // Hex and character. The header is off, so the empty subject passed below leaves no trace.
    options.forms = {true, false, false, true};
    EXPECT_EQ(decodeListing(resultOf(eepromAnnotations()), kEepromStack, {}, options),
              "200 data-byte 0A '.'\n"
              "300 data-byte 3F '?'\n");
}

TEST(DecodeListingTest, HeaderAndDump) {
    // The page write already puts 0A at 0x1D and 3F at 0x1E; the transfers added below change or
    // extend that.
    std::vector<GivenAnnotation> annotations = eepromAnnotations();
    // A later transfer overwrites; a transfer without its address gives no memory.
    annotations.push_back(
        annotation(400, 1, "byte-write", {"Byte write (addr=0030, 1 byte): 77", "BW"}));
    annotations.push_back(
        annotation(500, 1, "byte-write", {"Byte write (addr=001E, 1 byte): 40", "BW"}));
    annotations.push_back(annotation(600, 1, "cur-addr-read", {"Current address read: 55"}));
    // The lower decoder's texts are not the memory.
    annotations.push_back(annotation(700, 0, "read", {"Read data (addr 0x000000, 1 bytes): 99"}));
    const DecodeResult result = resultOf(annotations);
    // The forms stay at their default, which lists hex alone.
    ListingOptions options;
    options.header = true;
    options.dump = true;
    const ListingSubject subject{"24LC64", "i2c>eeprom24xx:chip=microchip_24lc64", 4096, "1 MHz"};
    EXPECT_EQ(decodeListing(result, kEepromStack, subject, options),
              "24LC64: i2c>eeprom24xx:chip=microchip_24lc64, 4096 samples at 1 MHz\n"
              "200 data-byte 0A\n"
              "300 data-byte 3F\n"
              "\n"
              "000010: -- -- -- -- -- -- -- -- -- -- -- -- -- 0A 40 --\n"
              "000030: 77 -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n");
}

TEST(DecodeListingTest, FlashTransfersFillTheDumpAcrossLines) {
    // Three bytes from address 0x0E fall on 14, 15 and 16, so the last one opens the second line
    // of sixteen. The 1 passed at the end picks the decoder whose texts are read.
    const auto memory = reconstructedMemory(
        annotationStore(
            kEepromStack,
            {annotation(0, 1, "fast-read", {"Fast read data (addr 0x00000e, 3 bytes): 01 02 ff"})}),
        1);
    EXPECT_EQ(memory, (std::map<std::uint64_t, std::uint8_t>{{14, 1}, {15, 2}, {16, 0xFF}}));
    EXPECT_EQ(memoryDump(memory), "000000: -- -- -- -- -- -- -- -- -- -- -- -- -- -- 01 02\n"
                                  "000010: FF -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n");
    // Text after the bytes, or no bytes, is no transfer.
    EXPECT_TRUE(
        reconstructedMemory(
            annotationStore(kEepromStack,
                            {annotation(0, 1, "read", {"Read data (addr 0x10, 2 bytes): 01 zz"}),
                             annotation(0, 1, "read", {"Word address: 10"})}),
            1)
            .empty());
}

// One binary block as a decoder hands it over: a sample range, the decoder's position, a class and
// raw bytes.
DecodeBinary block(std::uint64_t start, std::uint64_t end, unsigned decoder, const char* className,
                   std::vector<std::uint8_t> bytes) {
    return {start, end, decoder, className, std::move(bytes)};
}

// A 93xx stack (microwire below, eeprom93xx on top) gives its bytes only as binary blocks; its
// annotations show words. A READ at word 2 of two words, a WRITE at word 0x10, a write of all
// words (data without an address) and a READ at word 3 that overwrites the first read's second
// word. Blocks come by decoder, not in sample order.
const DecoderStack k93x16Stack = {{"microwire", {}},
                                  {"eeprom93xx", {{"addresssize", "6"}, {"wordsize", "16"}}}};

// The annotations here end in 0x0002 and 0x1234, which are words, so none of them counts as a byte
// and the listing has to turn to the blocks.
DecodeResult eeprom93xxResult() {
    DecodeResult result = resultOf(
        {
            annotation(100, 0, "start-bit", {"Start bit", "S"}),
            annotation(106, 1, "si-data", {"Address: 0x0002", "Addr: 0x0002", "0x0002"}),
            annotation(118, 1, "so-data", {"Data: 0x1234", "0x1234"}),
        },
        k93x16Stack);
    // Word addresses double into byte addresses: word 2 is byte 4, so 12 34 56 78 fill bytes 4 to
    // 7, and word 0x10 is byte 0x20. The read at word 3 replaces bytes 6 and 7 with 99 88. EE EF
    // at 510 belong to no address, so they are listed but not dumped.
    result.binaries = {
        block(706, 718, 1, "address", {0x03}),    block(718, 734, 1, "data", {0x99, 0x88}),
        block(106, 118, 1, "address", {0x02}),    block(118, 134, 1, "data", {0x12, 0x34}),
        block(134, 150, 1, "data", {0x56, 0x78}), block(306, 318, 1, "address", {0x10}),
        block(318, 334, 1, "data", {0xAB, 0xCD}), block(510, 526, 1, "data", {0xEE, 0xEF}),
    };
    return result;
}

TEST(DecodeListingTest, BinaryBlocksListWhenTheLastDecodersAnnotationsCarryNoByte) {
    DecodeResult eightBit;
    // The data block is one 8-bit word, listed as 41 without its leading 00. The third block must
    // be passed over, since its class names neither data nor address.
    eightBit.binaries = {block(100, 114, 1, "address", {0x05}),
                         block(114, 122, 1, "data", {0x00, 0x41}),
                         block(114, 122, 1, "wordmark", {0x42})};
    DecodeResult i2c =
        resultOf({annotation(10, 0, "data-write", {"Data write: 3F", "3F"})}, {{"i2c", {}}});
    // The same byte as the annotation; once an annotation carries a byte, the blocks are not
    // listed.
    i2c.binaries = {block(10, 20, 0, "data-write", {0x3F})};
    DecodeResult noEepromByte =
        resultOf({annotation(100, 1, "address-pin", {"Address bit 0: 0", "A"})});
    // This block belongs to decoder 0, so it may not stand in for the missing bytes of decoder 1.
    noEepromByte.binaries = {block(300, 310, 0, "data-write", {0x3F})};

    const struct {
        const char* name;
        DecodeResult result;
        DecoderStack stack;
        const char* listing;
    } cases[] = {
        {"x16: each address then its words, the dump by byte address", eeprom93xxResult(),
         k93x16Stack,
         "106 address 02\n118 data 12\n118 data 34\n134 data 56\n134 data 78\n"
         "306 address 10\n318 data AB\n318 data CD\n510 data EE\n510 data EF\n"
         "706 address 03\n718 data 99\n718 data 88\n"
         "\n"
         "000000: -- -- -- -- 12 34 99 88 -- -- -- -- -- -- -- --\n"
         "000020: AB CD -- -- -- -- -- -- -- -- -- -- -- -- -- --\n"},
        // The decoder gives an 8-bit word as two bytes, the first 00.
        {"x8: a word is its low byte",
         std::move(eightBit),
         {{"microwire", {}}, {"eeprom93xx", {{"addresssize", "7"}, {"wordsize", "8"}}}},
         "100 address 05\n114 data 41\n"
         "\n"
         "000000: -- -- -- -- -- 41 -- -- -- -- -- -- -- -- -- --\n"},
        {"bytes in annotations are not listed twice",
         std::move(i2c),
         {{"i2c", {}}},
         "10 data-write 3F\n"},
        {"a lower decoder's blocks are not the last decoder's: its texts are listed",
         std::move(noEepromByte), kEepromStack, "100 address-pin Address bit 0: 0\n"},
    };
    // The dump is asked for in every case. The last two give no addressed bytes, so neither a dump
    // nor its blank line may follow.
    ListingOptions options;
    options.dump = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeListing(c.result, c.stack, {}, options), c.listing);
    }
}

TEST(DecodeListingTest, ErrorsAndWarningsOfEveryDecoderAreListedAndCounted) {
    // A single decoder is also the last one. Since it shows bytes, its start bit is left out, but
    // its warnings and errors are merged in by sample.
    const DecoderStack uart = {{"uart", {{"baudrate", "9600"}}}};
    DecodeResult result = resultOf(
        {
            annotation(100, 0, "rx-data", {"RX: 41", "41"}),
            annotation(300, 0, "rx-warnings", {"Frame error", "FE"}),
            annotation(200, 0, "rx-data", {"RX: 42", "42"}),
            annotation(250, 0, "rx-start", {"Start bit", "S"}),
            annotation(400, 0, "rx-error", {"Parity error", "PE"}),
        },
        uart);
    EXPECT_EQ(decodeListing(result, uart, {}, {}), "100 rx-data 41\n"
                                                   "200 rx-data 42\n"
                                                   "300 rx-warnings Frame error\n"
                                                   "400 rx-error Parity error\n"
                                                   "1 errors, 1 warnings\n");
    // The totals can also be had from the store alone, in the same words as the listing's last
    // line. The wording does not change for a count of one.
    EXPECT_EQ(problemTotals(result.annotations), "1 errors, 1 warnings");
    // A lower decoder's, among the last decoder's bytes.
    const DecodeResult eeprom = resultOf({
        annotation(200, 1, "data-byte", {"Data byte 001D: 0A", "0A"}),
        annotation(150, 0, "warnings", {"Warning: no ACK", "W"}),
    });
    EXPECT_EQ(decodeListing(eeprom, kEepromStack, {}, {}), "150 warnings Warning: no ACK\n"
                                                           "200 data-byte 0A\n"
                                                           "0 errors, 1 warnings\n");
    // Without an error or warning the totals line is left out altogether.
    EXPECT_EQ(decodeListing(resultOf(eepromAnnotations()), kEepromStack, {}, {}).find("errors"),
              std::string::npos);
}

TEST(DecodeListingTest, ALastDecoderWithoutBytesListsItsTexts) {
    const DecoderStack can = {{"can", {}}};
    // "DB" must not pass for a byte: one byte found would switch the listing to bytes only and
    // drop the frame's other texts.
    const DecodeResult result = resultOf(
        {
            annotation(500, 0, "data", {"Data byte 0: 0x11", "DB 0: 0x11", "DB"}),
            annotation(100, 0, "sof", {"Start of frame", "SOF", "S"}),
            annotation(200, 0, "id", {"Identifier: 291 (0x123)", "ID: 291 (0x123)", "ID"}),
            annotation(900, 0, "warnings", {"Bit stuffing error", "BSE"}),
        },
        can);
    EXPECT_EQ(decodeListing(result, can, {}, {}), "100 sof Start of frame\n"
                                                  "200 id Identifier: 291 (0x123)\n"
                                                  "500 data Data byte 0: 0x11\n"
                                                  "900 warnings Bit stuffing error\n"
                                                  "0 errors, 1 warnings\n");
}

// Runs each case twice, with the full store and with one that has dropped what a listing would not
// show. Both must give the same text, or the reduced store has lost something the listing needs.
TEST(DecodeListingTest, KeepingOnlyWhatIsListedListsTheSame) {
    const DecoderStack uart = {{"uart", {}}};
    const struct {
        const char* name;
        std::vector<GivenAnnotation> annotations;
        const char* listing;
    } cases[] = {
        {"bytes, then a frame error",
         {
             annotation(0, 0, "rx-start", {"Start bit", "S"}),
             annotation(10, 0, "rx-data-bits", {"1"}),
             annotation(10, 0, "rx-data", {"RX: 41", "41"}),
             annotation(100, 0, "rx-start", {"Start bit", "S"}),
             annotation(110, 0, "rx-data-bits", {"0"}),
             annotation(190, 0, "rx-warnings", {"Frame error", "FE"}),
             annotation(110, 0, "rx-data", {"RX: 42", "42"}),
         },
         "10 rx-data 41\n"
         "110 rx-data 42\n"
         "190 rx-warnings Frame error\n"
         "0 errors, 1 warnings\n"},
        {"no byte: every annotation as text",
         {
             annotation(100, 0, "sof", {"Start of frame", "SOF", "S"}),
             annotation(200, 0, "data", {"Data byte 0: 0x11", "DB 0: 0x11", "DB"}),
             annotation(300, 0, "warnings", {"Bit stuffing error", "BSE"}),
             annotation(400, 0, "eof", {"End of frame", "EOF", "E"}),
         },
         "100 sof Start of frame\n"
         "200 data Data byte 0: 0x11\n"
         "300 warnings Bit stuffing error\n"
         "400 eof End of frame\n"
         "0 errors, 1 warnings\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first case the warning at 190 comes before the byte at 110, so the lines must be
        // sorted. In the second there is no byte, and every text has to survive the selection.
        EXPECT_EQ(decodeListing(resultOf(c.annotations, uart), uart, {}, {}), c.listing);
        DecodeResult listed;
        // The same annotations, now filtered while they are stored.
        listed.annotations = annotationStore(uart, c.annotations,
                                             {AnnotationSelection::Scope::Last, {}, true, true});
        EXPECT_EQ(decodeListing(listed, uart, {}, {}), c.listing);
    }
}

TEST(DecodeListingTest, DebugListsEveryAnnotationOfEveryDecoder) {
    ListingOptions options;
    options.debug = true;
    std::vector<GivenAnnotation> annotations = eepromAnnotations();
    // Keeps the first three: both annotations at 300 and the address bit at 100.
    annotations.resize(3);
    // Debug lines carry the range, the decoder and the class, whether or not the text is a byte.
    // At the shared start 300 the i2c line comes first.
    EXPECT_EQ(decodeListing(resultOf(annotations), kEepromStack, {}, options),
              "100-110 eeprom24xx address-pin: Address bit 0: 0\n"
              "300-310 i2c data-write: Data write: 3F\n"
              "300-310 eeprom24xx data-byte: Data byte 001E: 3F\n");
}

TEST(DecoderStackTest, ParsesDecodersAndTheirOptions) {
    std::string error;
    // Spaces around ">" and ":" do not count: both options belong to spi, and neither id keeps a
    // blank.
    const auto stack = parseDecoderStack(" spi:cpol=0 : cpha=1 > spiflash ", error);
    ASSERT_TRUE(stack) << error;
    ASSERT_EQ(stack->size(), 2u);
    EXPECT_EQ((*stack)[0].id, "spi");
    using Options = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ((*stack)[0].options, (Options{{"cpol", "0"}, {"cpha", "1"}}));
    EXPECT_EQ((*stack)[1].id, "spiflash");
    EXPECT_TRUE((*stack)[1].options.empty());
    // A value may hold "=" and be empty.
    EXPECT_EQ(parseDecoderStack("uart:rx_packet_delim=a=b:format=", error)->at(0).options,
              (Options{{"rx_packet_delim", "a=b"}, {"format", ""}}));

    // Refused are an empty stack, an empty name on either side of ">", an option without "=" and
    // an option without a name.
    for (const char* bad : {"", "  ", "i2c>", ">eeprom24xx", "i2c:chip", "i2c:=1"}) {
        SCOPED_TRACE(bad);
        // Cleared on each turn, so that a message left by the previous string cannot satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(parseDecoderStack(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

// Pins and channel settings are global, so each test starts from the reset state and leaves it
// behind.
class DeclarePinsTest : public testing::Test {
protected:
    void SetUp() override { resetDecoderState(); }
    void TearDown() override { resetDecoderState(); }
};

TEST_F(DeclarePinsTest, NewPinsTakeChannelsInOrderAndKeepThemForTheSameStack) {
    const std::vector<DecoderChannel> i2c = {{"scl", "SCL"}, {"sda", "SDA"}};
    declareDecoderPins(i2c);
    ASSERT_EQ(decoderPinCount(), 2u);
    EXPECT_STREQ(theDecoderPins[1].name, "SDA");
    EXPECT_EQ(theDecoderPins[1].channel, 1u);

    // Stands for a channel chosen by the user. Declaring the same pins again must not put it back
    // to 0.
    theDecoderPins[0].channel = 5;
    declareDecoderPins(i2c);
    EXPECT_EQ(theDecoderPins[0].channel, 5u);

    // Ten pins where eight fit: the first eight are kept, on channels 0 to 7. The pins differ from
    // those before, so the 5 set above is gone too.
    std::vector<DecoderChannel> many;
    for (int i = 0; i < 10; ++i) many.push_back({"d" + std::to_string(i), "D" + std::to_string(i)});
    declareDecoderPins(many);
    EXPECT_EQ(decoderPinCount(), 8u);
    EXPECT_EQ(theDecoderPins[0].channel, 0u);
    EXPECT_EQ(theDecoderPins[7].channel, 7u);

    // A stack without channels clears the pins of the one before.
    declareDecoderPins({});
    EXPECT_EQ(decoderPinCount(), 0u);
}

// A capture whose channels are named for the signals gives each new pin the channel named as
// its id or its name, in any case, among the channels in use and on; the others in order.
TEST_F(DeclarePinsTest, NewPinsTakeTheChannelsNamedAsThem) {
    theChannelSettings[6].name = "SDA";
    theChannelSettings[7].name = "scl";
    // The names win over the order: scl is the first pin but takes channel 7, and sda takes 6.
    declareDecoderPins({{"scl", "SCL"}, {"sda", "SDA"}});
    EXPECT_EQ(theDecoderPins[0].channel, 7u);
    EXPECT_EQ(theDecoderPins[1].channel, 6u);

    theChannelSettings[2].name = "TX";
    theChannelSettings[3].name = "tx"; // the first of two is taken
    theChannelSettings[4].name = "RX";
    theChannelSettings[4].enabled = 0; // off: passed over
    // rx finds no channel that is on and bears its name, so it falls back to its own position, 0.
    // tx could have 2 or 3 and gets the lower.
    declareDecoderPins({{"rx", "RX"}, {"tx", "TX"}});
    EXPECT_EQ(theDecoderPins[0].channel, 0u);
    EXPECT_EQ(theDecoderPins[1].channel, 2u);

    theSettings.channelCount = 2; // channel 3 is not in use
    // Only channels 0 and 1 count now, so the names on 2 and 3 are not considered and tx takes its
    // position, 1.
    declareDecoderPins({{"clk", "CLK"}, {"tx", "TX"}});
    EXPECT_EQ(theDecoderPins[1].channel, 1u);

    // A word of a longer name counts too, as analysers name their probes "24LC515 SCL".
    theSettings.channelCount = 8;
    // Drops the names set above, which could otherwise match again now that eight channels are
    // back in use.
    resetChannelSettings();
    // Must not be taken for scl: a name has to match a whole word, not just its beginning.
    theChannelSettings[1].name = "SCLK";
    theChannelSettings[5].name = "CS#";
    theChannelSettings[6].name = "24LC515 SCL";
    declareDecoderPins({{"scl", "SCL"}, {"cs", "CS#"}, {"miso", "MISO"}});
    EXPECT_EQ(theDecoderPins[0].channel, 6u);
    EXPECT_EQ(theDecoderPins[1].channel, 5u);
    // No channel is named for miso, so it takes its own position 2, although channel 0 is still
    // free.
    EXPECT_EQ(theDecoderPins[2].channel, 2u);
}

} // namespace
