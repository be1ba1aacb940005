/*
 * Checks the VCD writer and reader separately, against each other and against sigrok-cli. Writing
 * takes the global sample buffer and settings to a file in a temporary folder. Reading goes
 * through readVcd, which returns its result, and applyImport, which puts the samples into a
 * scratch buffer, fills a header and updates the channel settings. ScriptedBoxes collects the
 * messages shown and supplies answers, so it has to exist before the call that may ask. The tests
 * that run sigrok-cli are skipped where it is not installed.
 */
#include "vcd_reader.h"
#include "vcd_writer.h"

#include "capture_document.h"

#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "sigrok_cli.h"
#include "temp_dir.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

// Keeps what is read apart from the global capture, so a test can compare the two after a round
// trip. The channel names and enabled flags are not kept apart: a successful read changes
// theChannelSettings, and a later read in the same test starts from those values.
class VcdFileTest : public FreshCapture {
protected:
    // Sets the length and the samples up to it. Clock and channel count stay as they were, so a
    // test sets them itself.
    void setSamples(const std::vector<unsigned>& values) {
        theSampleBuffer.length = static_cast<std::uint32_t>(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            theSampleBuffer.setSample(static_cast<std::uint32_t>(i), values[i]);
    }
    // Reads into the scratch buffer, as the file commands do before replacing the capture.
    int read(const std::string& path) {
        // Cleared first, so that a failed read leaves zeros here; the test of unreadable dumps
        // relies on it.
        header = {};
        // The limit equals the size of scratch, so the reader returns no more samples than fit.
        // The result is 0 on success and 1 when the read fails or the user declines.
        return applyImport(readVcd(path, kBaseCapacity), scratch, header);
    }
    // Hides the global function of the same name inside the fixture, which is why tests that want
    // a file's text call ::readText.
    int readText(const std::string& text) {
        writeFile("in.vcd", text);
        return read(dir.file("in.vcd"));
    }
    void writeFile(const std::string& name, const std::string& text) {
        writeBytes(dir.file(name), {text.begin(), text.end()});
    }
    std::vector<unsigned> scratchSamples() const {
        return {scratch.samples.get(), scratch.samples.get() + header.sampleCount};
    }

    TempDir dir;
    SampleBuffer scratch{kBaseCapacity};
    CaptureFileHeader header{};
};

// Channel a has the identifier ! and becomes bit 0 of a sample; b has the identifier \" in this
// source, a plain double quote in the file, and becomes bit 1.
const std::string kDefinitions = "$timescale 1 us $end\n"
                                 "$var wire 1 ! a $end\n"
                                 "$var wire 1 \" b $end\n"
                                 "$enddefinitions $end\n";

// ---- Writing ------------------------------------------------------------------------------

TEST_F(VcdFileTest, WritesValueChangesOfTheDeclaredChannels) {
    theSettings.clockHz = 4000000;
    theSettings.channelCount = 2;
    theChannelSettings[0].name = "Clock in";
    theChannelSettings[1].name = "";
    theSettings.remarksEnabled = 1;
    // Bits 2 and 7 lie outside the two declared channels. The step from 0x81 to 0x85 therefore
    // writes nothing, and #50 is missing from the expected text.
    setSamples({0x80, 0x81, 0x85, 0x83, 0x82, 0x82});
    // The dollar sign of the remark has to be replaced, or its $end would close the comment early.
    // The line break becomes a blank.
    theSampleBuffer.writeRemark(3, "go $end\nnow");
    ASSERT_EQ(writeVcdFile(dir.file("out.vcd")), 0);
    // At 4 MHz a sample lasts 250 ns, or 25 units of 10 ns. Sample 1 raises the first channel at
    // #25, sample 3 raises the second at #75, sample 4 drops the first at #100, and the six
    // samples end at #150. The empty second name falls back to C2, and the blank in the first
    // becomes an underscore.
    EXPECT_EQ(::readText(dir.file("out.vcd")), "$timescale 10 ns $end\n"
                                               "$comment samplerate 4000000 $end\n"
                                               "$comment remark at #75: go _end now $end\n"
                                               "$scope module logic $end\n"
                                               "$var wire 1 ! Clock_in $end\n"
                                               "$var wire 1 \" C2 $end\n"
                                               "$upscope $end\n"
                                               "$enddefinitions $end\n"
                                               "#0\n$dumpvars\n0!\n0\"\n$end\n"
                                               "#25\n1!\n"
                                               "#75\n1\"\n"
                                               "#100\n0!\n"
                                               "#150\n");
}

TEST_F(VcdFileTest, TimescaleIsTheCoarsestWholeUnit) {
    struct Case {
        std::uint32_t hz;
        const char* timescale;
        const char* secondTime; // of sample 1, then the end after three samples
        const char* endTime;
    };
    // At 8 Hz a period is 125 ms, so 1 ms is the largest unit that divides it. Rates without a
    // whole period fall back to 1 ps, with each time rounded from its sample number: at 1234567 Hz
    // sample 1 is at 810000.59 ps, written as 810001, while three samples end at 2430001.77,
    // written as 2430002. Adding up the rounded period would give 2430003.
    const Case cases[] = {
        {1, "1 s", "#1", "#3"},
        {2, "100 ms", "#5", "#15"},
        {8, "1 ms", "#125", "#375"},
        {1000000, "1 us", "#1", "#3"},
        {4000000, "10 ns", "#25", "#75"},
        {20000000, "10 ns", "#5", "#15"},
        {3000000, "1 ps", "#333333", "#1000000"},
        {1234567, "1 ps", "#810001", "#2430002"},
    };
    theSettings.channelCount = 1;
    // The value changes just once, at sample 1, so the file's last time is the end after sample 2.
    setSamples({0, 1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        theSettings.clockHz = c.hz;
        ASSERT_EQ(writeVcdFile(dir.file("t.vcd")), 0);
        const std::string text = ::readText(dir.file("t.vcd"));
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  std::string("$timescale ") + c.timescale + " $end");
        // The line breaks around the time keep #1 from matching the start of a longer number.
        EXPECT_NE(text.find(std::string("\n") + c.secondTime + "\n1!\n"), std::string::npos);
        EXPECT_EQ(text.substr(text.rfind('#')), std::string(c.endTime) + "\n");
    }
}

TEST_F(VcdFileTest, EmptyCaptureIsJustTheDefinitionsAndTheEnd) {
    theSampleBuffer.length = 0;
    ASSERT_EQ(writeVcdFile(dir.file("e.vcd")), 0);
    const std::string text = ::readText(dir.file("e.vcd"));
    EXPECT_EQ(text.substr(text.find("$enddefinitions")), "$enddefinitions $end\n#0\n");
    // An end at #0 with no value change is a valid dump of zero samples. A change without any
    // time, in contrast, reads as one sample, as the clock test below shows.
    EXPECT_EQ(read(dir.file("e.vcd")), 0);
    EXPECT_EQ(std::uint32_t{header.sampleCount}, 0u);
}

TEST_F(VcdFileTest, WriteFailureIsReported) {
    ScriptedBoxes boxes;
    EXPECT_EQ(writeVcdFile(dir.file("no/such/folder/x.vcd")), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file"});
}

TEST_F(VcdFileTest, FullCapturesRoundTripAtAnyClock) {
    std::mt19937 random(7);
    // The first half is noise with changes at nearly every sample. The second holds each value for
    // 16 samples, so the reader has to fill the gaps between times.
    for (std::uint32_t pos = 0; pos < kBaseCapacity; ++pos)
        theSampleBuffer.setSample(pos,
                                  pos < kBaseCapacity / 2 ? random() & 0xFF : (pos >> 4) & 0xFF);
    theSettings.channelCount = 8;
    theChannelSettings[7].name = "last one";
    // A disabled channel is still written, or the comparison of whole bytes would fail. This
    // applies to the first clock of the loop, since reading the dump back turns the channel on
    // again.
    theChannelSettings[2].enabled = 0;
    // The periods at 3000000 and 1234567 Hz are no whole number of picoseconds, so the times in
    // the file are rounded. The exact rate has to come back from the samplerate comment.
    for (std::uint32_t hz : {4000000u, 3000000u, 1234567u, 1u}) {
        SCOPED_TRACE(hz);
        theSettings.clockHz = hz;
        ASSERT_EQ(writeVcdFile(dir.file("full.vcd")), 0);
        ScriptedBoxes boxes;
        ASSERT_EQ(read(dir.file("full.vcd")), 0);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(std::uint32_t{header.clockHz}, hz);
        EXPECT_EQ(header.channelCount, 8);
        ASSERT_EQ(std::uint32_t{header.sampleCount}, kBaseCapacity);
        EXPECT_EQ(std::memcmp(scratch.samples.get(), theSampleBuffer.samples.get(), kBaseCapacity),
                  0);
        EXPECT_EQ(theChannelSettings[7].name, "last_one");
    }
}

TEST_F(VcdFileTest, OnlyTheChannelsBelowTheCountAreWritten) {
    theSettings.channelCount = 3;
    // Cut to three bits, 0xF0 gives 0, 0xF7 gives 7 and 0x0A gives 2.
    setSamples({0xF0, 0xF7, 0x0A});
    ASSERT_EQ(writeVcdFile(dir.file("three.vcd")), 0);
    ASSERT_EQ(read(dir.file("three.vcd")), 0);
    EXPECT_EQ(header.channelCount, 3);
    EXPECT_EQ(scratchSamples(), (std::vector<unsigned>{0, 7, 2}));
}

// ---- Reading ------------------------------------------------------------------------------

TEST_F(VcdFileTest, OddButValidDumpsAreRead) {
    // Nested scopes, identifiers of several characters, several values per line, times that
    // skip, x and z, a vector by its bits (low bit first), values without a leading #0, a
    // timescale without the blank and a comment in the body.
    const std::string text = "$date today $end $version another tool $end\n"
                             "$timescale 10ns $end\n"
                             "$scope module top $end $scope module inner $end\n"
                             "$var wire 1 a# clk $end\n"
                             "$var reg 2 %% bus [1:0] $end\n"
                             "$var real 64 r level $end\n"
                             "$var realtime 64 t now $end $var string 1 s label $end\n"
                             "$upscope $end $upscope $end\n"
                             "$enddefinitions $end\n"
                             "$dumpvars 1a# b10 %% r0.5 r $end\n"
                             "#20 0a# #40 $comment a #99 note $end b1 %% #60 xa# bz1 %%\n"
                             "#100 1a#\n";
    theChannelSettings[1].enabled = 0;
    theChannelSettings[4].enabled = 0;
    ScriptedBoxes boxes;
    ASSERT_EQ(readText(text), 0);
    EXPECT_TRUE(boxes.shown.empty());
    // One sample per 20 units of 10 ns: 5 MHz; the last time holds a change, so it is a sample.
    EXPECT_EQ(std::uint32_t{header.clockHz}, 5000000u);
    // The wire takes channel 0 and the two-bit bus channels 1 and 2. The real, realtime and string
    // variables take none, so the fourth channel keeps its preset name.
    EXPECT_EQ(header.channelCount, 3);
    // The clock is bit 0 and the bus bits 1 and 2. The start has clock 1 and bus 10, giving 5; at
    // #20 the clock drops, giving 4; at #40 the short vector b1 is extended to 01, giving 2. At
    // #60 x and z read as 0, so 2 stays, also through the skipped #80, until the clock rises at
    // #100 and gives 3.
    EXPECT_EQ(scratchSamples(), (std::vector<unsigned>{5, 4, 2, 2, 2, 3}));
    EXPECT_EQ(theChannelSettings[0].name, "clk");
    EXPECT_EQ(theChannelSettings[2].name, "bus[1]");
    EXPECT_EQ(theChannelSettings[3].name, "C4");
    // The channels the dump holds are on, whatever they were; the others keep their settings.
    for (unsigned i = 0; i < kChannelCount; ++i)
        EXPECT_EQ(theChannelSettings[i].enabled, i == 4 ? 0 : 1) << i;
}

TEST_F(VcdFileTest, ClockFollowsTheTimesWhenTheFileDoesNotNameIt) {
    struct Case {
        const char* timescale;
        const char* times;
        std::uint32_t hz;
        std::uint32_t samples;
    };
    // The sample period is the largest step that divides the times. In the second case 50 and 75
    // share 25 units of 100 ns, which is 2500 ns or 400 kHz, and 75 / 25 gives three samples. The
    // final time has no value change after it, so it marks the end and adds no sample.
    const Case cases[] = {
        {"1 us", "#0 1! #1 0! #2", 1000000, 2},
        {"100 ns", "#0 1! #50 0! #75", 400000, 3},
        {"1 s", "#0 1! #5000 0! #10000", 1, 2},  // 5000 s per sample: 1 Hz at least
        {"1 fs", "#0 1! #2 0! #4", 20000000, 2}, // 500 THz: the program's top clock
        {"1 ns", "#0 1! #3 0! #7", 20000000, 7},
        {"1000 ns", "#0 1! #1 0! #2", 1000000, 2}, // the largest multiplier taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        ASSERT_EQ(readText(std::string("$timescale ") + c.timescale +
                           " $end $var wire 1 ! a $end $enddefinitions $end " + c.times),
                  0);
        // The header can hold a rate above the program's top clock, as the sigrok tests below show
        // with 1 GHz, so the rate is limited here before the comparison.
        EXPECT_EQ(std::clamp<std::uint32_t>(header.clockHz, 1, 20000000), c.hz);
        EXPECT_EQ(std::uint32_t{header.sampleCount}, c.samples);
    }
    // No times at all: one sample, and the clock stays at its preset.
    theSettings.clockHz = 1234;
    ASSERT_EQ(readText(kDefinitions + "1!"), 0);
    EXPECT_EQ(std::uint32_t{header.clockHz}, 1234u);
    EXPECT_EQ(scratchSamples(), std::vector<unsigned>{1});
}

