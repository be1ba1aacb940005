#include "acquisition.h"

#include "sample_buffer.h"
#include "settings_record.h"
#include "waveform_generators.h"

namespace {
constexpr int kFrameStepEnd = 100;
// Frequency divisor of the synthesiser: about k / 1600 cycles per sample at high clocks.
constexpr std::uint32_t kFrequencyDivisor = 1600;
} // namespace

void AcquisitionLoop::setAcquisitionMode(int mode) {
    if (mode == AcquisitionStopped) {
        stopAcquisition();
        return;
    }
    if (mode_ == AcquisitionStopped) timer_.start();
    mode_ = mode;
}

void AcquisitionLoop::stopAcquisition() {
    if (mode_ > AcquisitionStopped) timer_.stop();
    mode_ = AcquisitionStopped;
    savedMode_ = AcquisitionStopped;
}

void AcquisitionLoop::pauseAcquisition() {
    savedMode_ = mode_;
    mode_ = AcquisitionStopped;
    timer_.stop();
}

void AcquisitionLoop::resumeAcquisition() {
    setAcquisitionMode(savedMode_);
}

int AcquisitionLoop::produceFrame(bool blend) {
    SampleBuffer& buffer = theSampleBuffer;
    const std::uint32_t clock = theSettings.clockHz;
    const auto k = static_cast<std::uint32_t>(frameStep_);
    const float w = sineStep(k + k * clock / kFrequencyDivisor, clock);
    for (std::uint32_t i = 0; i < kFrameSamples; ++i) {
        unsigned v = sineSample(i, w, k);
        if (blend) v = blendSamples(buffer.sample(i), v);
        buffer.setSample(i, v);
    }
    buffer.length = kFrameSamples;
    if (++frameStep_ == kFrameStepEnd) frameStep_ = kFirstFrameStep;
    return 0;
}

Redraw AcquisitionLoop::onTimerTick() {
    if (mode_ != AcquisitionRunning) return Redraw::Nothing;
    if (produceFrame(true) != 0) {
        stopAcquisition();
        return Redraw::Nothing;
    }
    return Redraw::Repaint;
}
