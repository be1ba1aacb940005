/*
 * Checks reading and writing of sigrok session files, which are zips holding a version, a metadata
 * text and the samples in one or more entries. Sessions are built entry by entry with writeZip or
 * written from the global capture by writeSessionFile. The fixture's read() passes the result of
 * readSession to applyImport, which fills the scratch buffer, the header and the global channel
 * settings and shows any message. ScriptedBoxes stands in for the message boxes, recording their
 * texts and giving scripted answers. The last group exchanges files with sigrok-cli in both
 * directions and is skipped where that tool is absent.
 */
#include "sigrok_session.h"

#include "capture_document.h"

#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "sigrok_cli.h"
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>
#include <zip.h>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A zip holding the entries in the order given, deflated as the sigrok tools write them.
void writeZip(const std::string& path, const Entries& entries) {
    int error = 0;
    // Truncating matters because some tests write the same path several times, and entries from
    // the previous zip would otherwise remain.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : entries) {
        // libzip does not copy this buffer and, with the last argument 0, does not free it. It
        // reads the bytes in zip_close, so the entries must stay alive until then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Failures come back as bracketed texts that no expected entry equals, so a comparison fails with
// the cause in its output.
std::string entryText(const std::string& path, const std::string& name) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return "<no zip>";
    std::string text;
    zip_stat_t info;
    if (zip_stat(archive, name.c_str(), 0, &info) == 0) {
        text.resize(info.size);
        zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
        zip_fread(file, text.data(), info.size);
        zip_fclose(file);
    } else {
        text = "<missing>";
    }
    // Closes the archive without writing anything back to the file under test.
    zip_discard(archive);
    return text;
}

// The device text is appended inside the [device 1] section, so its keys belong to that device and
// not to [global].
std::string metadata(const std::string& device) {
    return "[global]\nsigrok version=0.2.0\n\n[device 1]\n" + device;
}

// Eight probes in total but only two listed, so reading this gives channels 1 and 2 on, named A
// and B, and the other six off under their default names.
const std::string kEightProbes = "capturefile=logic-1\ntotal probes=8\nsamplerate=1 MHz\n"
                                 "probe1=A\nprobe2=B\nunitsize=1\n";

// Byte i is i * step cut to its low eight bits, so with step 1 the values run from 0 to 255 and
// start again.
std::string ramp(std::size_t count, unsigned step = 1) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * step);
    return bytes;
}

class SigrokSessionTest : public FreshCapture {
protected:
    void SetUp() override {
        FreshCapture::SetUp();
        // A recognisable value in the first 64 samples lets expectRefused see whether a failed
        // read wrote to the buffer.
        for (std::uint32_t i = 0; i < 64; ++i) scratch.setSample(i, 0xA5);
    }

    // Reads into the scratch buffer; the capture state is what the test checks afterwards.
    int read(const std::string& path) {
        // Reading and applying are separate steps: the first only returns data or a failure, the
        // second changes state and returns 0 on success or 1 when refused. The limit equals the
        // scratch buffer's capacity, so what is read fits.
        return applyImport(readSession(path, kBaseCapacity), scratch, header);
    }

    // A failed read shows its message and changes neither the buffer nor the names.
    void expectRefused(const std::string& path, const std::string& message) {
        // No answer is scripted here, so a session that asks a question counts as refused too, as
        // the one over the capacity does.
        ScriptedBoxes boxes;
        // A value that no test file carries, so a header touched by the failed read would lose it.
        header.clockHz = 77;
        EXPECT_EQ(read(path), 1);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{message});
        for (std::uint32_t i = 0; i < 64; ++i) ASSERT_EQ(scratch.sample(i), 0xA5u) << i;
        EXPECT_EQ(theChannelSettings[0].name, "C1");
        EXPECT_EQ(std::uint32_t{header.clockHz}, 77u);
    }

    TempDir dir;
    SampleBuffer scratch{kBaseCapacity};
    CaptureFileHeader header{};
};

