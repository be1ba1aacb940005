// The acquisition loop: the Scope / Scope Shoot / Stop state machine over a frame source, the
// built-in signal synthesiser by default. The owner supplies the 100 ms timer and calls
// onTimerTick() on each expiry.
#pragma once

#include "acquisition_source.h"
#include "redraw.h"

#include <cstdint>
#include <functional>
#include <string>

class AcquisitionTimer {
public:
    virtual ~AcquisitionTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

inline constexpr unsigned kTimerPeriodMs = 100;
inline constexpr std::uint32_t kFrameSamples = 4096;
inline constexpr int kFirstFrameStep = 50;

enum AcquisitionMode : int {
    AcquisitionStopped = 0,
    AcquisitionRunning = 1,
};

// The built-in source: a 4096-sample sine frame whatever the request asks, its frequency and
// amplitude stepping through 50, 51, ..., 99 so that successive frames differ.
class SynthesizerSource : public AcquisitionSource {
public:
    void requestFrame(const AcquisitionRequest& request, FrameHandler done) override;
    bool averagesRuns() const override { return true; }
    int frameStep() const { return frameStep_; }

private:
    int frameStep_ = kFirstFrameStep;
};

// The frame the settings describe: bufferSize samples (0: the full capacity) at clockHz from
// channelCount channels, triggered as triggerIndex says (1 rise, 2 fall).
AcquisitionRequest settingsRequest();

// Stores a whole frame at positions 0.. of theSampleBuffer (average: 1:1 with what they held)
// and sets the capture length to its size and the clock to its rate (at most kMaxClockHz).
void storeFrame(const AcquiredFrame& frame, bool average);

class AcquisitionLoop {
public:
    // The source of the next frame; null with the reason in error when it cannot be had.
    using SourceSelector = std::function<AcquisitionSource*(std::string& error)>;
    // A frame that arrived after produceFrame returned was stored (error empty), or a frame
    // failed: "Acquisition failed (STEP): ERROR".
    using FrameListener = std::function<void(const std::string& error)>;

    explicit AcquisitionLoop(AcquisitionTimer& timer) : timer_(timer) {}

    // Without a selector (or with a null one) the synthesiser makes every frame.
    void setSourceSelector(SourceSelector selector) { selector_ = std::move(selector); }
    void setFrameListener(FrameListener listener) { listener_ = std::move(listener); }

    // Any mode other than 0 runs the loop; the timer starts only when it was stopped.
    void setAcquisitionMode(int mode);
    // Also ends a frame under way; it will not be stored.
    void stopAcquisition();
    // Around a modal dialog: remembers the mode and stops; resume restores it.
    void pauseAcquisition();
    void resumeAcquisition();

    // Asks the source for one frame of settingsRequest(); blend averages it 1:1 with what the
    // buffer held where the source allows. A frame that comes at once is stored before this
    // returns; a later one on its arrival, which tells the listener and, while the loop runs,
    // asks for the next. Nothing happens while a frame is under way. Returns 0, or 1 when the
    // frame failed at once (a non-zero result stops the run). The caller repaints the view.
    int produceFrame(bool blend);

    // The timer expired: while running, a blended frame (Repaint when it was stored at once:
    // repaint the view and the spectrum bar when it is shown); otherwise nothing.
    Redraw onTimerTick();

    int acquisitionMode() const { return mode_; }
    int savedAcquisitionMode() const { return savedMode_; }
    bool frameUnderWay() const { return underWay_; }
    // The synthesiser's step: 50, 51, ..., 99, then 50 again, one per frame.
    int frameStep() const { return synthesizer_.frameStep(); }
    SynthesizerSource& synthesizer() { return synthesizer_; }

private:
    void endFrameUnderWay();
    void frameAtOnce(const AcquiredFrame& frame, bool average);
    // "Acquisition failed (Open): device not found"
    std::string failureText(const AcquiredFrame& frame) const;
    void frameArrived(const AcquiredFrame& frame, bool average);

    AcquisitionTimer& timer_;
    SynthesizerSource synthesizer_;
    SourceSelector selector_;
    FrameListener listener_;
    AcquisitionSource* active_ = nullptr; // the source of the frame under way
    bool underWay_ = false;
    bool requesting_ = false;   // inside requestFrame: a frame now comes at once
    bool storedAtOnce_ = false; // the last produceFrame stored its frame before returning
    bool failedAtOnce_ = false; // ... or its frame failed before it returned
    unsigned generation_ = 0;   // frames of an earlier generation were stopped
    std::uint32_t requestedSamples_ = 0;
    int mode_ = AcquisitionStopped;
    int savedMode_ = AcquisitionStopped;
};
