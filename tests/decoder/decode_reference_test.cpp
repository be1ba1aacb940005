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
#include <tuple>
#include <utility>
#include <vector>

#include <sys/wait.h>

namespace {

using SampleBytes = std::vector<std::pair<unsigned long, unsigned>>;

// The command's output, its error stream after the standard one unless told to leave it out.
std::string output(const std::string& command, bool withErrors = true) {
    std::string text;
    // The redirection is appended to the command text, so in a command with redirections of its
    // own it is applied last. If the pipe cannot be opened, the result is an empty string.
    if (std::FILE* pipe =
            ::popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r")) {
        // Text is appended by count, not as a C string, so zero bytes survive. The comparison of
        // binary decoder output further down depends on this.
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
    // Lines that do not match as a whole are skipped without a failure, so a caller that needs a
    // certain number of bytes has to check the count itself.
    for (std::string each; std::getline(in, each);) {
        std::smatch match;
        if (std::regex_match(each, match, line))
            bytes.emplace_back(std::stoul(match[1]), std::stoul(match[2], nullptr, 16));
    }
    return bytes;
}

// The listing's "SAMPLE CLASS HEX" lines.
SampleBytes listingBytes(const std::string& listing) {
    // Upper-case hex at the very end of the line. Lines with further forms after the hex, text
    // lines, totals and dump lines do not match.
    static const std::regex line(R"(^(\d+) [a-z-]+ ([0-9A-F]{2})$)");
    return matchedBytes(listing, line);
}

// sigrok-cli's "START-END DECODER: TEXT" lines whose text ends in a byte, in sample order.
SampleBytes referenceBytes(const std::string& annotations) {
    // Takes both a bare "3F" and a longer text such as "Data byte 0010: 3F"; the decoder's
    // instance number must be 1.
    static const std::regex line(R"(^(\d+)-\d+ [a-z0-9_]+-1: (?:.* )?([0-9A-Fa-f]{2})$)");
    SampleBytes bytes = matchedBytes(annotations, line);
    // Compares the sample alone and is stable, so bytes that share a sample, such as the two
    // directions of SPI, keep the order in which they were printed.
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
        // Counts down from the top byte: with two bytes a word, 0x1234 gives 12 and then 34, both
        // at the word's sample. An address starts at 0 and so gives its low byte only.
        for (int at = match[2] == "Address" ? 0 : int(wordBytes) - 1; at >= 0; --at)
            bytes.emplace_back(std::stoul(match[1]), (value >> (8 * at)) & 0xFF);
    }
    return bytes;
}

// One annotation as both tools print it: sample range, decoder id, longest text.
using PrintedAnnotation = std::tuple<unsigned long, unsigned long, std::string, std::string>;

// The fields of one CSV line, quoted ones unquoted.
std::vector<std::string> csvFields(const std::string& line) {
    // Starts with one empty field, so an empty line gives one field, and a comma at the end gives
    // an empty last one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote stands for one, and its second half is skipped. So 1,"Hi,
        // ""you""" gives the two fields 1 and Hi, "you".
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            // Opens or closes the quoted part. Until it closes, commas are text.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// scope-cli's CSV, its header checked, in a sorted list.
std::vector<PrintedAnnotation> csvAnnotations(const std::string& csv) {
    std::istringstream in(csv);
    std::string line;
    // The header is taken off first, as it would fail the number conversion below.
    std::getline(in, line);
    EXPECT_EQ(line, "start,end,decoder,class,text");
    std::vector<PrintedAnnotation> annotations;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = csvFields(line);
        // A wrong field count is reported and the line skipped, since reading f[4] of a shorter
        // line would go out of bounds.
        if (f.size() != 5) {
            ADD_FAILURE() << line;
            continue;
        }
        // The class in f[3] is left out because sigrok-cli's lines do not show it, and the two
        // lists have to compare equal.
        annotations.emplace_back(std::stoul(f[0]), std::stoul(f[1]), f[2], f[4]);
    }
    // Both lists are sorted in full, so the order in which each tool prints does not matter, while
    // a missing or doubled annotation still does.
    std::sort(annotations.begin(), annotations.end());
    return annotations;
}

// sigrok-cli's "START-END DECODER-N: TEXT" lines, in a sorted list.
std::vector<PrintedAnnotation> referenceAnnotations(const std::string& text) {
    static const std::regex line(R"(^(\d+)-(\d+) ([a-z0-9_]+)-\d+: (.*)$)");
    std::vector<PrintedAnnotation> annotations;
    std::istringstream in(text);
    for (std::string each; std::getline(in, each);) {
        std::smatch m;
        // Stricter than matchedBytes(): a line that does not fit, an error message for instance,
        // fails the test instead of being skipped.
        if (std::regex_match(each, m, line))
            annotations.emplace_back(std::stoul(m[1]), std::stoul(m[2]), m[3], m[4]);
        else
            ADD_FAILURE() << each;
    }
    std::sort(annotations.begin(), annotations.end());
    return annotations;
}

// Runs both command-line tools on the same capture file and hands back what they print. The tests
// build a capture, then compare the two outputs once these are brought to a common form.
class DecodeReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp() also keeps the test body from running, so without the reference tool
        // these tests are skipped rather than failed.
        if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    }
    // There is one file name, so each call replaces the capture before it. A test has to finish
    // with one capture before it makes the next.
    std::string capture(const std::vector<std::uint8_t>& samples) {
        writeBytes(dir.file("capture.bin"), samples);
        return dir.file("capture.bin");
    }
    // The arguments go through the shell. A stack that contains ">" must be quoted by the caller,
    // or the shell would take it for a redirection.
    std::string decode(const std::string& file, const std::string& arguments,
                       bool withErrors = true) {
        return output(std::string(SCOPE_CLI) + " decode " + file + " " + arguments, withErrors);
    }
    // The raw file holds one byte a sample, with a bit for each of eight channels, at 1 MHz. The
    // samplenum option prints the START-END ranges that the patterns above rely on.
    std::string reference(const std::string& file, const std::string& arguments) {
        return output("sigrok-cli -I binary:numchannels=8:samplerate=1000000 -i " + file +
                      " --protocol-decoder-samplenum " + arguments);
    }
    TempDir dir;
};

