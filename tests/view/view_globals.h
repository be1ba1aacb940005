// Puts the globals the view reads into a known state before each test.
#pragma once

#include "edit_history.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "view_state.h"

#include <gtest/gtest.h>

class ViewGlobals : public ::testing::Test {
protected:
    void SetUp() override {
        setDefaultSettings(theSettings);
        theViewState = ViewState{0, 0, -1, -1, 0};
        theSampleBuffer.setCapacity(kBaseCapacity);
        theSampleBuffer.clear();
        theSampleBuffer.length = 0;
        theEditHistory.reset();
    }
};
