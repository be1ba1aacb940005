#include "chip_catalogue.h"
#include "command_ids.h"
#include "decoder_bar.h"
#include "decoder_commands.h"
#include "decoder_options.h"
#include "decoder_pins.h"
#include "decoder_run.h"
#include "decoding_engine.h"
#include "log_view.h"
#include "main_frame.h"
#include "scope_app.h"
#include "view_state.h"

#include "bus_capture.h"
#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "temp_dir.h"

#include <QStatusBar>

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Decode and Run from point in the program, with a chip whose stack decodes serial text.
class DecodeRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!decodingBuiltIn()) GTEST_SKIP() << "decoding is not built in";
        resetCaptureState();
    }
    void TearDown() override {
        app.reset();
        resetCaptureState();
        theDecoderPins = {};
        theViewState = {};
    }

    void start(const char* stack) {
        std::ofstream(dir.file("scope.cfg"))
            << "GROUP=Buses\nCHIP=Plain,256\nCHIP=Serial,," << stack << "\n";
        app = std::make_unique<CScopeApp>();
        ASSERT_TRUE(app->startUp(dir.file("scope"), "", {}));
        theSettings.chipIndex = 1;
        theSettings.clockHz = 1000000;
        // "Hi" on channel 1 at 10 samples a bit.
        const std::vector<std::uint8_t> samples = uartCapture({'H', 'i'}, 10);
        std::memcpy(theSampleBuffer.samples.get(), samples.data(), samples.size());
        theSampleBuffer.length = static_cast<std::uint32_t>(samples.size());
    }
    CMainFrame& frame() { return *app->frame(); }
    CommandTable& commands() { return frame().commands(); }
    bool enabled(int id) {
        commands().updateStates();
        return commands().action(id)->isEnabled();
    }
    std::string log() { return frame().decoderBar()->logView()->getAllText().toStdString(); }

    TempDir dir;
    std::unique_ptr<CScopeApp> app;
};

TEST_F(DecodeRunTest, DecodeListsTheBytesAndDeclaresTheStacksPins) {
    start("uart:baudrate=100000");
    frame().decoderBar()->hide();
    ASSERT_TRUE(enabled(cmd::Decode));
    EXPECT_TRUE(commands().execute(cmd::Decode));
    EXPECT_EQ(log(), "50 rx-data 48\n150 rx-data 69\n");
    EXPECT_FALSE(frame().decoderBar()->isHidden());
    EXPECT_EQ(decoderPinCount(), 2u);
    EXPECT_STREQ(theDecoderPins[0].name, "RX");
    EXPECT_STREQ(theDecoderPins[1].name, "TX");

    // With "Append new" a second run follows the first; Run from point starts at the cursor.
    theSettings.decoderAppendNew = 1;
    theSettings.decoderAscii = 1;
    theViewState.cursorSample = 135;
    EXPECT_TRUE(commands().execute(cmd::RunFromPoint));
    EXPECT_EQ(log(), "50 rx-data 48\n150 rx-data 69\n150 rx-data 69 'i'\n");

    // Without a stack Decode is disabled.
    theSettings.chipIndex = 0;
    EXPECT_FALSE(enabled(cmd::Decode));
}

TEST_F(DecodeRunTest, AutorunDecodesInPlaceOfTheFixedListing) {
    start("uart:baudrate=100000");
    theSettings.decoderAutorun = 1;
    theSettings.decoderShowHeader = 1;
    autorunDecoder(frame());
    EXPECT_EQ(log(), "Serial: uart:baudrate=100000, 280 samples at 1 MHz\n"
                     "50 rx-data 48\n150 rx-data 69\n");
    theSettings.chipIndex = 0;
    autorunDecoder(frame());
    EXPECT_EQ(log().substr(0, 4), "Deco") << log();
}

TEST_F(DecodeRunTest, ADecodeOfNothingSaysSo) {
    start("uart:baudrate=100000");
    std::memset(theSampleBuffer.samples.get(), 0xFF, theSampleBuffer.length); // the line idles
    for (bool header : {false, true}) {
        theSettings.decoderShowHeader = header;
        EXPECT_TRUE(commands().execute(cmd::Decode));
        EXPECT_EQ(log(), std::string(header ? "Serial: uart:baudrate=100000, 280 samples at 1 MHz\n"
                                            : "") +
                             "Nothing decoded by uart:baudrate=100000\n");
        EXPECT_EQ(frame().statusBar()->currentMessage().toStdString(),
                  "Nothing decoded by uart:baudrate=100000");
    }
}

TEST_F(DecodeRunTest, ADecodeWhoseLastDecoderGivesNothingSaysSo) {
    // uart reads "Hi", which pan1321 takes for no command: the lanes keep uart's annotations,
    // the listing has none.
    start("uart:baudrate=100000>pan1321");
    EXPECT_TRUE(commands().execute(cmd::Decode));
    EXPECT_EQ(log(), "Nothing decoded by uart:baudrate=100000>pan1321\n");
    ASSERT_TRUE(theDecodedAnnotations);
    EXPECT_FALSE(theDecodedAnnotations->empty());
}

TEST_F(DecodeRunTest, EngineErrorsAreShownAndLeaveTheLog) {
    start("uart:baudrate=fast");
    frame().decoderBar()->setLogText("kept", 0);
    ScriptedBoxes boxes;
    EXPECT_TRUE(commands().execute(cmd::Decode));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Decoder uart: \"fast\" is no value of option baudrate");
    EXPECT_EQ(boxes.shown[0].type & box::IconMask, box::IconError);
    EXPECT_EQ(log(), "kept");
}

} // namespace