TEST_F(DecodeReferenceTest, EepromWritesAndReadsGiveTheReferenceBytes) {
    I2cCapture bus;
    // The arguments are the device address, the two bytes of the memory address and the data.
    bus.write(0x50, {0x00, 0x10}, {0x3F, 0x40, 0x41, 0x00, 0xFF});
    bus.read(0x50, {0x00, 0x10}, {0x3F, 0x40, 0x41});
    bus.write(0x50, {0x01, 0x00}, {0x5A});
    const std::string file = capture(bus.samples());

    const SampleBytes bytes =
        listingBytes(decode(file, "--stack 'i2c>eeprom24xx:chip=microchip_24lc64'"));
    // Only eeprom24xx's data-byte class is asked for, because its address bytes would also end in
    // two hex digits and be counted.
    EXPECT_EQ(bytes,
              referenceBytes(reference(file, "-P i2c:scl=0:sda=1,eeprom24xx:"
                                             "chip=microchip_24lc64 -A eeprom24xx=data-byte")));
    std::vector<unsigned> values;
    for (const auto& [sample, value] : bytes) values.push_back(value);
    // The two lists would also be equal if both were empty, so the values are checked against what
    // was put on the bus.
    EXPECT_EQ(values,
              (std::vector<unsigned>{0x3F, 0x40, 0x41, 0x00, 0xFF, 0x3F, 0x40, 0x41, 0x5A}));

    // The plain bus, its addresses included.
    const std::string plain = decode(file, "--stack i2c");
    // The same check one layer down, where the listing shows the device address next to the data,
    // so the reference is asked for four classes.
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
    // Two reads from addresses that lie in different dump lines; the lines between them hold
    // nothing and must not be printed.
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
    // Makes sure that the reference shows the same transfers, so that the dump below is compared
    // with contents both tools agree on.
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
    // The dump must be the very end of the listing. The minimum keeps the start from wrapping
    // below zero, which would make substr() throw when the listing is shorter than the dump.
    EXPECT_EQ(listing.substr(listing.size() - std::min(listing.size(), dump.size())), dump);
}

