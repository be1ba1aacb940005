// The acquisition loop: the Scope / Scope Shoot / Stop state machine over a frame source, the
// built-in signal synthesiser by default. The owner supplies the 100 ms timer and calls
// onTimerTick() on each expiry.
#pragma once

#include "acquisition_source.h"
#include "redraw.h"

#include <cstdint>
#include <functional>
#include <optional>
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
    void requestFrame(const AcquisitionRequest& request, PieceHandler piece,
                      FrameHandler done) override;
    bool averagesRuns() const override { return true; }
    int frameStep() const { return frameStep_; }

private:
    int frameStep_ = kFirstFrameStep;
};

// The frame the settings describe: bufferSize samples (0: the full capacity) at clockHz from
// channelCount channels, triggered as triggerIndex says (1 rise, 2 fall).
AcquisitionRequest settingsRequest();

// A frame stored as its pieces come, at positions 0.. of theSampleBuffer: the capture's length
// follows them and the store grows with them, doubling up to the samples asked for (further
// only for a source that sends more) and never past captureLimit() as it was at the start;
// samples past it are cut. The summary is told of each stored range.
class FrameStore {
public:
    // average: each sample 1:1 with what the position held.
    FrameStore(std::uint32_t asked, bool average);

    // Stores piece after the samples before it and sets the clock to its rate (at most
    // kMaxClockHz); returns the positions stored, empty once the frame is full.
    struct Range {
        std::uint32_t first = 0, end = 0;
    };
    Range add(const FramePiece& piece);
    // Gives back what the store grew past the samples kept.
    void finish();
    std::uint32_t stored() const { return stored_; }
    // The most samples it stores; a device is asked for no more.
    std::uint32_t limit() const { return limit_; }

private:
    std::uint32_t asked_;
    std::uint32_t limit_;
    bool average_;
    std::uint32_t stored_ = 0;
};

class AcquisitionLoop {
public:
    // The source of the next frame; null with the reason in error when it cannot be had.
    using SourceSelector = std::function<AcquisitionSource*(std::string& error)>;
    // A frame that arrived after produceFrame returned was stored (error empty), or a frame
    // failed: "Acquisition failed (STEP): ERROR", keeping the samples that came before.
    using FrameListener = std::function<void(const std::string& error)>;
    // Samples [first, end) of a frame under way were stored; the capture's length is end.
    using PieceListener = std::function<void(std::uint32_t first, std::uint32_t end)>;

    explicit AcquisitionLoop(AcquisitionTimer& timer) : timer_(timer) {}

    // Without a selector (or with a null one) the synthesiser makes every frame.
    void setSourceSelector(SourceSelector selector) { selector_ = std::move(selector); }
    void setFrameListener(FrameListener listener) { listener_ = std::move(listener); }
    void setPieceListener(PieceListener listener) { pieceListener_ = std::move(listener); }

    // Any mode other than 0 runs the loop; the timer starts only when it was stopped.
    void setAcquisitionMode(int mode);
    // Also ends a frame under way, keeping the samples stored so far.
    void stopAcquisition();
    // Around a modal dialog: remembers the mode and stops; resume restores it.
    void pauseAcquisition();
    void resumeAcquisition();

    // Asks the source for one frame of settingsRequest(); blend averages it 1:1 with what the
    // buffer held where the source allows. A frame that comes at once is stored before this
    // returns; a later one piece by piece as they arrive, each told to the piece listener, and
    // its end tells the frame listener and, while the loop runs, asks for the next. Nothing happens
    // while a frame is under way. Returns 0, or 1 when the frame failed at once (a non-zero result
    // stops the run). The caller repaints the view.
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
    void pieceArrived(const FramePiece& piece);
    // kept: the samples the frame stored before it ended.
    void frameAtOnce(const AcquiredFrame& frame, std::uint32_t kept);
    // "Acquisition failed (Open): device not found"
    std::string failureText(const AcquiredFrame& frame, std::uint32_t kept) const;
    void frameArrived(const AcquiredFrame& frame, std::uint32_t kept);

    AcquisitionTimer& timer_;
    SynthesizerSource synthesizer_;
    SourceSelector selector_;
    FrameListener listener_;
    PieceListener pieceListener_;
    std::optional<FrameStore> frame_;     // the frame under way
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