TEST_F(VcdFileTest, DumpsOfTheSigrokToolsKeepTheirClock) {
    // sigrok-cli's own line before the dump names the clock; its times are rounded to 1 ns.
    ASSERT_EQ(read(SCOPE_FIXTURES "/vcd/sigrok_3mhz.vcd"), 0);
    // A period is 333.33 ns, so rounded times such as 333 and 667 have to go to the nearest
    // samples, 1 and 2. Cutting off the fraction would put 333 into sample 0.
    EXPECT_EQ(std::uint32_t{header.clockHz}, 3000000u);
    EXPECT_EQ(header.channelCount, 3);
    EXPECT_EQ(scratchSamples(), (std::vector<unsigned>{0, 1, 3, 3, 2, 7, 0, 0, 0, 1}));
    EXPECT_EQ(theChannelSettings[0].name, "0");
}

TEST_F(VcdFileTest, MoreThanEightChannelsKeepTheFirstEight) {
    std::string text = "$timescale 1 us $end $var wire 4 ( low $end";
    // The vector already fills channels 1 to 4, so the wires !, \", # and $ get 5 to 8, and % and
    // & are left over.
    for (char code = '!'; code < '!' + 6; ++code)
        text += std::string(" $var wire 1 ") + code + " w" + code + " $end";
    // Includes a value for the dropped wire %, which must be skipped without making the read fail.
    text += " $enddefinitions $end #0 b1111 ( 1! 1\" 1# 1$ 1% #1";
    ScriptedBoxes boxes;
    ASSERT_EQ(readText(text), 0);
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"The file has 10 channels: channels 1 to 8 are kept"});
    EXPECT_EQ(header.channelCount, 8);
    EXPECT_EQ(scratchSamples(), std::vector<unsigned>{0xFF});
    EXPECT_EQ(theChannelSettings[7].name, "w$");
}