TEST_F(DecodeReferenceTest, MicrowireEepromReadsAndWritesGiveTheReferenceBytes) {
    // The dump goes by byte address. With 16-bit words the read at word 0x02 starts at byte 0x04
    // and the write at 0x11 lands on 0x22; with 8-bit words both addresses stand as they are.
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
        // These EEPROMs ignore writes until they are enabled. The command adds no byte to the
        // listing.
        bus.writeEnable();
        bus.write(0x11, chip.written);
        const std::string file = capture(bus.samples());
        // One option text serves both tools, so they cannot be set to different chip sizes.
        const std::string decoders =
            std::string("microwire:cs=0:sk=1:si=2:so=3,eeprom93xx:") + chip.options;

        const std::string listing =
            decode(file, std::string("--stack 'microwire>eeprom93xx:") + chip.options + "' --dump");
        const SampleBytes bytes = listingBytes(listing);
        const unsigned width = chip.wordBits / 8;
        EXPECT_EQ(bytes, wordBytes(reference(file, "-P " + decoders + " -A eeprom93xx"), width));
        // Two addresses of one byte each and three words, two read and one written: 2 + 3 * 2 = 8
        // bytes with 16-bit words, 2 + 3 * 1 = 5 with 8-bit ones.
        EXPECT_EQ(bytes.size(), 2 + 3 * width) << listing;
        EXPECT_NE(listing.find(chip.dump), std::string::npos) << listing;

        // The decoder's binary data: a word in two bytes, an 8-bit one after a zero byte.
        std::string data;
        std::istringstream lines(listing);
        for (std::string line; std::getline(lines, line);) {
            // Picks the listing's data lines; address lines and the dump do not contain this word.
            const std::size_t at = line.find(" data ");
            if (at == std::string::npos) continue;
            if (width == 1) data += '\0';
            // The hex digits start six characters on, just after " data ".
            data += char(std::stoul(line.substr(at + 6), nullptr, 16));
        }
        EXPECT_EQ(reference(file, "-P " + decoders + " -B eeprom93xx=data"), data);
    }
}

TEST_F(DecodeReferenceTest, UartTextGivesTheReferenceBytesInEveryForm) {
    const std::string text = "Hi!\n";
    // Ten samples a bit at 1 MHz make 100000 baud, the rate given to both decoders below.
    const std::string file = capture(uartCapture({text.begin(), text.end()}, 10));
    const std::string listing = decode(file, "--stack uart:baudrate=100000");
    EXPECT_EQ(listingBytes(listing),
              referenceBytes(reference(file, "-P uart:rx=0:baudrate=100000 -A uart=rx-data")));
    // Guards against both sides being empty.
    EXPECT_EQ(listingBytes(listing).size(), text.size());

    // The forms are asked for in another order than they are printed in; the output keeps hex,
    // decimal, binary, character. The pin is written RX here and rx below, and both are accepted.
    const std::string all =
        decode(file, "--stack uart:baudrate=100000 --ascii --bin --dec --hex --pin RX=1");
    EXPECT_NE(all.find(" rx-data 48 072 01001000 'H'\n"), std::string::npos) << all;
    EXPECT_NE(all.find(" rx-data 0A 010 00001010 '.'\n"), std::string::npos) << all;
    // RX on a channel that carries nothing decodes nothing.
    EXPECT_EQ(decode(file, "--stack uart:baudrate=100000 --pin rx=5"), "");
}

