/*
 * Fills the global sample buffer, channel settings and capture settings, runs the raw, CSV and
 * text-picture exporters, and compares the files they leave in a temporary folder with expected
 * bytes. Small captures are checked against literals worked out by hand. Larger random ones are
 * checked against slow reference writers that read the same globals, so the state must not change
 * between an export and its comparison. The exporters return 0 on success and 1 on failure, and
 * failures are also checked through the message boxes they raise.
 */
#include "exchange_formats.h"

#include "capture_document.h"
#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace {

class ExchangeFormatsTest : public FreshCapture {
protected:
    // With an even count the last sample written is 1, which differs from the 0x80 fill, so the
    // last change falls exactly at count.
    void alternate(std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) theSampleBuffer.setSample(i, i % 2);
    }
    TempDir dir;
};

TEST_F(ExchangeFormatsTest, RawWritesTheUsedLength) {
    alternate(100);
    ASSERT_EQ(exportRaw(dir.file("cap.bin")), 0);
    std::vector<unsigned char> bytes = readBytes(dir.file("cap.raw"));
    // The used length runs up to and including the first fill sample: 100 samples at 0 to 99, then
    // one 0x80 at index 100. The given .bin extension is replaced by .raw.
    ASSERT_EQ(bytes.size(), 101u);
    EXPECT_EQ(bytes[99], 1);
    EXPECT_EQ(bytes[100], 0x80);
}

TEST_F(ExchangeFormatsTest, CsvHoldsSixteenValuesPerLine) {
    alternate(100);
    ASSERT_EQ(exportCsv(dir.file("capture.dat")), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("capture.dat")));
    std::string text = readText(dir.file("capture.csv"));
    std::string line = "0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1\n";
    std::string expected;
    // 100 values make six full lines of 16 (96 values) and four more. A line's last value is
    // followed by a newline instead of a comma, and the unfinished line keeps its trailing comma.
    for (int i = 0; i < 6; ++i) expected += line;
    expected += "0,1,0,1,";
    EXPECT_EQ(text, expected);

    theSampleBuffer.clear();
    theSampleBuffer.setSample(0, 0);
    // 128 equals the fill value, but it lies before the last change at 3, so it must still be
    // written.
    theSampleBuffer.setSample(1, 128);
    theSampleBuffer.setSample(2, 255);
    ASSERT_EQ(exportCsv(dir.file("v")), 0);
    EXPECT_EQ(readText(dir.file("v.csv")), "0,128,255,");
}

TEST_F(ExchangeFormatsTest, TextPictureAlignsNamesAndCoversTheSpanInBlocks) {
    theSettings.channelCount = 2;
    theChannelSettings[1].name = "Clock";
    theSampleBuffer.setSample(1, 0x81); // bit 0 set at 1, bit 1 never
    theSampleBuffer.setSample(2, 0x82);
    ASSERT_EQ(exportText(dir.file("pic.csv")), 0);
    // Sample 0 and everything from 3 on are fill, whose bits 0 and 1 are low. Three drawn samples
    // plus 61 underscores fill the block of 64.
    std::string underscores(61, '_');
    std::string expected = "C1   : _-_" + underscores + "\n" + "Clock: __-" + underscores + "\n\n";
    EXPECT_EQ(readText(dir.file("pic.txt")), expected);
}

TEST_F(ExchangeFormatsTest, TextBlocksStartAtTheSampleBeforeTheFirstChange) {
    for (std::uint32_t i = 1000; i <= 1500; ++i) theSampleBuffer.setSample(i, 0x81);
    // Bit 0 falls here, so the last block has to reach 1501: it starts at 999 + 7 * 64 = 1447 and
    // ends at 1510.
    theSampleBuffer.setSample(1501, 0x80);
    theSettings.channelCount = 1;
    ASSERT_EQ(exportText(dir.file("span")), 0);
    std::string text = readText(dir.file("span.txt"));
    // Eight blocks (999, 1063, ..., 1447), each one line and a blank line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
    EXPECT_EQ(text.substr(0, 6), "C1: _-");

    // A disabled channel loses its row, but each of the eight blocks still ends in its blank line.
    theChannelSettings[0].enabled = 0;
    ASSERT_EQ(exportText(dir.file("blank")), 0);
    EXPECT_EQ(readText(dir.file("blank.txt")), std::string(8, '\n'));
}

// The formats as plainly as they can be written, one character at a time, to hold the
// exporters' word-at-a-time and piece-by-piece output against.
std::string plainCsv() {
    std::string text;
    // The last change is an exclusive bound: the fill that begins there is not written.
    const std::uint32_t n = theSampleBuffer.lastChange();
    for (std::uint32_t pos = 0; pos < n; ++pos)
        text += std::to_string(theSampleBuffer.sample(pos)) + (pos % 16 == 15 ? "\n" : ",");
    return text;
}