// The reader only reads: the samples up to its limit, the dump's length, rate, channels and
// names come back, and nothing is shown or changed.
TEST_F(VcdFileTest, TheReaderReturnsWhatItReadAndTouchesNothing) {
    writeFile("in.vcd", kDefinitions + "#0\n1!\n0\"\n#3\n0!\n1\"\n#5\n");
    ScriptedBoxes boxes;
    const CaptureRead read = readVcd(dir.file("in.vcd"), 4);
    ASSERT_FALSE(read.failure);
    // Channel a is high up to #3 and b from there to #5, which makes five samples: 1, 1, 1, 2, 2.
    // The limit of 4 cuts the last one off, while totalSamples still counts it, so a caller can
    // tell that the dump was longer.
    EXPECT_EQ(
        std::vector<std::uint8_t>(read.samples.samples().begin(), read.samples.samples().end()),
        (std::vector<std::uint8_t>{1, 1, 1, 2}));
    EXPECT_EQ(read.totalSamples, 5u);
    EXPECT_EQ(read.clockHz, 1000000u);
    EXPECT_EQ(read.channelCount, 2u);
    EXPECT_EQ(read.channelNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(boxes.shown.empty());
    // Taking over the names is left to applyImport, so the preset name is still here.
    EXPECT_EQ(theChannelSettings[0].name, "C1");

    writeFile("bad.vcd", "$var wire 1 ! a $end\n#x\n");
    const CaptureRead bad = readVcd(dir.file("bad.vcd"), 4);
    ASSERT_TRUE(bad.failure);
    // The message travels in the result and is not shown by the reader.
    EXPECT_EQ(bad.failure->text, "Error read file");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VcdFileTest, LongDumpsAreCutAfterTheQuestion) {
    // 600001 and 2000000 share no divisor above 1, so one unit stays one sample. With 600000 the
    // common step would be 200000 units, and the dump would shrink to ten samples that fit easily.
    const std::string text = kDefinitions + "#0 1! #600001 0! #2000000";
    {
        ScriptedBoxes boxes;
        theChannelSettings[0].name = "kept";
        // No answer is scripted, so the question counts as declined: the result is 1 and the
        // channel name stays.
        EXPECT_EQ(readText(text), 1);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0].rfind("File too large,continue?\n524288 of its ", 0), 0u);
        EXPECT_EQ(theChannelSettings[0].name, "kept");
    }
    ScriptedBoxes boxes;
    boxes.answer(box::IdOk);
    ASSERT_EQ(readText(text), 0);
    ASSERT_EQ(std::uint32_t{header.sampleCount}, kBaseCapacity);
    // The drop at #600001 lies beyond the cut, so the last sample kept is still 1.
    EXPECT_EQ(scratch.sample(kBaseCapacity - 1), 1u);
    // Far past any buffer, a time still costs nothing.
    boxes.answer(box::IdOk);
    // The last time is the largest 64-bit unsigned value. Filling has to stop at the buffer's
    // limit instead of running up to that time. Samples 0 to 2 are 1 and the rest 0.
    ASSERT_EQ(readText("$timescale 1 us $end $comment samplerate 1000000 $end "
                       "$var wire 1 ! a $end $enddefinitions $end #0 1! #3 0! "
                       "#18446744073709551615"),
              0);
    EXPECT_EQ(std::uint32_t{header.sampleCount}, kBaseCapacity);
    EXPECT_EQ(scratch.sample(2), 1u);
    EXPECT_EQ(scratch.sample(kBaseCapacity - 1), 0u);
}

