// Where the acquisition loop's frames come from: the built-in synthesiser, or an instrument
// reached through the device module (libscope_devices.so, loaded at first use so that neither
// start-up nor scope-cli pays for the device libraries).
//
// Thread boundary: a device source takes its frames on a worker thread of its own and calls
// the piece and frame handlers there. Whoever asked must hand each piece to the thread that
// owns theSampleBuffer (the windowed program posts it to its UI thread) before storing it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum class TriggerEdge { None, Rise, Fall };

// One frame as the Mode Bar and "Buffer setup" describe it.
struct AcquisitionRequest {
    std::uint32_t samples = 4096;
    std::uint32_t clockHz = 1000000;         // a device takes the nearest rate it offers
    unsigned channels = 8;                   // the first 1..8 logic channels
    TriggerEdge trigger = TriggerEdge::None; // on channel 1, where the device has triggers
};

// The steps of a device frame, in order; the hardware test prints one line for each.
enum class AcquisitionStep { Open, Configure, Acquire };

// A stretch of a frame, the samples that came since the piece before: one byte per sample,
// bit n = channel n + 1; channels beyond the request are 0.
struct FramePiece {
    std::vector<std::uint8_t> samples;
    std::uint64_t clockHz = 0; // the rate the samples were taken at
};

// The end of a frame.
struct AcquiredFrame {
    // Empty for a whole frame; otherwise what failed at failedStep.
    std::string error;
    AcquisitionStep failedStep = AcquisitionStep::Acquire;
    bool ok() const { return error.empty(); }
};

using PieceHandler = std::function<void(FramePiece)>;
using FrameHandler = std::function<void(AcquiredFrame)>;

class AcquisitionSource {
public:
    virtual ~AcquisitionSource() = default;
    // Takes one frame, passing its samples to piece as they come, in order, and then its end to
    // done, exactly once: before returning (the synthesiser, one piece) or later from the
    // source's own thread (a device, a piece at least every few dozen milliseconds while
    // samples come). A request made while a frame is under way waits for it.
    virtual void requestFrame(const AcquisitionRequest& request, PieceHandler piece,
                              FrameHandler done) = 0;
    // Ends the frame under way soon; its handler still runs, with an error.
    virtual void cancel() {}
    // Whether a continuous run averages each frame 1:1 with the one before. The synthesiser's
    // trace does; logic samples would be garbled.
    virtual bool averagesRuns() const { return false; }
};

// A device a scan found.
struct DeviceInfo {
    std::string driver;                // "demo"
    std::string name;                  // vendor and model, "Demo device"
    std::string connection;            // the driver's connection id; empty when it has none
    std::vector<std::string> channels; // its logic channels in order: "D0", "D1", ...
    std::vector<std::uint64_t> rates;  // the rates it offers, ascending; empty when it names none
};

// The device module's entry point.
class DeviceLibrary {
public:
    virtual ~DeviceLibrary() = default;
    // Every device with logic channels that the drivers find now (driver: only that driver's;
    // empty: every driver's). An empty list with error set when the scan itself failed.
    virtual std::vector<DeviceInfo> scan(const std::string& driver, std::string& error) = 0;
    // A source for the device; the device is found again and opened at its first frame and
    // stays open until the source is destroyed or the next scan.
    virtual std::unique_ptr<AcquisitionSource> openSource(const DeviceInfo& device) = 0;
};

// The module's one exported function, returning the library it holds for the whole run.
inline constexpr const char* kDeviceLibrarySymbol = "scopeDeviceLibrary";
using DeviceLibraryEntry = DeviceLibrary* (*)();

// Loads the module at the first call and keeps it; null with the reason in error when this
// build has no device support or the module cannot be loaded.
DeviceLibrary* deviceLibrary(std::string& error);

// Bounds the bytes of pieces a source's thread has handed on and the receiving thread not yet
// taken: the source waits while kMaxBytes are under way, so a slow receiver never lets a frame
// pile up between the threads. Once opened (the frame is no longer wanted) nothing waits.
class PieceCredit {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{32} << 20;

    // On the source's thread; false once opened (the piece is then dropped).
    bool take(std::size_t bytes);
    // On the receiving thread, after the piece is stored.
    void give(std::size_t bytes);
    void open();

private:
    std::mutex mutex_;
    std::condition_variable given_;
    std::size_t underWay_ = 0;
    bool open_ = false;
};

// Waits for one frame of source on the calling thread (for callers without an event loop),
// passing its pieces to piece there.
AcquiredFrame takeFrame(AcquisitionSource& source, const AcquisitionRequest& request,
                        const PieceHandler& piece);

// The text of a step for the hardware test: "Open", "Configure", "Acquire 1024 samples".
std::string stepText(AcquisitionStep step, std::uint32_t samples);