TEST_F(SigrokSessionTest, WrittenSessionHoldsWhatTheSigrokToolsExpect) {
    theSettings.clockHz = 4000000;
    theChannelSettings[1].name = "Data line";
    theChannelSettings[2].name = "";
    // The length covers three samples but only two are set, so the third is expected as the
    // buffer's 0x80.
    theSampleBuffer.length = 3;
    theSampleBuffer.setSample(0, 0x01);
    theSampleBuffer.setSample(1, 0xFE);
    ASSERT_EQ(writeSessionFile(dir.file("x.sr")), 0);

    EXPECT_EQ(entryText(dir.file("x.sr"), "version"), "2");
    EXPECT_EQ(entryText(dir.file("x.sr"), "logic-1-1"), std::string("\x01\xFE\x80", 3));
    // The empty name of the third channel is written as its default, C3, and 4000000 Hz as 4 MHz.
    EXPECT_EQ(entryText(dir.file("x.sr"), "metadata"),
              "[device 1]\ncapturefile=logic-1\ntotal probes=8\nsamplerate=4 MHz\n"
              "total analog=0\nprobe1=C1\nprobe2=Data line\nprobe3=C3\nprobe4=C4\nprobe5=C5\n"
              "probe6=C6\nprobe7=C7\nprobe8=C8\nunitsize=1\n");
}

// As the sigrok tools write them, a session lists the channels that are on: read back, the
// others are off again.
TEST_F(SigrokSessionTest, ChannelsThatAreOffAreNotListed) {
    // Indexes count from 0 and probes from 1, so this leaves out probe3 and the next line probe8.
    // The total stays at 8.
    theChannelSettings[2].enabled = 0;
    theChannelSettings[7].enabled = 0;
    theSampleBuffer.length = 2;
    ASSERT_EQ(writeSessionFile(dir.file("off.sr")), 0);
    EXPECT_EQ(entryText(dir.file("off.sr"), "metadata"),
              "[device 1]\ncapturefile=logic-1\ntotal probes=8\nsamplerate=1 MHz\n"
              "total analog=0\nprobe1=C1\nprobe2=C2\nprobe4=C4\nprobe5=C5\n"
              "probe6=C6\nprobe7=C7\nunitsize=1\n");

    // Undoes the changes made above, so that the channels found off below were turned off by the
    // file.
    resetChannelSettings();
    ASSERT_EQ(read(dir.file("off.sr")), 0);
    // The count agrees with the total of 8 probes, although probe7 is the last one listed.
    EXPECT_EQ(header.channelCount, 8);
    for (unsigned i = 0; i < kChannelCount; ++i)
        EXPECT_EQ(theChannelSettings[i].enabled, i == 2 || i == 7 ? 0 : 1) << i;
}

TEST_F(SigrokSessionTest, FullCaptureRoundTrips) {
    // Takes all six decimals in MHz, 1.234567, so a rate text that lost a digit would not come
    // back equal.
    theSettings.clockHz = 1234567;
    theChannelSettings[7].name = "last one";
    // The value rises by 7 over every 8 samples, so a lost or shifted stretch shows up in the
    // comparison at the end.
    for (std::uint32_t i = 0; i < kBaseCapacity; ++i) theSampleBuffer.setSample(i, (i * 7) >> 3);
    ASSERT_EQ(writeSessionFile(dir.file("full.sr")), 0);

    resetChannelSettings();
    ScriptedBoxes boxes;
    ASSERT_EQ(read(dir.file("full.sr")), 0);
    // The capture fills the capacity exactly, which is still within the limit, so nothing is
    // asked.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(std::uint32_t{header.clockHz}, 1234567u);
    EXPECT_EQ(std::uint32_t{header.sampleCount}, kBaseCapacity);
    EXPECT_EQ(header.channelCount, 8);
    EXPECT_EQ(header.version, 0);
    EXPECT_EQ(theChannelSettings[7].name, "last one");
    EXPECT_EQ(std::memcmp(scratch.samples.get(), theSampleBuffer.samples.get(), kBaseCapacity), 0);
}

TEST_F(SigrokSessionTest, RateTextsTakeTheLargestUnitAndDropTrailingZeros) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {4000000, "4 MHz"}, {1500000, "1.5 MHz"}, {1234567, "1.234567 MHz"},
        {1000, "1 kHz"},    {1001, "1.001 kHz"},  {12, "12 Hz"},
        {0, "0 Hz"},        {20000000, "20 MHz"}, {4000000001u, "4.000000001 GHz"},
    };
    // Each pair is checked both ways. 1001 Hz reaches 1 kHz but not 1 MHz, so it is written as
    // 1.001 kHz, and reading that must give 1001 again.
    for (auto [hz, text] : cases) {
        EXPECT_EQ(sessionRateText(hz), text);
        EXPECT_EQ(parseSessionRate(text), hz) << text;
    }
}