TEST_F(VcdFileTest, OpenReadsLongDumpsWholeWithoutAQuestion) {
    // Covers a length one past the base capacity and one far beyond it. The value drops at n - 1,
    // so the last sample differs from the others. As n - 1 and n share no divisor above 1, the
    // dump has exactly n samples.
    for (std::uint32_t n : {kBaseCapacity + 1, 10'000'000u}) {
        SCOPED_TRACE(n);
        writeFile("long.vcd",
                  kDefinitions + "#0 1! #" + std::to_string(n - 1) + " 0! #" + std::to_string(n));
        expectOpenedWhole(dir.file("long.vcd"), n, 1, 0);
    }
}

TEST_F(VcdFileTest, UnreadableDumpsLeaveEverythingAsItWas) {
    // Some entries sit just past an accepted limit: 1001 ns follows the 1000 ns taken above, and
    // the last $var entry with a long name has 17 separate words in it. Others break off in the
    // middle of a definition or a value.
    const char* broken[] = {
        "",
        "$timescale 1 us $end",                 // truncated header
        "$var wire 1 ! a $end $enddefinitions", // no $end
        "$comment never ends",                  //
        "$enddefinitions $end #0",              // no wires
        "$timescale 7 parsecs $end $var wire 1 ! a $end $enddefinitions $end",
        "$timescale 0 ns $end $var wire 1 ! a $end $enddefinitions $end",
        "$timescale 1001 ns $end $var wire 1 ! a $end $enddefinitions $end",
        "$var wire 0 ! a $end $enddefinitions $end", // zero width
        "$var wire 99999999999999999999 ! a $end $enddefinitions $end",
        "$var wire 1 ! $end $enddefinitions $end", // no name
        "$var wire 1 ! a b c d e f g h i j k l m n o p q $end $enddefinitions $end",
        "text $var wire 1 ! a $end $enddefinitions $end",        //
        "$var wire 1 ! a $end $enddefinitions $end #5 1! #3 0!", // time runs backwards
        "$var wire 1 ! a $end $enddefinitions $end #x",          //
        "$var wire 1 ! a $end $enddefinitions $end #99999999999999999999",
        "$var wire 1 ! a $end $enddefinitions $end 1",      // no identifier
        "$var wire 1 ! a $end $enddefinitions $end b102 !", //
        "$var wire 1 ! a $end $enddefinitions $end b1",     // vector cut short
        "$var wire 1 ! a $end $enddefinitions $end q!",     //
    };
    // This name and the 0x55 bytes below are markers that show whether a failed read wrote
    // something.
    theChannelSettings[0].name = "mine";
    std::memset(scratch.samples.get(), 0x55, 16);
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        ScriptedBoxes boxes;
        EXPECT_EQ(readText(text), 1);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error read file"});
    }
    // A word longer than any dump's.
    ScriptedBoxes boxes;
    // A vector of 100000 digits is refused like the other broken dumps, even though its digits are
    // valid.
    EXPECT_EQ(readText(kDefinitions + "b" + std::string(100000, '1') + " !"), 1);
    EXPECT_EQ(theChannelSettings[0].name, "mine");
    EXPECT_EQ(scratch.sample(0), 0x55u);
    // The header was cleared before the read, so a zero clock shows that the failed read filled
    // nothing in.
    EXPECT_EQ(std::uint32_t{header.clockHz}, 0u);
}