std::string plainPicture() {
    std::uint32_t start = 0;
    const std::uint32_t count = theSampleBuffer.activeSpan(start);
    // Only enabled channels count towards the width. It stays 0 when none is enabled or their
    // names are all empty, and then the name column and its colon are dropped.
    std::size_t width = 0;
    for (unsigned i = 0; i < theSettings.channelCount; ++i)
        if (theChannelSettings[i].enabled)
            width = std::max(width, theChannelSettings[i].name.size());
    std::string text;
    for (std::uint32_t block = start; block < start + count; block += 64) {
        for (unsigned i = 0; i < theSettings.channelCount; ++i) {
            const ChannelSettings& channel = theChannelSettings[i];
            if (!channel.enabled) continue;
            if (width > 0)
                text += channel.name + std::string(width - channel.name.size(), ' ') + ": ";
            // A row is always 64 samples, even when the active span ends inside the block.
            for (std::uint32_t pos = block; pos < block + 64; ++pos)
                text += theSampleBuffer.bit(pos, i) ? '-' : '_';
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

// Where two long texts first differ, with a few characters of each from there: a full diff
// of megabytes would take longer than the test.
std::string firstDifference(const std::string& got, const std::string& want) {
    // The four-iterator form stops at the end of the shorter text, so a text that is merely a
    // prefix of the other is reported as a difference with an empty excerpt.
    const auto [a, b] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    if (a == got.end() && b == want.end()) return "none";
    return "at " + std::to_string(a - got.begin()) + ": got \"" + got.substr(a - got.begin(), 20) +
           "\" want \"" + want.substr(b - want.begin(), 20) + "\"";
}

// Shapes that cross the writer's pieces, end a line exactly, end just before the buffer's end
// (the last block reads into the slack) and skip channels.
TEST_F(ExchangeFormatsTest, ExportsMatchThePlainFormats) {
    // The fixed seed makes a failing shape fail again with the same samples.
    std::mt19937 random(11);
    struct Shape {
        const char* name;
        std::uint32_t first, last; // samples first..last random, the rest 0x80
        unsigned channels;
        std::vector<std::string> names; // empty: "C1".."C8"; "" disables the channel
    };
    const Shape shapes[] = {
        {"full", 0, kBaseCapacity - 1, 8, {}},
        {"two lines", 0, 31, 8, {}},
        {"end", 0x7FF00, kBaseCapacity - 1, 8, {"a", "", "Clock", "", "", "data line", "", "x"}},
        {"three", 5000, 300000, 3, {"", "Clock", "b"}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // Names and disabled channels of the previous shape would otherwise carry over to a shape
        // that sets fewer of them.
        resetCaptureState();
        theSettings.channelCount = shape.channels;
        for (std::size_t i = 0; i < shape.names.size(); ++i) {
            theChannelSettings[i].name = shape.names[i];
            theChannelSettings[i].enabled = !shape.names[i].empty();
        }
        for (std::uint32_t pos = shape.first; pos <= shape.last; ++pos)
            theSampleBuffer.setSample(pos, random());
        // The data ends in a change to the fill, so "two lines" writes exactly 32 values.
        if (theSampleBuffer.sample(shape.last) == kEmptySample)
            theSampleBuffer.setSample(shape.last, 1);
        // Confirms the shape before relying on it: 32 for "two lines", while a shape that fills
        // the store is capped at its last index.
        ASSERT_EQ(theSampleBuffer.lastChange(), std::min(shape.last + 1, kBaseCapacity - 1));
        ASSERT_EQ(exportCsv(dir.file("shape")), 0);
        EXPECT_EQ(firstDifference(readText(dir.file("shape.csv")), plainCsv()), "none");
        ASSERT_EQ(exportText(dir.file("shape")), 0);
        EXPECT_EQ(firstDifference(readText(dir.file("shape.txt")), plainPicture()), "none");
    }
}

TEST_F(ExchangeFormatsTest, EmptyCaptureIsRefusedWithoutAFile) {
    ScriptedBoxes boxes;
    EXPECT_EQ(exportCsv(dir.file("e")), 1);
    EXPECT_EQ(exportText(dir.file("e")), 1);
    // Index 6 lies past the five export formats, so the type is rejected with its own message
    // instead of the one for an empty buffer.
    EXPECT_EQ(exportCapture(dir.file("e"), 6), 1);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"No data in buffer", "No data in buffer",
                                                       "Unknown file type!"}));
    for (const BoxRequest& request : boxes.shown) EXPECT_EQ(request.type, box::IconError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.csv")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.txt")));
}

TEST_F(ExchangeFormatsTest, ExportByFilterIndex) {
    alternate(20);
    ASSERT_EQ(exportCapture(dir.file("f.kta"), 1), 0);
    ASSERT_EQ(exportCapture(dir.file("f.kta"), 2), 0);
    ASSERT_EQ(exportCapture(dir.file("f.kta"), 3), 0);
    for (const char* name : {"f.raw", "f.csv", "f.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(name)));
    ScriptedBoxes boxes;
    // The buffer still holds 20 samples, so the refusal can only come from the folder that does
    // not exist.
    EXPECT_EQ(exportCsv(dir.file("nofolder/x")), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file"});
}

} // namespace
