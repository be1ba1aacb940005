/*
 * Lists the instruments a scan finds, or takes one frame from the first match and saves it as a
 * capture. For a frame, the options go into the shared settings first, the request is made from
 * those settings, the device's pieces stream into a frame store, and the shared capture is then
 * saved. A failure at any of these steps is told on stderr and ends the command before a file is
 * written.
 */
#include "device_commands.h"

#include "acquisition.h"
#include "capture_document.h"
#include "cli_session.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kDefaultSamples = 4096;

// The device module, or null after saying why not.
DeviceLibrary* library() {
    std::string error;
    DeviceLibrary* devices = deviceLibrary(error);
    if (!devices) std::fprintf(stderr, "scope-cli: %s\n", error.c_str());
    return devices;
}

int runDevices(const CliArgs& args) {
    expectPositional(args, 0);
    DeviceLibrary* devices = library();
    if (!devices) return kExitFailed;
    std::string error;
    // The empty first argument names no driver, so the scan is not narrowed. Finding nothing
    // without an error is a success here and prints nothing, whereas acquire needs a device and
    // fails.
    const std::vector<DeviceInfo> found = devices->scan({}, error);
    if (!error.empty()) {
        std::fprintf(stderr, "scope-cli: %s\n", error.c_str());
        return kExitFailed;
    }
    for (const DeviceInfo& device : found) {
        std::printf("driver: %s channels:", device.driver.c_str());
        for (const std::string& channel : device.channels) std::printf(" %s", channel.c_str());
        std::printf("\n");
    }
    return kExitOk;
}

int runAcquire(const CliArgs& args) {
    expectPositional(args, 1);
    const std::uint32_t samples = args.number("--samples").value_or(kDefaultSamples);
    // The limit is asked for at run time, so the range and its message follow what captureLimit
    // allows. The check comes before the session starts and before any device is touched.
    const std::uint32_t limit = captureLimit();
    if (samples < 1 || samples > limit)
        throw UsageError("--samples must be 1.." + std::to_string(limit));
    startSession(args);
    // This must come before settingsRequest below, or the request would be made without the clock
    // and channels given on the command line.
    applyCaptureOptions(args);

    DeviceLibrary* devices = library();
    if (!devices) return kExitFailed;
    const std::string driver = args.value("--device").value_or("");
    std::string error;
    const std::vector<DeviceInfo> found = devices->scan(driver, error);
    // An empty result is the failure here, not the error text: when the scan gave no reason, one
    // is worded to say whether a driver was asked for.
    if (found.empty()) {
        if (error.empty())
            error = driver.empty() ? "no device found" : "no device of driver " + driver + " found";
        std::fprintf(stderr, "scope-cli: %s\n", error.c_str());
        return kExitFailed;
    }
    AcquisitionRequest request = settingsRequest();
    // The sample count and the trigger are set over whatever settingsRequest filled in, so the
    // frame has the length the store was made for and waits for no edge.
    request.samples = samples;
    request.trigger = TriggerEdge::None;
    // The frame goes into the store as it comes.
    FrameStore store(samples, false);
    const AcquiredFrame frame = takeFrame(*devices->openSource(found.front()), request,
                                          [&store](FramePiece piece) { store.add(piece); });
    // The store is finished even when the frame failed; the result is looked at only afterwards,
    // and a failed frame is never saved.
    store.finish();
    if (!frame.ok()) {
        std::fprintf(stderr, "scope-cli: %s: %s\n", stepText(frame.failedStep, samples).c_str(),
                     frame.error.c_str());
        return kExitFailed;
    }
    return saveCapture(args.positional()[0]) == 0 ? kExitOk : kExitFailed;
}

} // namespace

const CliCommand devicesCommand{
    "devices",
    "devices",
    "list the devices a scan finds",
    "Scans every driver of the device module and prints one line per device with logic\n"
    "channels: \"driver: DRIVER channels: D0 D1 ...\" (its logic channels only).",
    {},
    runDevices,
};

const CliCommand acquireCommand{
    "acquire",
    "acquire OUTPUT [--device DRIVER] [--samples N] [--clock HZ] [--channels N] "
    "[--description TEXT]",
    "take one frame from a device and save it",
    "Takes one frame from a device and writes OUTPUT as Save does. The capture's clock is the\n"
    "rate the device took the samples at.\n"
    "  --device DRIVER     the first device of this driver (default: the first device found)\n"
    "  --samples N         samples to take, 1 up to what memory allows (default 4096)\n"
    "  --clock HZ          sample clock, 1..4294967295 (default 1000000); the device takes the\n"
    "                      nearest rate it offers\n"
    "  --channels N        its first N logic channels: 1, 2, 4 or 8 (default 8)\n"
    "  --description TEXT  capture description",
    {{"--device", "--samples", "--channels", "--clock", "--description"}, {}},
    runAcquire,
};