TEST_F(VcdFileTest, MissingFilesAreReportedAsNotOpened) {
    // On Linux a plain open for reading can succeed on a folder and fail later, at the first read.
    // The folder must still be reported as not opened, like the absent file.
    for (const std::string& path : {dir.file("absent.vcd"), dir.path()}) {
        ScriptedBoxes boxes;
        EXPECT_EQ(read(path), 1);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file:\n" + path});
    }
}

// ---- Round trips through sigrok-cli -------------------------------------------------------

class VcdSigrokCliTest : public VcdFileTest {
protected:
    void SetUp() override {
        // Leaves SetUp before the fixture prepares the capture; GoogleTest then does not run the
        // test body.
        if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
        VcdFileTest::SetUp();
    }

    // Square waves of periods 2 to 256 samples, one per channel, then a noisy stretch.
    static std::string pattern(std::size_t count) {
        std::string bytes(count, '\0');
        std::mt19937 random(3);
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<char>(i < count / 2 ? i & 0xFF : random() & 0xFF);
        return bytes;
    }
};

// sigrok-cli puts a "META samplerate: N" line before its binary output.
std::string withoutMetaLine(const std::string& bytes) {
    if (bytes.rfind("META ", 0) != 0) return bytes;
    // Without a line break find returns npos, and npos + 1 wraps to 0, so the bytes come back
    // unchanged.
    return bytes.substr(bytes.find('\n') + 1);
}

