// Puts the global capture state back to the program's start: default settings at 1 MHz,
// a cleared full-size buffer, channels "C1".."C8" and no description.
#pragma once

#include "capture_file.h"
#include "sample_buffer.h"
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

class FreshCapture : public ::testing::Test {
protected:
    void SetUp() override { resetCaptureState(); }
    void TearDown() override { resetCaptureState(); }
};