TEST_F(SigrokSessionTest, RatesInOtherSpellingsAreRead) {
    // A number without a unit is in Hz, and M alone means MHz. Fractions of a hertz round to the
    // nearest, so 2.5 gives 3 and 1234.56789 gives 1235. A rate beyond 32 bits stops at 0xFFFFFFFF
    // instead of wrapping round.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"200 kHz", 200000},   {"1.5MHz", 1500000},       {"1000000", 1000000},
        {" 2 M ", 2000000},    {"0.0000004 Hz", 0},       {"2.5 Hz", 3},
        {"1 GHz", 1000000000}, {"99999 GHz", 0xFFFFFFFF}, {"1.23456789012345 kHz", 1235},
    };
    for (auto [text, hz] : cases) EXPECT_EQ(parseSessionRate(text), hz) << text;
    // A rate needs a number with digits after any point, no sign, and nothing left over behind a
    // known unit. Bad text gives no value, which differs from a rate of 0.
    for (const char* bad : {"", "MHz", "fast", "1.MHz", "4 MHz!", "-1 Hz", "1 THz"})
        EXPECT_FALSE(parseSessionRate(bad).has_value()) << bad;
}

TEST_F(SigrokSessionTest, VersionOneWithBlanksAndWithoutRateKeepsThePresetClock) {
    theSettings.clockHz = 250000;
    // Here the samples sit in one entry named exactly as capturefile says, with no chunk number.
    // The blanks around keys, values and the version must be trimmed for the lookups and names
    // below to match.
    writeZip(dir.file("v1.sr"),
             {{"version", "1\n"},
              {"metadata", "[device 1]\ndriver = demo\ncapturefile = logic-1\nunitsize = 1\n"
                           "total probes = 3\nprobe1 = Chip select\nprobe3 =  MOSI \n"},
              {"logic-1", ramp(10)}});
    ASSERT_EQ(read(dir.file("v1.sr")), 0);
    EXPECT_EQ(std::uint32_t{header.clockHz}, 250000u);
    EXPECT_EQ(std::uint32_t{header.sampleCount}, 10u);
    // Three probes in total gives three channels. Probe2 is not listed, so the second keeps its
    // default name.
    EXPECT_EQ(header.channelCount, 3);
    EXPECT_EQ(theChannelSettings[0].name, "Chip select");
    EXPECT_EQ(theChannelSettings[1].name, "C2");
    EXPECT_EQ(theChannelSettings[2].name, "MOSI");
    EXPECT_EQ(scratch.sample(9), 9u);

    // sigrok-cli writes "0 Hz" for samples of no known rate.
    writeZip(dir.file("zero.sr"),
             {{"version", "2"},
              {"metadata", metadata("capturefile=logic-1\nsamplerate=0 Hz\nunitsize=1\n")},
              {"logic-1-1", ramp(4)}});
    ASSERT_EQ(read(dir.file("zero.sr")), 0);
    EXPECT_EQ(std::uint32_t{header.clockHz}, 250000u);
}

TEST_F(SigrokSessionTest, ChunksAreJoinedInNumberOrderWhateverTheirPlaceInTheZip) {
    // Chunks 1 to 3 hold 2 + 2 + 1 bytes and join to the values 1 to 5. Number 4 is absent, which
    // ends the run, so the 9 in chunk 5 is not among the samples.
    writeZip(dir.file("chunks.sr"), {{"logic-1-2", "\x03\x04"},
                                     {"version", "2"},
                                     {"logic-1-3", "\x05"},
                                     {"metadata", metadata(kEightProbes)},
                                     {"logic-1-1", "\x01\x02"},
                                     {"logic-1-5", "\x09"}});
    ASSERT_EQ(read(dir.file("chunks.sr")), 0);
    EXPECT_EQ(std::uint32_t{header.sampleCount}, 5u);
    EXPECT_EQ(std::uint32_t{header.clockHz}, 1000000u);
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(scratch.sample(i), i + 1);
    EXPECT_EQ(theChannelSettings[0].name, "A");
    EXPECT_EQ(theChannelSettings[2].name, "C3");
}

