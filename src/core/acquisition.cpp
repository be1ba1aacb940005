#include "acquisition.h"

#include "measure_text.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "waveform_generators.h"

#include <algorithm>

namespace {
constexpr int kFrameStepEnd = 100;
// Frequency divisor of the synthesiser: about k / 1600 cycles per sample at high clocks.
constexpr std::uint32_t kFrequencyDivisor = 1600;
} // namespace

void SynthesizerSource::requestFrame(const AcquisitionRequest& request, FrameHandler done) {
    AcquiredFrame frame;
    const std::uint32_t clock = request.clockHz;
    const auto k = static_cast<std::uint32_t>(frameStep_);
    // In 64 bits: a clock taken from a file may be far above the Clock list's 20 MHz.
    const auto frequency =
        static_cast<std::uint32_t>(k + std::uint64_t{k} * clock / kFrequencyDivisor);
    const float w = sineStep(frequency, clock);
    frame.samples.resize(kFrameSamples);
    for (std::uint32_t i = 0; i < kFrameSamples; ++i)
        frame.samples[i] = static_cast<std::uint8_t>(sineSample(i, w, k));
    frame.clockHz = clock;
    if (++frameStep_ == kFrameStepEnd) frameStep_ = kFirstFrameStep;
    done(std::move(frame));
}

AcquisitionRequest settingsRequest() {
    // Copies first: the record is packed, and std::min and std::clamp take references.
    const std::uint32_t bufferSize = theSettings.bufferSize;
    const unsigned channels = theSettings.channelCount;
    AcquisitionRequest request;
    // Buffer setup and New keep the size within the capture limit.
    request.samples = bufferSize == 0 ? kBaseCapacity : bufferSize;
    request.clockHz = theSettings.clockHz;
    request.channels = std::clamp<unsigned>(channels, 1, 8);
    const std::uint32_t trigger = theSettings.triggerIndex;
    request.trigger = trigger == 1   ? TriggerEdge::Rise
                      : trigger == 2 ? TriggerEdge::Fall
                                     : TriggerEdge::None;
    return request;
}

void storeFrame(const AcquiredFrame& frame, bool average) {
    SampleBuffer& buffer = theSampleBuffer;
    // The store follows the frame; when the memory is refused it keeps what fits.
    buffer.holdCapture(
        static_cast<std::uint32_t>(std::min<std::size_t>(frame.samples.size(), kLargestCapacity)));
    const auto count =
        static_cast<std::uint32_t>(std::min<std::size_t>(frame.samples.size(), buffer.capacity));
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned v = frame.samples[i];
        if (average) v = blendSamples(buffer.sample(i), v);
        buffer.setSample(i, v);
    }
    buffer.length = count;
    theSettings.clockHz =
        static_cast<std::uint32_t>(std::clamp<std::uint64_t>(frame.clockHz, 1, kMaxClockHz));
}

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
    endFrameUnderWay();
}

void AcquisitionLoop::pauseAcquisition() {
    savedMode_ = mode_;
    mode_ = AcquisitionStopped;
    timer_.stop();
    endFrameUnderWay();
}

void AcquisitionLoop::resumeAcquisition() {
    setAcquisitionMode(savedMode_);
}

void AcquisitionLoop::endFrameUnderWay() {
    if (!underWay_) return;
    underWay_ = false;
    ++generation_;
    active_->cancel();
}

int AcquisitionLoop::produceFrame(bool blend) {
    storedAtOnce_ = false;
    failedAtOnce_ = false;
    if (underWay_) return 0;
    std::string error;
    AcquisitionSource* source = selector_ ? selector_(error) : &synthesizer_;
    if (!source) {
        if (listener_) listener_("Acquisition failed: " + error);
        return 1;
    }
    const bool average = blend && source->averagesRuns();
    active_ = source;
    underWay_ = true;
    requesting_ = true;
    const AcquisitionRequest request = settingsRequest();
    requestedSamples_ = request.samples;
    source->requestFrame(request, [this, average, generation = generation_](AcquiredFrame frame) {
        if (generation != generation_) return;
        underWay_ = false;
        if (requesting_)
            frameAtOnce(frame, average);
        else
            frameArrived(frame, average);
    });
    requesting_ = false;
    return failedAtOnce_ ? 1 : 0;
}

std::string AcquisitionLoop::failureText(const AcquiredFrame& frame) const {
    return "Acquisition failed (" + stepText(frame.failedStep, requestedSamples_) +
           "): " + frame.error;
}

void AcquisitionLoop::frameAtOnce(const AcquiredFrame& frame, bool average) {
    if (frame.ok()) {
        storeFrame(frame, average);
        storedAtOnce_ = true;
        return;
    }
    failedAtOnce_ = true;
    if (listener_) listener_(failureText(frame));
}

void AcquisitionLoop::frameArrived(const AcquiredFrame& frame, bool average) {
    if (!frame.ok()) {
        stopAcquisition();
        if (listener_) listener_(failureText(frame));
        return;
    }
    storeFrame(frame, average);
    if (listener_) listener_({});
    // A device run takes its frames back to back; the timer only starts it.
    if (mode_ == AcquisitionRunning) produceFrame(true);
}

Redraw AcquisitionLoop::onTimerTick() {
    if (mode_ != AcquisitionRunning) return Redraw::Nothing;
    if (produceFrame(true) != 0) {
        stopAcquisition();
        return Redraw::Nothing;
    }
    return storedAtOnce_ ? Redraw::Repaint : Redraw::Nothing;
}