TEST_F(DecodeReferenceTest, EveryAnnotationAsCsvIsWhatTheReferencePrints) {
    I2cCapture i2c;
    i2c.write(0x50, {0x00, 0x10}, {0x3F, 0x40});
    i2c.read(0x50, {0x00, 0x10}, {0x3F, 0x40});
    SpiCapture spi;
    spi.flashRead(0x000100, {0x01, 0x02, 0x03, 0xAA});
    spi.transfer({0x9F}, {0x00, 0xEF, 0x40, 0x14});
    // Holds a comma and quotes, which format=ascii shows as text, so the CSV quoting is put to
    // use.
    const std::string text = "Hi, \"you\"";
    CanCapture can(8);
    can.frame(0x123, {0x11, 0x22, 0xA5});
    can.frame(0x7F0, {}); // a warning: its identifier's top bits are all recessive
    OneWireCapture oneWire;
    oneWire.reset();
    oneWire.byte(0x33); // Read ROM
    for (std::uint8_t byte : {0x28, 0xFF, 0x4C, 0x0D, 0x61, 0x16, 0x03, 0x5E}) oneWire.byte(byte);
    // One case for each protocol. The two stack columns must describe the same decoders and
    // options, since the complete output is compared.
    const struct {
        const char* name;
        std::vector<std::uint8_t> samples;
        const char* stack;
        const char* decoders; // sigrok-cli's -P
        const char* shown;    // and its -A
    } cases[] = {
        {"I2C", i2c.samples(), "i2c>eeprom24xx:chip=microchip_24lc64",
         "i2c:scl=0:sda=1,eeprom24xx:chip=microchip_24lc64", "i2c,eeprom24xx"},
        {"SPI", spi.samples(), "spi>spiflash", "spi:clk=0:miso=1:mosi=2:cs=3,spiflash",
         "spi,spiflash"},
        {"UART", uartCapture({text.begin(), text.end()}, 10), "uart:baudrate=100000:format=ascii",
         "uart:rx=0:baudrate=100000:format=ascii", "uart"},
        {"CAN", can.samples(), "can:nominal_bitrate=125000", "can:can_rx=0:nominal_bitrate=125000",
         "can"},
        {"1-Wire", oneWire.samples(), "onewire_link>onewire_network",
         "onewire_link:owr=0,onewire_network", "onewire_link,onewire_network"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = capture(c.samples);
        // The error stream is left out because the totals of warnings go there and would not parse
        // as CSV.
        const std::string csv = decode(
            file, std::string("--stack '") + c.stack + "' --format csv --annotations all", false);
        const std::vector<PrintedAnnotation> ours = csvAnnotations(csv);
        // More than twenty annotations, so that an empty or cut-off output cannot pass as equal.
        EXPECT_GT(ours.size(), 20u) << csv;
        // The reference is told to show every decoder of the stack, the lower ones included, to
        // match "--annotations all".
        EXPECT_EQ(ours, referenceAnnotations(
                            reference(file, std::string("-P ") + c.decoders + " -A " + c.shown)));
    }
}

TEST_F(DecodeReferenceTest, JsonMatchAndNamedAnnotations) {
    // The bytes are 41 and 42, so matching on 42 has to leave exactly one object.
    const std::string text = "AB";
    const std::string file = capture(uartCapture({text.begin(), text.end()}, 10));
    const std::string json = decode(
        file, "--stack uart:baudrate=100000 --format json --annotations uart=rx-data --match 42",
        false);
    // Covers the whole output, brackets and line breaks included, so a second object or a stray
    // message on standard output would not match.
    static const std::regex object(
        R"(^\[\n  \{"start": (\d+), "end": (\d+), "start_s": ([0-9.e-]+), "end_s": ([0-9.e-]+), )"
        R"("decoder": "uart", "class": "rx-data", "text": "42"\}\n\]\n$)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(json, m, object)) << json;
    // The times in seconds are the sample numbers divided by the rate of 1 MHz; sample 100 would
    // be 0.0001.
    EXPECT_DOUBLE_EQ(std::stod(m[3]), std::stoul(m[1]) / 1e6);
    EXPECT_DOUBLE_EQ(std::stod(m[4]), std::stoul(m[2]) / 1e6);
    // The match is on the class too, in any case; nothing matched is an empty array.
    EXPECT_EQ(decode(file, "--stack uart:baudrate=100000 --format json --match nosuch", false),
              "[]\n");
    const std::string starts =
        decode(file, "--stack uart:baudrate=100000 --format csv --annotations all --match START");
    // Three lines: the header and one start bit for each of the two characters. The match in
    // capitals finds the class rx-start.
    EXPECT_EQ(std::count(starts.begin(), starts.end(), '\n'), 3) << starts;
}

TEST_F(DecodeReferenceTest, CsvAndJsonSendTheTotalsToTheErrorStream) {
    const std::string text = "Hello, world";
    // 52 samples a bit are about 19200 baud, decoded below at half that rate, which gives frame
    // errors to count.
    const std::string file = capture(uartCapture({text.begin(), text.end()}, 52));
    for (const char* format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        const std::string command = std::string(SCOPE_CLI) + " decode " + file +
                                    " --stack uart:baudrate=9600 --format " + format;
        // Warnings in the decoded data are a result, not a failure, so the exit status stays 0.
        EXPECT_EQ(runQuietly(command), 0);
        // The order sends the error stream to the pipe first and then drops standard output. The
        // parentheses keep the 2>/dev/null that output() appends from discarding the error stream
        // as well.
        const std::string errors = output("(" + command + " 2>&1 >/dev/null)", false);
        EXPECT_TRUE(std::regex_match(errors, std::regex(R"(0 errors, \d+ warnings\n)"))) << errors;
        // The totals must not be mixed into the data, where they would break a CSV or JSON reader.
        EXPECT_EQ(output(command, false).find("warnings\n"), std::string::npos);
    }
}

TEST_F(DecodeReferenceTest, FormatMisuseIsAUsageError) {
    const std::string file = capture(uartCapture({0x41}, 10));
    // Options that do not fit the chosen format, an unknown format, filters without a format, and
    // annotation lists with an empty name.
    for (const char* arguments :
         {"--format csv --hex", "--format json --dump", "--format xml", "--annotations all",
          "--match A", "--format csv --annotations 'uart='", "--format csv --annotations ,"}) {
        SCOPED_TRACE(arguments);
        const int status = runQuietly(std::string(SCOPE_CLI) + " decode " + file +
                                      " --stack uart:baudrate=100000 " + arguments);
        // The exit code can be read only if the process ended by itself, so that is tested first;
        // a process killed by a signal fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    }
    // Names the stack does not have are the decode's error.
    EXPECT_NE(decode(file, "--stack uart --format csv --annotations uart=nosuch")
                  .find("Decoder uart has no annotation class \"nosuch\""),
              std::string::npos);
}

// An option of sigrok-cli --show: "- ID: DESCRIPTION (VALUES, default DEFAULT)" with texts in
// quotes; here as "ID DEFAULT VALUES" with the quotes taken off.
std::vector<std::string> referenceOptions(const std::string& show) {
    std::vector<std::string> options;
    // The list of values is optional. Without it the group is empty and the entry ends in a space,
    // just as in listedOptions(), so the two still compare equal.
    static const std::regex option(R"(^- ([a-z0-9_]+): .*\((?:(.*), )?default (.*)\)$)");
    std::istringstream in(show.substr(show.find("\nOptions:\n")));
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, option)) continue;
        std::string entry = m[1].str() + " " + m[3].str() + " " + m[2].str();
        // Quotes are removed from the finished entry, so that a text default and a numeric one
        // look alike.
        entry.erase(std::remove(entry.begin(), entry.end(), '\''), entry.end());
        options.push_back(entry);
    }
    return options;
}