TEST_F(SigrokSessionTest, WideUnitsKeepTheFirstEightChannels) {
    // Two-byte samples 0x0100 + i, little-endian; a trailing half sample is dropped.
    std::string bytes;
    // The low byte carries channels 1 to 8 and the high byte channels 9 to 16. For i = 5 the pair
    // is 15 01 in hex, of which 0x15 is kept.
    for (unsigned i = 0; i < 6; ++i) bytes += {static_cast<char>(0x10 + i), '\x01'};
    // Makes 13 bytes, which at two bytes a sample hold 6 whole samples.
    bytes += '\x7F';
    writeZip(dir.file("wide.sr"),
             {{"version", "2"},
              {"metadata", metadata("capturefile=logic-1\ntotal probes=16\nunitsize=2\n")},
              {"logic-1-1", bytes}});
    ScriptedBoxes boxes;
    ASSERT_EQ(read(dir.file("wide.sr")), 0);
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"The file has 16 channels: channels 1 to 8 are kept"});
    EXPECT_EQ(std::uint32_t{header.sampleCount}, 6u);
    EXPECT_EQ(header.channelCount, 8);
    EXPECT_EQ(scratch.sample(5), 0x15u);

    // Eight bytes at four a sample make two samples, 7 and 2 in their low bytes. The explicit
    // length is needed because the literal contains zero bytes, which would otherwise end the
    // string early.
    writeZip(dir.file("four.sr"),
             {{"version", "2"},
              {"metadata", metadata("capturefile=logic-1\ntotal probes=3\nunitsize=4\n")},
              {"logic-1-1", std::string("\x07\xFF\xFF\xFF\x02\0\0\0", 8)}});
    ASSERT_EQ(read(dir.file("four.sr")), 0);
    EXPECT_EQ(std::uint32_t{header.sampleCount}, 2u);
    EXPECT_EQ(header.channelCount, 3);
    EXPECT_EQ(scratch.sample(0), 7u);
    EXPECT_EQ(scratch.sample(1), 2u);

    // 33 to 64 channels take five to eight bytes a sample.
    for (unsigned unit : {5u, 8u}) {
        SCOPED_TRACE(unit);
        // The probes must fit the unit: 34 bits need five bytes, while 64 fill eight.
        const unsigned probes = unit == 5 ? 34 : 64;
        std::string samples;
        for (unsigned i = 0; i < 3; ++i) {
            samples += static_cast<char>(0x40 + i);
            // Upper bytes of 0xFF would appear among the samples if the reader stepped by a wrong
            // width.
            samples += std::string(unit - 1, '\xFF');
        }
        writeZip(
            dir.file("many.sr"),
            {{"version", "2"},
             {"metadata", metadata("capturefile=logic-1\ntotal probes=" + std::to_string(probes) +
                                   "\nunitsize=" + std::to_string(unit) + "\n")},
             {"logic-1-1", samples}});
        // New for each pass, so that its texts hold this file's message alone.
        ScriptedBoxes many;
        ASSERT_EQ(read(dir.file("many.sr")), 0);
        EXPECT_EQ(many.texts(), std::vector<std::string>{"The file has " + std::to_string(probes) +
                                                         " channels: channels 1 to 8 are kept"});
        EXPECT_EQ(std::uint32_t{header.sampleCount}, 3u);
        EXPECT_EQ(header.channelCount, 8);
        EXPECT_EQ(scratch.sample(2), 0x42u);
    }
}

// The sigrok tools list only the channels that were on: a 16-channel analyser with two on is a
// capture of channels 1 and 3, the others of the eight kept off whatever they were before, and
// no channel the file captured is cut; one past the eighth is, and said so.
TEST_F(SigrokSessionTest, ChannelsTheSessionDoesNotListAreOff) {
    // Writes the session and returns its path, so a call can stand directly inside read(). The
    // path is the same each time, so a session must be read before the next is made. The four
    // bytes are two samples of two bytes, 5 and 0.
    auto session = [this](const std::string& probes) {
        writeZip(dir.file("on.sr"),
                 {{"version", "2"},
                  {"metadata", metadata("capturefile=logic-1\ntotal probes=16\nsamplerate=1 MHz\n" +
                                        probes + "unitsize=2\n")},
                  {"logic-1-1", std::string("\x05\x00\x00\x00", 4)}});
        return dir.file("on.sr");
    };
    // Channel 1 starts off, so finding it on afterwards shows that a listed probe turns its
    // channel on.
    theChannelSettings[0].enabled = 0;
    ScriptedBoxes boxes;
    ASSERT_EQ(read(session("probe1=RX\nprobe3=TX\n")), 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(header.channelCount, 8);
    EXPECT_EQ(theChannelSettings[0].name, "RX");
    EXPECT_EQ(theChannelSettings[2].name, "TX");
    for (unsigned i = 0; i < kChannelCount; ++i)
        EXPECT_EQ(theChannelSettings[i].enabled, i == 0 || i == 2 ? 1 : 0) << i;
    EXPECT_EQ(scratch.sample(0), 5u);

    // The highest listed probe is 10, and the message gives that number and not the total of 16.
    // Probe10 is cut, which leaves channel 2 as the only one on.
    ASSERT_EQ(read(session("probe2=B\nprobe10=J\n")), 0);
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"The file has 10 channels: channels 1 to 8 are kept"});
    EXPECT_EQ(header.channelCount, 8);
    for (unsigned i = 0; i < kChannelCount; ++i)
        EXPECT_EQ(theChannelSettings[i].enabled, i == 1 ? 1 : 0) << i;
}