TEST_F(VcdSigrokCliTest, TheSigrokToolsReadOurDumps) {
    const std::string samples = pattern(6000);
    theSampleBuffer.length = static_cast<std::uint32_t>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        theSampleBuffer.setSample(static_cast<std::uint32_t>(i),
                                  static_cast<unsigned char>(samples[i]));
    // One sample per timescale unit, as their reader makes them.
    theSettings.clockHz = 1000000;
    theChannelSettings[0].name = "Clock in";
    ASSERT_EQ(writeVcdFile(dir.file("ours.vcd")), 0);
    ASSERT_EQ(runQuietly("sigrok-cli -I vcd -i " + dir.file("ours.vcd") + " -O binary -o " +
                         dir.file("out.bin")),
              0);
    // Compares whole bytes, so the dump has to hold all eight channels. The test sets no channel
    // count and relies on the fixture's preset.
    EXPECT_EQ(withoutMetaLine(::readText(dir.file("out.bin"))), samples);
}

// Their reader takes one sample per timescale unit, so it gets our rate where the sample period
// is a whole unit.
TEST_F(VcdSigrokCliTest, TheSigrokToolsReadOurRateWhereTheirReaderCan) {
    theSampleBuffer.length = 100;
    for (std::uint32_t i = 0; i < 100; ++i) theSampleBuffer.setSample(i, i & 3);
    // The periods are 10 ns and 1 ns, each a single timescale unit.
    for (std::uint32_t hz : {100000000u, 1000000000u}) {
        SCOPED_TRACE(hz);
        theSettings.clockHz = hz;
        ASSERT_EQ(writeVcdFile(dir.file("fast.vcd")), 0);
        // The line break ends the number, so 100000000 is not found inside 1000000000.
        EXPECT_NE(sigrokShow("-I vcd -i " + dir.file("fast.vcd"))
                      .find("Samplerate: " + std::to_string(hz) + "\n"),
                  std::string::npos);
    }
}

