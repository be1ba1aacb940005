// The acquisition loop: the built-in signal synthesiser and the Scope / Scope Shoot / Stop
// state machine. The owner supplies the 100 ms timer and calls onTimerTick() on each expiry.
#pragma once

#include "redraw.h"

#include <cstdint>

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

class AcquisitionLoop {
public:
    explicit AcquisitionLoop(AcquisitionTimer& timer) : timer_(timer) {}

    // Any mode other than 0 runs the loop; the timer starts only when it was stopped.
    void setAcquisitionMode(int mode);
    void stopAcquisition();
    // Around a modal dialog: remembers the mode and stops; resume restores it.
    void pauseAcquisition();
    void resumeAcquisition();

    // Writes one synthetic 4096-sample sine frame into theSampleBuffer and sets its length to
    // 4096; blend averages it 1:1 with what the buffer held. Returns 0 (a non-zero result
    // would stop the run). The caller repaints the view.
    int produceFrame(bool blend);

    // The timer expired: while running, a blended frame (Repaint: repaint the view and the
    // spectrum bar when it is shown); otherwise nothing.
    Redraw onTimerTick();

    int acquisitionMode() const { return mode_; }
    int savedAcquisitionMode() const { return savedMode_; }
    // The synthesiser's step: 50, 51, ..., 99, then 50 again, one per frame.
    int frameStep() const { return frameStep_; }

private:
    AcquisitionTimer& timer_;
    int mode_ = AcquisitionStopped;
    int savedMode_ = AcquisitionStopped;
    int frameStep_ = kFirstFrameStep;
};
