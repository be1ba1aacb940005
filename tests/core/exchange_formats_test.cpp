#include "exchange_formats.h"

#include "capture_document.h"
#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class ExchangeFormatsTest : public FreshCapture {
protected:
    void alternate(std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) theSampleBuffer.setSample(i, i % 2);
    }
    TempDir dir;
};

TEST_F(ExchangeFormatsTest, RawWritesTheUsedLength) {
    alternate(100);
    ASSERT_EQ(exportRaw(dir.file("cap.bin")), 0);
    std::vector<unsigned char> bytes = readBytes(dir.file("cap.raw"));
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
    for (int i = 0; i < 6; ++i) expected += line;
    expected += "0,1,0,1,";
    EXPECT_EQ(text, expected);

    theSampleBuffer.clear();
    theSampleBuffer.setSample(0, 0);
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
    std::string underscores(61, '_');
    std::string expected = "C1   : _-_" + underscores + "\n" + "Clock: __-" + underscores + "\n\n";
    EXPECT_EQ(readText(dir.file("pic.txt")), expected);
}

TEST_F(ExchangeFormatsTest, TextBlocksStartAtTheSampleBeforeTheFirstChange) {
    for (std::uint32_t i = 1000; i <= 1500; ++i) theSampleBuffer.setSample(i, 0x81);
    theSampleBuffer.setSample(1501, 0x80);
    theSettings.channelCount = 1;
    ASSERT_EQ(exportText(dir.file("span")), 0);
    std::string text = readText(dir.file("span.txt"));
    // Eight blocks (999, 1063, ..., 1447), each one line and a blank line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
    EXPECT_EQ(text.substr(0, 6), "C1: _-");

    theChannelSettings[0].enabled = 0;
    ASSERT_EQ(exportText(dir.file("blank")), 0);
    EXPECT_EQ(readText(dir.file("blank.txt")), std::string(8, '\n'));
}

TEST_F(ExchangeFormatsTest, EmptyCaptureIsRefusedWithoutAFile) {
    ScriptedBoxes boxes;
    EXPECT_EQ(exportCsv(dir.file("e")), 1);
    EXPECT_EQ(exportText(dir.file("e")), 1);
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
    EXPECT_EQ(exportCsv(dir.file("nofolder/x")), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file"});
}

} // namespace