// The reader only reads: the samples up to its limit, the file's length, rate, probes and names
// come back, and nothing is shown or changed.
TEST_F(SigrokSessionTest, TheReaderReturnsWhatItReadAndTouchesNothing) {
    writeZip(dir.file("r.sr"),
             {{"version", "2"}, {"metadata", metadata(kEightProbes)}, {"logic-1-1", ramp(10)}});
    ScriptedBoxes boxes;
    // The limit is 4 samples out of 10, so the samples returned and totalSamples differ; that
    // difference tells the caller that the file is longer. The local name hides the fixture's
    // read(), so nothing is applied here.
    const CaptureRead read = readSession(dir.file("r.sr"), 4);
    ASSERT_FALSE(read.failure);
    EXPECT_EQ(
        std::vector<std::uint8_t>(read.samples.samples().begin(), read.samples.samples().end()),
        (std::vector<std::uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(read.totalSamples, 10u);
    EXPECT_EQ(read.clockHz, 1000000u);
    EXPECT_EQ(read.channelCount, 2u); // the last it lists of its eight
    // The list is as long as the total of eight, with default names where no probe is listed.
    EXPECT_EQ(read.channelNames,
              (std::vector<std::string>{"A", "B", "C3", "C4", "C5", "C6", "C7", "C8"}));
    EXPECT_EQ(read.channelsCaptured,
              (std::vector<bool>{true, true, false, false, false, false, false, false}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(theChannelSettings[0].name, "C1");

    const CaptureRead missing = readSession(dir.file("none.sr"), 4);
    // The failure comes back as a text and a style inside the result. No box appears because
    // showing it is left to the caller.
    ASSERT_TRUE(missing.failure);
    EXPECT_EQ(missing.failure->text, "Error open file:\n" + dir.file("none.sr"));
    EXPECT_EQ(missing.failure->style, box::IconError);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SigrokSessionTest, LongSessionsAskAndAreCutAtTheCapacity) {
    // 16 MiB of zeros deflate to a few KiB; only the samples that fit are inflated.
    writeZip(dir.file("long.sr"), {{"version", "2"},
                                   {"metadata", metadata(kEightProbes)},
                                   {"logic-1-1", std::string(16 << 20, '\x02')}});
    expectRefused(dir.file("long.sr"),
                  "File too large,continue?\n524288 of its 16777216 samples are kept.");

    ScriptedBoxes boxes;
    // With this answer the same file is accepted and cut, where it was refused above without one.
    boxes.answer(box::IdOk);
    ASSERT_EQ(read(dir.file("long.sr")), 0);
    EXPECT_EQ(std::uint32_t{header.sampleCount}, kBaseCapacity);
    // The last kept sample has index 524287; the next index is past the capacity and reads as
    // empty.
    EXPECT_EQ(scratch.sample(kBaseCapacity - 1), 2u);
    EXPECT_EQ(scratch.sample(kBaseCapacity), kEmptySample);
}

TEST_F(SigrokSessionTest, OpenReadsLongSessionsWholeWithoutAQuestion) {
    // One sample over the base capacity tests the edge, and ten million a buffer that must grow
    // far beyond it.
    for (std::uint32_t n : {kBaseCapacity + 1, 10'000'000u}) {
        SCOPED_TRACE(n);
        std::string samples(n, '\x01');
        // A last sample unlike the others makes a lost or shifted tail visible.
        samples.back() = '\x03';
        writeZip(dir.file("long.sr"),
                 {{"version", "2"}, {"metadata", metadata(kEightProbes)}, {"logic-1-1", samples}});
        expectOpenedWhole(dir.file("long.sr"), n, 1, 3);
    }
}

TEST_F(SigrokSessionTest, BrokenOrHostileSessionsAreRefused) {
    const std::string good = metadata(kEightProbes);
    // Unit sizes 0 and 9 lie just outside the range of 1 to 8 bytes. In the case named no capture,
    // the metadata asks for logic-1 while the zip holds only logic-2-1. The huge metadata is valid
    // text followed by 1 MiB of padding, so it is refused for its size.
    const std::pair<const char*, Entries> cases[] = {
        {"version 3", {{"version", "3"}, {"metadata", good}, {"logic-1-1", "x"}}},
        {"no version", {{"metadata", good}, {"logic-1-1", "x"}}},
        {"long version", {{"version", "2" + std::string(100, ' ')}, {"metadata", good}}},
        {"no metadata", {{"version", "2"}, {"logic-1-1", "x"}}},
        {"no device", {{"version", "2"}, {"metadata", "[global]\ncapturefile=logic-1\n"}}},
        {"no capture", {{"version", "2"}, {"metadata", good}, {"logic-2-1", "x"}}},
        {"directory", {{"version", "2"}, {"metadata", good}, {"logic-1-1/", ""}}},
        {"unitsize 0",
         {{"version", "2"},
          {"metadata", metadata("capturefile=logic-1\nunitsize=0\n")},
          {"logic-1-1", "x"}}},
        {"unitsize 9",
         {{"version", "2"},
          {"metadata", metadata("capturefile=logic-1\nunitsize=9\n")},
          {"logic-1-1", "x"}}},
        {"no probes",
         {{"version", "2"},
          {"metadata", metadata("capturefile=logic-1\ntotal probes=0\n")},
          {"logic-1-1", "x"}}},
        {"bad rate",
         {{"version", "2"},
          {"metadata", metadata("capturefile=logic-1\nsamplerate=quick\n")},
          {"logic-1-1", "x"}}},
        {"huge metadata",
         {{"version", "2"}, {"metadata", good + std::string(1 << 20, '#')}, {"logic-1-1", "x"}}},
    };
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(std::string(name) + ".sr");
        writeZip(path, entries);
        expectRefused(path, "Error read file");
    }
}

TEST_F(SigrokSessionTest, DamagedFilesAreRefusedAndMissingOnesCannotBeOpened) {
    // The product wraps at 32 bits and its top byte is kept, giving scattered values that start 0,
    // 158, 60. Unlike a constant run, they do not deflate to almost nothing, so the samples take
    // up a good part of the file.
    for (std::uint32_t i = 0; i < 4096; ++i) theSampleBuffer.setSample(i, i * 2654435761u >> 24);
    ASSERT_EQ(writeSessionFile(dir.file("good.sr")), 0);
    const std::vector<unsigned char> bytes = readBytes(dir.file("good.sr"));
    // A zip keeps its directory at the end of the file, so even one missing byte there spoils it.
    // The other cuts leave half the file, 30 bytes and nothing at all.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t{30}, std::size_t{0}}) {
        SCOPED_TRACE(cut);
        writeBytes(dir.file("cut.sr"), {bytes.begin(), bytes.begin() + cut});
        expectRefused(dir.file("cut.sr"), "Error read file");
    }
    // A flipped byte inside the deflated samples fails their checksum or their inflation.
    std::vector<unsigned char> flipped = bytes;
    // XOR with a non-zero value changes the byte whatever it was.
    flipped[bytes.size() / 2] ^= 0x55;
    writeBytes(dir.file("flipped.sr"), flipped);
    expectRefused(dir.file("flipped.sr"), "Error read file");

    writeBytes(dir.file("text.sr"), {'$', 'v', 'e', 'r'});
    expectRefused(dir.file("text.sr"), "Error read file");
    expectRefused(dir.file("absent.sr"), "Error open file:\n" + dir.file("absent.sr"));
    // A folder is reported like an absent file, as one that cannot be opened, with its path in the
    // message. Files that open but hold bad content give the read error instead.
    expectRefused(dir.path(), "Error open file:\n" + dir.path());
}

TEST_F(SigrokSessionTest, WriteFailuresAreReported) {
    ScriptedBoxes boxes;
    // The folders are not created on the way, so opening fails and the function returns 1 after
    // showing its message.
    EXPECT_EQ(writeSessionFile(dir.file("no/such/folder/x.sr")), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file"});
}

// ---- Round trips through sigrok-cli -------------------------------------------------------

class SigrokCliRoundTrip : public SigrokSessionTest {
protected:
    void SetUp() override {
        // Skipping returns from here before the fixture is prepared, and googletest then does not
        // run the test body.
        if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
        SigrokSessionTest::SetUp();
    }

    // Square waves of every period from 2 to 256 samples, one per channel, and a noisy stretch.
    std::string pattern(std::size_t count) const {
        std::string bytes(count, '\0');
        std::uint32_t noise = 1;
        for (std::size_t i = 0; i < count; ++i) {
            unsigned value = 0;
            // Bit ch of the index goes to channel ch, so the value is the index's low byte: i = 5
            // sets channels 0 and 2.
            for (unsigned ch = 0; ch < 8; ++ch) value |= ((i >> ch) & 1u) << ch;
            // Advances on every sample, so the noise depends only on the position and each run
            // gives the same bytes. The top byte is the one used, as the low bits of such a
            // generator repeat after a short period.
            noise = noise * 1103515245u + 12345u;
            // For 5000 samples the noise covers indexes 2501 to 3749.
            bytes[i] = static_cast<char>(i > count / 2 && i < count * 3 / 4 ? noise >> 24 : value);
        }
        return bytes;
    }
};

TEST_F(SigrokCliRoundTrip, TheSigrokToolsReadOurSessions) {
    const std::string samples = pattern(5000);
    theSampleBuffer.length = static_cast<std::uint32_t>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        theSampleBuffer.setSample(static_cast<std::uint32_t>(i),
                                  static_cast<unsigned char>(samples[i]));
    theSettings.clockHz = 2500000;
    theChannelSettings[0].name = "Clock in";
    ASSERT_EQ(writeSessionFile(dir.file("ours.sr")), 0);
    // The binary output is the bare sample bytes, so with one byte a sample the file must equal
    // the pattern exactly.
    ASSERT_EQ(
        runQuietly("sigrok-cli -i " + dir.file("ours.sr") + " -O binary -o " + dir.file("out.bin")),
        0);
    EXPECT_EQ(readText(dir.file("out.bin")), samples);
}

TEST_F(SigrokCliRoundTrip, TheSigrokToolsReadOurRate) {
    theSampleBuffer.length = 100;
    for (std::uint32_t hz : {24000000u, 25000000u, 50000000u, 100000000u, 1000000000u}) {
        SCOPED_TRACE(hz);
        theSettings.clockHz = hz;
        ASSERT_EQ(writeSessionFile(dir.file("rate.sr")), 0);
        // The newline after the number matters: without it 100000000 would also be found in
        // 1000000000.
        EXPECT_NE(sigrokShow("-i " + dir.file("rate.sr"))
                      .find("Samplerate: " + std::to_string(hz) + "\n"),
                  std::string::npos);
    }
}

TEST_F(SigrokCliRoundTrip, SessionsOfTheSigrokToolsAreRead) {
    // 70000 samples stay below the base capacity of 524288, so reading them raises no question.
    const std::string samples = pattern(70000);
    writeBytes(dir.file("dump.bin"), {samples.begin(), samples.end()});
    for (std::uint32_t hz :
         {4000000u, 1234567u, 50u, 24000000u, 25000000u, 50000000u, 100000000u, 1000000000u}) {
        SCOPED_TRACE(hz);
        const std::string out = dir.file("cli" + std::to_string(hz) + ".sr");
        // A raw dump says nothing about itself, so the channel count and the rate are given as
        // input options. The rate read back must then equal the one named here.
        ASSERT_EQ(runQuietly("sigrok-cli -I binary:numchannels=8:samplerate=" + std::to_string(hz) +
                             " -i " + dir.file("dump.bin") + " -o " + out),
                  0);
        ScriptedBoxes boxes;
        ASSERT_EQ(read(out), 0);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(std::uint32_t{header.clockHz}, hz);
        EXPECT_EQ(header.channelCount, 8);
        // The sizes must agree before the comparison below, which runs over the pattern's length
        // in both buffers.
        ASSERT_EQ(std::uint32_t{header.sampleCount}, samples.size());
        EXPECT_EQ(std::memcmp(scratch.samples.get(), samples.data(), samples.size()), 0);
    }
}

} // namespace
