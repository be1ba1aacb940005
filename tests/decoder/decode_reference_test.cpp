// scope-cli decode against the reference decoder, sigrok-cli -P, on small bus captures whose
// bytes are known: both must report the same bytes at the same samples.
#include "chip_catalogue.h"
#include "decoder_stack.h"

#include "bus_capture.h"
#include "sigrok_cli.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using SampleBytes = std::vector<std::pair<unsigned long, unsigned>>;

std::string output(const std::string& command) {
    std::string text;
    if (std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// The (sample, byte) pairs of the lines of text that match line, whose first group is the
// sample and second the byte in hex.
SampleBytes matchedBytes(const std::string& text, const std::regex& line) {
    SampleBytes bytes;
    std::istringstream in(text);
    for (std::string each; std::getline(in, each);) {
        std::smatch match;
        if (std::regex_match(each, match, line))
            bytes.emplace_back(std::stoul(match[1]), std::stoul(match[2], nullptr, 16));
    }
    return bytes;
}

// The listing's "SAMPLE CLASS HEX" lines.
SampleBytes listingBytes(const std::string& listing) {
    static const std::regex line(R"(^(\d+) [a-z-]+ ([0-9A-F]{2})$)");
    return matchedBytes(listing, line);
}

// sigrok-cli's "START-END DECODER: TEXT" lines whose text ends in a byte, in sample order.
SampleBytes referenceBytes(const std::string& annotations) {
    static const std::regex line(R"(^(\d+)-\d+ [a-z0-9_]+-1: (?:.* )?([0-9A-Fa-f]{2})$)");
    SampleBytes bytes = matchedBytes(annotations, line);
    std::stable_sort(bytes.begin(), bytes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return bytes;
}

// The bytes of eeprom93xx's "Address: 0x0002" and "Data: 0x1234" annotations: an address is
// one byte, a word wordBytes bytes, most significant first.
SampleBytes wordBytes(const std::string& annotations, unsigned wordBytes) {
    static const std::regex line(R"(^(\d+)-\d+ eeprom93xx-1: (Address|Data): 0x([0-9a-f]+)$)");
    SampleBytes bytes;
    std::istringstream in(annotations);
    for (std::string each; std::getline(in, each);) {
        std::smatch match;
        if (!std::regex_match(each, match, line)) continue;
        const unsigned long value = std::stoul(match[3], nullptr, 16);
        for (int at = match[2] == "Address" ? 0 : int(wordBytes) - 1; at >= 0; --at)
            bytes.emplace_back(std::stoul(match[1]), (value >> (8 * at)) & 0xFF);
    }
    return bytes;
}

class DecodeReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    }
    std::string capture(const std::vector<std::uint8_t>& samples) {
        writeBytes(dir.file("capture.bin"), samples);
        return dir.file("capture.bin");
    }
    std::string decode(const std::string& file, const std::string& arguments) {
        return output(std::string(SCOPE_CLI) + " decode " + file + " " + arguments);
    }
    std::string reference(const std::string& file, const std::string& arguments) {
        return output("sigrok-cli -I binary:numchannels=8:samplerate=1000000 -i " + file +
                      " --protocol-decoder-samplenum " + arguments);
    }
    TempDir dir;
};

TEST_F(DecodeReferenceTest, EepromWritesAndReadsGiveTheReferenceBytes) {
    I2cCapture bus;
    bus.write(0x50, {0x00, 0x10}, {0x3F, 0x40, 0x41, 0x00, 0xFF});
    bus.read(0x50, {0x00, 0x10}, {0x3F, 0x40, 0x41});
    bus.write(0x50, {0x01, 0x00}, {0x5A});
    const std::string file = capture(bus.samples());

    const SampleBytes bytes =
        listingBytes(decode(file, "--stack 'i2c>eeprom24xx:chip=microchip_24lc64'"));
    EXPECT_EQ(bytes,
              referenceBytes(reference(file, "-P i2c:scl=0:sda=1,eeprom24xx:"
                                             "chip=microchip_24lc64 -A eeprom24xx=data-byte")));
    std::vector<unsigned> values;
    for (const auto& [sample, value] : bytes) values.push_back(value);
    EXPECT_EQ(values,
              (std::vector<unsigned>{0x3F, 0x40, 0x41, 0x00, 0xFF, 0x3F, 0x40, 0x41, 0x5A}));

    // The plain bus, its addresses included.
    const std::string plain = decode(file, "--stack i2c");
    EXPECT_EQ(listingBytes(plain),
              referenceBytes(reference(file, "-P i2c:scl=0:sda=1 -A i2c=address-read:"
                                             "address-write:data-read:data-write")));
    EXPECT_NE(plain.find(" address-write 50\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find(" data-read 3F\n"), std::string::npos) << plain;
}

TEST_F(DecodeReferenceTest, EepromDumpHoldsWhatWasWrittenAndRead) {
    I2cCapture bus;
    bus.write(0x50, {0x00, 0x1E}, {0x01, 0x02, 0x03});
    bus.read(0x50, {0x00, 0x10}, {0xAA});
    const std::string listing =
        decode(capture(bus.samples()), "--stack 'i2c>eeprom24xx:chip=microchip_24lc64' --dump");
    EXPECT_NE(listing.find("\n\n000010: AA -- -- -- -- -- -- -- -- -- -- -- -- -- 01 02\n"
                           "000020: 03 -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n"),
              std::string::npos)
        << listing;
}

TEST_F(DecodeReferenceTest, FlashReadsGiveTheReferenceBytes) {
    SpiCapture bus;
    bus.flashRead(0x000100, {0x01, 0x02, 0x03, 0xAA});
    bus.flashRead(0x000200, {0x55});
    const std::string file = capture(bus.samples());

    // The bus bytes, both directions.
    EXPECT_EQ(listingBytes(decode(file, "--stack spi")),
              referenceBytes(reference(file, "-P spi:clk=0:miso=1:mosi=2:cs=3 -A "
                                             "spi=miso-data:mosi-data")));
    // The flash contents the reads show, against the reference's read transfers.
    const std::string listing = decode(file, "--stack 'spi>spiflash' --dump");
    const std::string transfers =
        reference(file, "-P spi:clk=0:miso=1:mosi=2:cs=3,spiflash -A spiflash=read");
    EXPECT_NE(transfers.find("Read data (addr 0x000100, 4 bytes): 01 02 03 aa"), std::string::npos)
        << transfers;
    EXPECT_NE(transfers.find("Read data (addr 0x000200, 1 bytes): 55"), std::string::npos)
        << transfers;
    // spiflash gives no byte of its own: its transfers are listed as texts, then the dump.
    EXPECT_NE(listing.find(" read Read data (addr 0x000100, 4 bytes): 01 02 03 aa\n"),
              std::string::npos)
        << listing;
    const std::string dump = "\n\n000100: 01 02 03 AA -- -- -- -- -- -- -- -- -- -- -- --\n"
                             "000200: 55 -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n";
    EXPECT_EQ(listing.substr(listing.size() - std::min(listing.size(), dump.size())), dump);
}

TEST_F(DecodeReferenceTest, MicrowireEepromReadsAndWritesGiveTheReferenceBytes) {
    const struct {
        const char* options;
        unsigned addressBits, wordBits;
        std::vector<unsigned> read;
        unsigned written;
        const char* dump;
    } chips[] = {
        {"addresssize=6:wordsize=16",
         6,
         16,
         {0x1234, 0xABCD},
         0x5AA5,
         "\n\n000000: -- -- -- -- 12 34 AB CD -- -- -- -- -- -- -- --\n"
         "000020: -- -- 5A A5 -- -- -- -- -- -- -- -- -- -- -- --\n"},
        {"addresssize=7:wordsize=8",
         7,
         8,
         {0x41, 0x42},
         0x5A,
         "\n\n000000: -- -- 41 42 -- -- -- -- -- -- -- -- -- -- -- --\n"
         "000010: -- 5A -- -- -- -- -- -- -- -- -- -- -- -- -- --\n"},
    };
    for (const auto& chip : chips) {
        SCOPED_TRACE(chip.options);
        MicrowireCapture bus(chip.addressBits, chip.wordBits);
        bus.read(0x02, chip.read);
        bus.writeEnable();
        bus.write(0x11, chip.written);
        const std::string file = capture(bus.samples());
        const std::string decoders =
            std::string("microwire:cs=0:sk=1:si=2:so=3,eeprom93xx:") + chip.options;

        const std::string listing =
            decode(file, std::string("--stack 'microwire>eeprom93xx:") + chip.options + "' --dump");
        const SampleBytes bytes = listingBytes(listing);
        const unsigned width = chip.wordBits / 8;
        EXPECT_EQ(bytes, wordBytes(reference(file, "-P " + decoders + " -A eeprom93xx"), width));
        EXPECT_EQ(bytes.size(), 2 + 3 * width) << listing;
        EXPECT_NE(listing.find(chip.dump), std::string::npos) << listing;

        // The decoder's binary data: a word in two bytes, an 8-bit one after a zero byte.
        std::string data;
        std::istringstream lines(listing);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find(" data ");
            if (at == std::string::npos) continue;
            if (width == 1) data += '\0';
            data += char(std::stoul(line.substr(at + 6), nullptr, 16));
        }
        EXPECT_EQ(reference(file, "-P " + decoders + " -B eeprom93xx=data"), data);
    }
}

TEST_F(DecodeReferenceTest, UartTextGivesTheReferenceBytesInEveryForm) {
    const std::string text = "Hi!\n";
    const std::string file = capture(uartCapture({text.begin(), text.end()}, 10));
    const std::string listing = decode(file, "--stack uart:baudrate=100000");
    EXPECT_EQ(listingBytes(listing),
              referenceBytes(reference(file, "-P uart:rx=0:baudrate=100000 -A uart=rx-data")));
    EXPECT_EQ(listingBytes(listing).size(), text.size());

    const std::string all =
        decode(file, "--stack uart:baudrate=100000 --ascii --bin --dec --hex --pin RX=1");
    EXPECT_NE(all.find(" rx-data 48 072 01001000 'H'\n"), std::string::npos) << all;
    EXPECT_NE(all.find(" rx-data 0A 010 00001010 '.'\n"), std::string::npos) << all;
    // RX on a channel that carries nothing decodes nothing.
    EXPECT_EQ(decode(file, "--stack uart:baudrate=100000 --pin rx=5"), "");
}

TEST_F(DecodeReferenceTest, AUartAtTheWrongBaudRateReportsItsFrameErrors) {
    const std::string text = "Hello, world";
    // 19200 baud at 1 MHz: 52 samples a bit, decoded at 9600.
    const std::string file = capture(uartCapture({text.begin(), text.end()}, 52));
    const std::string listing = decode(file, "--stack uart:baudrate=9600");
    const std::string warnings = reference(file, "-P uart:rx=0:baudrate=9600 -A uart=rx-warnings");
    std::vector<unsigned long> reported, listed;
    static const std::regex referenceLine(R"(^(\d+)-\d+ uart-1: Frame error$)");
    static const std::regex listingLine(R"(^(\d+) rx-warnings Frame error$)");
    std::istringstream in(warnings), lines(listing);
    for (std::string line; std::getline(in, line);)
        if (std::smatch m; std::regex_match(line, m, referenceLine))
            reported.push_back(std::stoul(m[1]));
    for (std::string line; std::getline(lines, line);)
        if (std::smatch m; std::regex_match(line, m, listingLine))
            listed.push_back(std::stoul(m[1]));
    ASSERT_GE(reported.size(), 3u) << warnings;
    EXPECT_EQ(listed, reported) << listing;
    EXPECT_NE(listing.find("\n0 errors, " + std::to_string(reported.size()) + " warnings\n"),
              std::string::npos)
        << listing;
    // At the right rate: the text and no totals.
    const std::string right = decode(file, "--stack uart:baudrate=19200 --ascii");
    EXPECT_EQ(listingBytes(decode(file, "--stack uart:baudrate=19200")).size(), text.size());
    EXPECT_EQ(right.find("warnings"), std::string::npos) << right;
}

TEST_F(DecodeReferenceTest, RunFromPointNumbersSamplesInTheCapture) {
    const std::string text = "AB";
    const std::string file = capture(uartCapture({text.begin(), text.end()}, 10));
    const SampleBytes whole = listingBytes(decode(file, "--stack uart:baudrate=100000"));
    ASSERT_EQ(whole.size(), 2u);
    // From within the first byte's stop bit.
    const SampleBytes tail = listingBytes(
        decode(file, "--stack uart:baudrate=100000 --from " + std::to_string(whole[0].first + 85)));
    EXPECT_EQ(tail, SampleBytes({whole[1]}));
}

TEST_F(DecodeReferenceTest, EngineErrorsAreClearMessages) {
    const std::string file = capture(uartCapture({0x41}, 10));
    const struct {
        const char* stack;
        const char* message;
    } cases[] = {
        {"nosuch", "Unknown decoder \"nosuch\""},
        {"uart:speed=9600", "Decoder uart has no option \"speed\"; its options are baudrate,"},
        {"uart:baudrate=fast", "Decoder uart: \"fast\" is no value of option baudrate"},
        {"i2c>eeprom24xx:chip=nosuch", "\"nosuch\" is no value of option chip; one of generic,"},
        {"uart>eeprom24xx", "Decoder eeprom24xx cannot take the output of uart"},
        {"i2c>", "a decoder has no name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stack);
        const std::string text = decode(file, std::string("--stack '") + c.stack + "'");
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
    EXPECT_NE(decode(file, "--stack i2c --pin clk=2").find("no such channel (scl, sda)"),
              std::string::npos);
    // A catalogue names decoders, never other modules of the interpreter: importing one would
    // run its code (this one prints a poem).
    for (const char* stack : {"this", "i2c/../this", "encodings.idna"}) {
        SCOPED_TRACE(stack);
        const std::string text = decode(file, std::string("--stack '") + stack + "'");
        EXPECT_NE(text.find(std::string("Unknown decoder \"") + stack + "\""), std::string::npos)
            << text;
        EXPECT_EQ(text.find("Beautiful is better"), std::string::npos) << text;
    }
    // A decoder that fails on the capture, here on a 9-bit address it gives as one byte.
    MicrowireCapture bus(9, 8);
    bus.read(0x1F0, {0x41});
    const std::string failed =
        decode(capture(bus.samples()), "--stack 'microwire>eeprom93xx:addresssize=9:wordsize=8'");
    EXPECT_NE(failed.find("The decoder failed:\n"), std::string::npos) << failed;
    EXPECT_NE(failed.find("bytes must be in range(0, 256)"), std::string::npos) << failed;
}

TEST_F(DecodeReferenceTest, EveryStackOfTheSampleCatalogueRuns) {
    ASSERT_EQ(loadChipCatalogue(SCOPE_SOURCE "/data/scope.cfg"), kCatalogueOk);
    ASSERT_GT(theChipCount, 20u);
    const std::string file = capture(std::vector<std::uint8_t>(256, 0xFF));
    for (std::uint32_t i = 0; i < theChipCount; ++i) {
        SCOPED_TRACE(theChips[i].name);
        EXPECT_EQ(decode(file, std::string("--stack '") + theChips[i].param + "'"), "");
    }
    releaseChipCatalogue();
}

// The catalogue's 93xx stacks read their chip's address and word sizes from the stack.
TEST_F(DecodeReferenceTest, EveryMicrowireStackOfTheSampleCatalogueListsWhatItReads) {
    ASSERT_EQ(loadChipCatalogue(SCOPE_SOURCE "/data/scope.cfg"), kCatalogueOk);
    unsigned stacks = 0;
    for (std::uint32_t i = 0; i < theChipCount; ++i) {
        const std::string param = theChips[i].param;
        if (param.rfind("microwire>", 0) != 0) continue;
        SCOPED_TRACE(param);
        ++stacks;
        std::string error;
        const std::optional<DecoderStack> stack = parseDecoderStack(param, error);
        ASSERT_TRUE(stack && stack->size() == 2) << error;
        std::map<std::string, unsigned> sizes;
        for (const auto& [name, value] : stack->back().options) sizes[name] = std::stoul(value);
        MicrowireCapture bus(sizes.at("addresssize"), sizes.at("wordsize"));
        bus.read(0x02, {0xA5});
        std::vector<unsigned> values;
        for (const auto& [sample, value] :
             listingBytes(decode(capture(bus.samples()), "--stack '" + param + "'")))
            values.push_back(value);
        const std::vector<unsigned> x8 = {0x02, 0xA5}, x16 = {0x02, 0x00, 0xA5};
        EXPECT_EQ(values, sizes.at("wordsize") == 8 ? x8 : x16);
    }
    EXPECT_GE(stacks, 2u);
    releaseChipCatalogue();
}

} // namespace
