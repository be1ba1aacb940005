// Puts the global capture state back to the program's start: default settings at 1 MHz,
// a cleared full-size buffer, channels "C1".."C8" and no description.
#pragma once

#include "capture_document.h"
#include "capture_file.h"
#include "sample_buffer.h"
#include "scripted_boxes.h"
#include "settings_record.h"

#include <gtest/gtest.h>

inline void resetCaptureState() {
    setDefaultSettings(theSettings);
    theSettings.clockHz = 1000000;
    theSettings.bufferSize = kBaseCapacity;
    theSampleBuffer.valueMask = 0xFF;
    theSampleBuffer.setCapacity(kBaseCapacity);
    theSampleBuffer.clear();
    theSampleBuffer.length = kBaseCapacity;
    resetChannelSettings();
    captureDescription.clear();
    lastFileHeader = {};
}

// Open reads all n samples of path without a question, the last two being beforeLast and last.
inline void expectOpenedWhole(const std::string& path, std::uint32_t n, unsigned beforeLast,
                              unsigned last) {
    ScriptedBoxes boxes;
    ASSERT_EQ(openCapture(path), 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(theSampleBuffer.length, n);
    EXPECT_EQ(theSampleBuffer.sample(n - 2), beforeLast);
    EXPECT_EQ(theSampleBuffer.sample(n - 1), last);
}

class FreshCapture : public ::testing::Test {
protected:
    void SetUp() override { resetCaptureState(); }
    void TearDown() override { resetCaptureState(); }
};