// The same of scope-cli decoders ID: "  ID: DESCRIPTION, default DEFAULT[, one of VALUES]".
std::vector<std::string> listedOptions(const std::string& shown) {
    std::vector<std::string> options;
    // The default is matched as short as possible; otherwise it would swallow the ", one of" part
    // and the values would be lost.
    static const std::regex option(R"(^  ([a-z0-9_]+): .*, default (.*?)(?:, one of (.*))?$)");
    // Only the part between the two headings is read, as the annotation classes below it are also
    // indented "id: text" lines.
    std::istringstream in(
        shown.substr(shown.find("\nOptions:\n"),
                     shown.find("\nAnnotation classes:") - shown.find("\nOptions:\n")));
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, option))
            options.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str());
    }
    return options;
}

TEST_F(DecodeReferenceTest, DecodersListAndShowWhatTheReferenceShows) {
    const std::string list = output(std::string(SCOPE_CLI) + " decoders");
    EXPECT_NE(list.find("\nuart: Universal Asynchronous Receiver/Transmitter\n"),
              std::string::npos);
    EXPECT_GT(std::count(list.begin(), list.end(), '\n'), 100);
    for (const char* id : {"uart", "spi"}) {
        SCOPED_TRACE(id);
        const std::string shown = output(std::string(SCOPE_CLI) + " decoders " + id);
        const std::vector<std::string> options = listedOptions(shown);
        // If neither pattern matched anything the two lists would be equal, so a least number of
        // options is asked for.
        EXPECT_GE(options.size(), 5u) << shown;
        EXPECT_EQ(options,
                  referenceOptions(output(std::string("sigrok-cli -P ") + id + " --show")));
    }
    // The headings and the marks for required channels are scope-cli's own wording, so they are
    // checked as text instead of against the reference.
    const std::string i2c = output(std::string(SCOPE_CLI) + " decoders i2c");
    EXPECT_NE(i2c.find("Channels:\n  scl (SCL), required\n  sda (SDA), required\n"),
              std::string::npos)
        << i2c;
    EXPECT_NE(i2c.find("  data-write: Data write\n"), std::string::npos) << i2c;
    EXPECT_NE(i2c.find("Annotation rows:\n  bits (Bits): bit\n"), std::string::npos) << i2c;
    EXPECT_NE(i2c.find("\nBinary classes: address-read, address-write, data-read, data-write\n"),
              std::string::npos)
        << i2c;
    EXPECT_NE(output(std::string(SCOPE_CLI) + " decoders nosuch").find("Unknown decoder"),
              std::string::npos);
}

