// The hardware test of a source, apart from the window that shows it.
#pragma once

#include "device_choice.h"

#include <string>

// Where the test shows its lines and learns that the user wants it to stop.
class HardwareTestLog {
public:
    virtual ~HardwareTestLog() = default;
    virtual void appendLine(const std::string& line) = 0;
    // Lets the events that are waiting run (a device's frame arrives through them), then tells
    // whether the user asked for a stop since the last call.
    virtual bool stopRequested() = 0;
};

// The number of samples the test takes from a device, untriggered, at the Mode Bar's clock.
inline constexpr std::uint32_t kHardwareTestSamples = 1024;

// For "Built-in" the three fixed lines "Test1 : Ok" to "Test3 : Ok"; for a device "STEP : Ok"
// for each step of a short acquisition (scan, open, configure, acquire) up to the first
// failure, which shows its error in place of "Ok", or up to a stop ("Stopped").
void runHardwareTest(const DeviceChoice& source, HardwareTestLog& log);
