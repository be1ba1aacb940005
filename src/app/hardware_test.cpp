/*
 * Tests a source and writes one result line per step to a log. A built-in source gets fixed lines;
 * a device is scanned for, then asked for one frame. The lines for open, configure and acquire are
 * written once that frame is in, worked out from the step at which it failed. The wait for the
 * frame depends on the log's stopRequested() letting events run.
 */
#include "hardware_test.h"

#include "acquisition.h"
#include "device_acquisition.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

void step(HardwareTestLog& log, const std::string& name, const std::string& result) {
    log.appendLine(name + " : " + result);
}

void testDevice(const DeviceChoice& choice, HardwareTestLog& log) {
    std::string error;
    DeviceLibrary* library = deviceLibrary(error);
    std::vector<DeviceInfo> found;
    if (library) found = library->scan(choice.driver, error);
    const auto device = std::find_if(found.begin(), found.end(), [&](const DeviceInfo& d) {
        // An empty connection takes the first device found.
        return choice.connection.empty() || d.connection == choice.connection;
    });
    // A null library leaves the list empty, so it ends here too.
    if (device == found.end()) {
        step(log, "Scan", error.empty() ? "device not found" : error);
        return;
    }
    step(log, "Scan", "Ok");

    QueuedSource source(library->openSource(*device));
    AcquisitionRequest request = settingsRequest();
    request.samples = kHardwareTestSamples;
    // Without a trigger the frame need not wait for an edge that may never come.
    request.trigger = TriggerEdge::None;
    std::optional<AcquiredFrame> frame;
    source.requestFrame(
        request, [](FramePiece) {}, [&frame](AcquiredFrame taken) { frame = std::move(taken); });
    while (!frame) {
        if (log.stopRequested()) {
            source.cancel();
            step(log, stepText(AcquisitionStep::Acquire, request.samples), "Stopped");
            return;
        }
    }
    for (AcquisitionStep acquisitionStep :
         {AcquisitionStep::Open, AcquisitionStep::Configure, AcquisitionStep::Acquire}) {
        // A failure at Configure gives Ok for Open, the error for Configure and no line for
        // Acquire.
        const bool failed = !frame->ok() && frame->failedStep == acquisitionStep;
        step(log, stepText(acquisitionStep, request.samples), failed ? frame->error : "Ok");
        if (failed) return;
    }
}

} // namespace

void runHardwareTest(const DeviceChoice& source, HardwareTestLog& log) {
    if (!source.builtIn()) {
        testDevice(source, log);
        return;
    }
    for (const char* line : {"Test1 : Ok", "Test2 : Ok", "Test3 : Ok"}) log.appendLine(line);
}