TEST_F(DecodeReferenceTest, AUartAtTheWrongBaudRateReportsItsFrameErrors) {
    const std::string text = "Hello, world";
    // 19200 baud at 1 MHz: 52 samples a bit, decoded at 9600.
    const std::string file = capture(uartCapture({text.begin(), text.end()}, 52));
    const std::string listing = decode(file, "--stack uart:baudrate=9600");
    const std::string warnings = reference(file, "-P uart:rx=0:baudrate=9600 -A uart=rx-warnings");
    std::vector<unsigned long> reported, listed;
    // The two tools print the same error in different forms; the start sample is the part that
    // both patterns take out.
    static const std::regex referenceLine(R"(^(\d+)-\d+ uart-1: Frame error$)");
    static const std::regex listingLine(R"(^(\d+) rx-warnings Frame error$)");
    std::istringstream in(warnings), lines(listing);
    for (std::string line; std::getline(in, line);)
        if (std::smatch m; std::regex_match(line, m, referenceLine))
            reported.push_back(std::stoul(m[1]));
    for (std::string line; std::getline(lines, line);)
        if (std::smatch m; std::regex_match(line, m, listingLine))
            listed.push_back(std::stoul(m[1]));
    // Stops the test if the reference sees too few errors for the comparison to mean something.
    ASSERT_GE(reported.size(), 3u) << warnings;
    EXPECT_EQ(listed, reported) << listing;
    // The total must agree with the number of lines the reference printed, and must stand on a
    // line of its own.
    EXPECT_NE(listing.find("\n0 errors, " + std::to_string(reported.size()) + " warnings\n"),
              std::string::npos)
        << listing;
    // At the right rate: the text and no totals.
    const std::string right = decode(file, "--stack uart:baudrate=19200 --ascii");
    // The same capture decoded at its true rate gives one byte for each character.
    EXPECT_EQ(listingBytes(decode(file, "--stack uart:baudrate=19200")).size(), text.size());
    EXPECT_EQ(right.find("warnings"), std::string::npos) << right;
}