// Converted from a session, sigrok-cli's dump names its rate only in its opening comment, and
// its times are rounded to the timescale: 100 ps at 24 MHz.
TEST_F(VcdSigrokCliTest, DumpsOfSigrokSessionsKeepTheRateOfTheirComment) {
    const std::string samples = pattern(30000);
    writeBytes(dir.file("dump.bin"), {samples.begin(), samples.end()});
    // 24 MHz and 1.5 MHz have periods of 41.67 and 666.67 ns, which rounding changes, while 25 MHz
    // and 50 MHz have exact ones of 40 and 20 ns.
    for (std::uint32_t hz : {24000000u, 25000000u, 50000000u, 1500000u}) {
        SCOPED_TRACE(hz);
        const std::string session = dir.file("s.sr");
        // Raw binary carries no rate, so the command names it. With eight channels one byte is one
        // sample, which lets the input be compared directly with what is read back.
        ASSERT_EQ(runQuietly("sigrok-cli -I binary:numchannels=8:samplerate=" + std::to_string(hz) +
                             " -i " + dir.file("dump.bin") + " -o " + session),
                  0);
        ASSERT_EQ(runQuietly("sigrok-cli -i " + session + " -O vcd -o " + dir.file("s.vcd")), 0);
        ScriptedBoxes boxes;
        ASSERT_EQ(read(dir.file("s.vcd")), 0);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(std::uint32_t{header.clockHz}, hz);
        ASSERT_EQ(std::uint32_t{header.sampleCount}, samples.size());
        EXPECT_EQ(std::memcmp(scratch.samples.get(), samples.data(), samples.size()), 0);
    }
}

TEST_F(VcdSigrokCliTest, DumpsOfTheSigrokToolsAreRead) {
    const std::string samples = pattern(70000);
    writeBytes(dir.file("dump.bin"), {samples.begin(), samples.end()});
    // Mixes exact periods with the inexact one of 1234567 Hz, and includes rates above the 20 MHz
    // top clock, which must reach the header unchanged.
    for (std::uint32_t hz : {1000000u, 4000000u, 1234567u, 50u, 100000000u, 1000000000u}) {
        SCOPED_TRACE(hz);
        const std::string out = dir.file("cli" + std::to_string(hz) + ".vcd");
        ASSERT_EQ(runQuietly("sigrok-cli -I binary:numchannels=8:samplerate=" + std::to_string(hz) +
                             " -i " + dir.file("dump.bin") + " -O vcd -o " + out),
                  0);
        ScriptedBoxes boxes;
        ASSERT_EQ(read(out), 0);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(std::uint32_t{header.clockHz}, hz);
        EXPECT_EQ(header.channelCount, 8);
        ASSERT_EQ(std::uint32_t{header.sampleCount}, samples.size());
        EXPECT_EQ(std::memcmp(scratch.samples.get(), samples.data(), samples.size()), 0);
    }
}

} // namespace