// 115200 baud sampled at 24 MHz, 208 1/3 samples a bit, in a session that names its rate: the
// capture keeps 24 MHz, so the decoder's bit times are right.
TEST_F(DecodeReferenceTest, UartAt24MHzGivesTheReferenceBytes) {
    const std::string text = "The quick brown fox, 24 MHz.";
    constexpr std::uint64_t kClock = 24000000;
    constexpr std::uint64_t kBaud = 115200;
    // Ten idle bits come first, at the high level, so that the first start bit is a real falling
    // edge.
    std::vector<bool> bits(10, true);
    for (unsigned char byte : text) {
        // A frame is a low start bit, eight data bits with the lowest first, and a high stop bit.
        bits.push_back(false);
        for (int bit = 0; bit < 8; ++bit) bits.push_back((byte >> bit) & 1);
        bits.push_back(true);
    }
    bits.insert(bits.end(), 4, true);
    // 294 bits at 24000000 / 115200 samples each make exactly 61250 samples. The product passes 32
    // bits before the division, so the constants are 64 bits wide.
    std::vector<std::uint8_t> samples(bits.size() * kClock / kBaud);
    // Each sample finds its bit from its own index, so the third of a sample does not add up to a
    // drift: bit 0 gets samples 0 to 208, and bit 1 gets 209 to 416.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = bits[i * kBaud / kClock];
    writeBytes(dir.file("uart.bin"), samples);
    const std::string session = dir.file("uart.sr");
    // The raw file has no rate of its own. Converting it to a session stores the 24 MHz, and both
    // decodes below rely on that, since neither is told a rate.
    ASSERT_EQ(runQuietly("sigrok-cli -I binary:numchannels=8:samplerate=24000000 -i " +
                         dir.file("uart.bin") + " -o " + session),
              0);

    const SampleBytes bytes = listingBytes(decode(session, "--stack uart:baudrate=115200"));
    EXPECT_EQ(bytes, referenceBytes(output("sigrok-cli -i " + session +
                                           " --protocol-decoder-samplenum -P "
                                           "uart:rx=0:baudrate=115200 -A uart=rx-data")));
    std::string decoded;
    for (const auto& [sample, byte] : bytes) decoded += static_cast<char>(byte);
    // Besides agreeing with the reference, the bytes have to spell the text that was sent.
    EXPECT_EQ(decoded, text);
}

TEST_F(DecodeReferenceTest, RunFromPointNumbersSamplesInTheCapture) {
    const std::string text = "AB";
    const std::string file = capture(uartCapture({text.begin(), text.end()}, 10));
    const SampleBytes whole = listingBytes(decode(file, "--stack uart:baudrate=100000"));
    // Both elements are indexed below, so the test stops here if either is missing.
    ASSERT_EQ(whole.size(), 2u);
    // From within the first byte's stop bit.
    const SampleBytes tail = listingBytes(
        decode(file, "--stack uart:baudrate=100000 --from " + std::to_string(whole[0].first + 85)));
    // The second byte keeps the sample number it has in the whole capture; it is not counted anew
    // from the starting point.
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
        // Looks for part of the output, since the message may go on with the list of names that
        // would be valid.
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
        // Checks for the module's own output as well: the right message alone would not show that
        // the import never happened.
        EXPECT_EQ(text.find("Beautiful is better"), std::string::npos) << text;
    }
    // A decoder that fails on the capture, here on a 9-bit address it gives as one byte.
    MicrowireCapture bus(9, 8);
    // 0x1F0 is 496, more than one byte can hold, so the decoder raises a Python error in the
    // middle of the run.
    bus.read(0x1F0, {0x41});
    const std::string failed =
        decode(capture(bus.samples()), "--stack 'microwire>eeprom93xx:addresssize=9:wordsize=8'");
    EXPECT_NE(failed.find("The decoder failed:\n"), std::string::npos) << failed;
    // Python's own message has to reach the user along with the heading, as it names the cause.
    EXPECT_NE(failed.find("bytes must be in range(0, 256)"), std::string::npos) << failed;
}

// A decoder may give output while its session ends it: the engine keeps listening until its
// threads are joined.
TEST_F(DecodeReferenceTest, OutputWhileTheSessionStopsADecoderIsKept) {
    // The samples are all zero; the one annotation expected below comes from the decoder being
    // stopped, not from the signal.
    const std::string file = capture(std::vector<std::uint8_t>(64, 0));
    // The variable in front of the command points the engine at the test's own decoder directory
    // for this one run.
    const std::string listing =
        output("SIGROKDECODE_DIR=" SCOPE_SOURCE "/tests/fixtures/decoders " SCOPE_CLI " decode " +
               file + " --stack laststop");
    EXPECT_EQ(listing, "0 end stopped\n");
}

TEST_F(DecodeReferenceTest, EveryStackOfTheSampleCatalogueRuns) {
    ASSERT_EQ(loadChipCatalogue(SCOPE_SOURCE "/data/scope.cfg"), kCatalogueOk);
    ASSERT_GT(theChipCount, 20u);
    // All channels stay high without an edge, so no stack has anything to report. An empty output,
    // error stream included, then means that each stack was accepted and ran.
    const std::string file = capture(std::vector<std::uint8_t>(256, 0xFF));
    for (std::uint32_t i = 0; i < theChipCount; ++i) {
        SCOPED_TRACE(theChips[i].name);
        // The param is a whole stack and may contain ">", hence the quotes for the shell.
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
        // Searching backwards from position 0 can match only at the start, so this keeps the
        // stacks that begin with microwire.
        if (param.rfind("microwire>", 0) != 0) continue;
        SCOPED_TRACE(param);
        ++stacks;
        std::string error;
        const std::optional<DecoderStack> stack = parseDecoderStack(param, error);
        ASSERT_TRUE(stack && stack->size() == 2) << error;
        std::map<std::string, unsigned> sizes;
        // Takes each option of the second decoder as a number; a value that is not one would throw
        // and fail the test.
        for (const auto& [name, value] : stack->back().options) sizes[name] = std::stoul(value);
        // The capture is built with the sizes the stack names, so wrong sizes in the decode would
        // shift the bits and change the bytes. A stack that lacks one of them throws here.
        MicrowireCapture bus(sizes.at("addresssize"), sizes.at("wordsize"));
        bus.read(0x02, {0xA5});
        std::vector<unsigned> values;
        for (const auto& [sample, value] :
             listingBytes(decode(capture(bus.samples()), "--stack '" + param + "'")))
            values.push_back(value);
        // The address is one byte in both cases. The word 0xA5 is one byte at 8 bits and 00 A5 at
        // 16.
        const std::vector<unsigned> x8 = {0x02, 0xA5}, x16 = {0x02, 0x00, 0xA5};
        EXPECT_EQ(values, sizes.at("wordsize") == 8 ? x8 : x16);
    }
    // If no stack passed the filter the loop would check nothing, so at least two are required.
    EXPECT_GE(stacks, 2u);
    releaseChipCatalogue();
}

} // namespace
