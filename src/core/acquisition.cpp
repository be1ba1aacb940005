/*
 * Brings frames from an acquisition source into theSampleBuffer. AcquisitionLoop asks a source for
 * a frame, passes its pieces to a FrameStore and reports the end to a listener. A source may
 * answer inside requestFrame or later, and requesting_ tells the two apart. Stopping or pausing
 * raises generation_, so late answers to an abandoned request are dropped.
 */
#include "acquisition.h"

#include "measure_text.h"
#include "sample_buffer.h"
#include "sample_summary.h"
#include "settings_record.h"
#include "waveform_generators.h"

#include <algorithm>
#include <cstring>

namespace {
// The step goes back to its first value on reaching this, so 99 is the last one used.
constexpr int kFrameStepEnd = 100;
// Frequency divisor of the synthesiser: about k / 1600 cycles per sample at high clocks.
constexpr std::uint32_t kFrequencyDivisor = 1600;
} // namespace

// Calls piece and then done before returning, so the frame counts as answered at once. With step 1
// and a 1000000 Hz clock the frequency is 1 + 1000000 / 1600 = 626 Hz; the step also goes into
// sineSample, so the wave changes from frame to frame.
void SynthesizerSource::requestFrame(const AcquisitionRequest& request, PieceHandler piece,
                                     FrameHandler done) {
    FramePiece frame;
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
    piece(std::move(frame));
    done({});
}

// Turns the stored settings into a request a source can use: size 0 becomes the base capacity,
// channels are forced into 1..8, and a trigger index other than 1 or 2 means no trigger.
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

FrameStore::FrameStore(std::uint32_t asked, bool average)
    : asked_(asked), limit_(captureLimit()), average_(average) {}

// Appends a piece after the samples already stored and returns the range written, which is empty
// when nothing fits. The sum is made in 64 bits so that a huge piece cannot wrap past the limit.
FrameStore::Range FrameStore::add(const FramePiece& piece) {
    SampleBuffer& buffer = theSampleBuffer;
    const std::uint32_t first = stored_;
    const auto wanted = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{first} + piece.samples.size(), limit_));
    // Growth doubles but stops at the asked size: from 524288 with 2000000 asked it goes to
    // 1048576, with 600000 asked to 600000. A piece needing more than double gets what it needs,
    // up to the limit. After a refusal the limit drops to the present capacity, so later pieces do
    // not ask again.
    if (wanted > buffer.capacity) {
        // Doubling keeps the kernel's page moves and the summary's rebuilds to a few a frame.
        const std::uint64_t doubled =
            std::min<std::uint64_t>(std::uint64_t{buffer.capacity} * 2, std::max(asked_, wanted));
        const auto capacity = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::max<std::uint64_t>(doubled, wanted), limit_));
        // Refused memory was said; the frame keeps what fits.
        if (!buffer.holdCapture(capacity)) limit_ = buffer.capacity;
    }
    const std::uint32_t end = std::min(wanted, buffer.capacity);
    // Leaves early with length and clock untouched.
    if (end <= first) return {first, first};
    if (average_)
        for (std::uint32_t i = first; i < end; ++i)
            buffer.setSample(i, blendSamples(buffer.sample(i), piece.samples[i - first]));
    else
        std::memcpy(buffer.samples.get() + first, piece.samples.data(), end - first);
    // Reported after the samples are in place, so that whatever is rebuilt from the range sees the
    // new values.
    noteStoreChange(first, end - first);
    stored_ = end;
    buffer.length = end;
    theSettings.clockHz =
        static_cast<std::uint32_t>(std::clamp<std::uint64_t>(piece.clockHz, 1, kMaxClockHz));
    return {first, end};
}

// Fits the buffer to what really came, as growth may have gone beyond it. A frame without samples
// leaves the earlier capture alone.
void FrameStore::finish() {
    if (stored_ > 0) theSampleBuffer.holdCapture(stored_);
}

// The timer starts only when leaving the stopped state; changing between other modes leaves it
// running.
void AcquisitionLoop::setAcquisitionMode(int mode) {
    if (mode == AcquisitionStopped) {
        stopAcquisition();
        return;
    }
    if (mode_ == AcquisitionStopped) timer_.start();
    mode_ = mode;
}

// Clears the saved mode too, so a later resume does not bring a stopped run back.
void AcquisitionLoop::stopAcquisition() {
    if (mode_ > AcquisitionStopped) timer_.stop();
    mode_ = AcquisitionStopped;
    savedMode_ = AcquisitionStopped;
    endFrameUnderWay();
}

// Remembers the mode for resumeAcquisition, which is the difference from stopping.
void AcquisitionLoop::pauseAcquisition() {
    savedMode_ = mode_;
    mode_ = AcquisitionStopped;
    timer_.stop();
    endFrameUnderWay();
}

void AcquisitionLoop::resumeAcquisition() {
    setAcquisitionMode(savedMode_);
}

// The flag and the generation change before cancel, so an answer the source gives from inside
// cancel is ignored. Samples that already came stay in the buffer.
void AcquisitionLoop::endFrameUnderWay() {
    if (!underWay_) return;
    underWay_ = false;
    ++generation_;
    active_->cancel();
    frame_->finish();
    frame_.reset();
}

// Returns 1 only for a failure known at once. A request still under way returns 0 and starts
// nothing; a later failure reaches the listener instead.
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
    AcquisitionRequest request = settingsRequest();
    frame_.emplace(request.samples, average);
    // The store gets the full size first and then tells the limit, so the source is not asked for
    // samples that cannot be kept.
    request.samples = std::min(request.samples, frame_->limit());
    requestedSamples_ = request.samples;
    source->requestFrame(
        request,
        [this, generation = generation_](FramePiece piece) {
            if (generation == generation_) pieceArrived(piece);
        },
        [this, generation = generation_](AcquiredFrame frame) {
            if (generation != generation_) return;
            // The frame's state is cleared before the handlers run, because frameArrived may call
            // produceFrame again and that needs a free slot. The count is read before reset
            // destroys the store.
            underWay_ = false;
            frame_->finish();
            const std::uint32_t kept = frame_->stored();
            frame_.reset();
            if (requesting_)
                frameAtOnce(frame, kept);
            else
                frameArrived(frame, kept);
        });
    requesting_ = false;
    return failedAtOnce_ ? 1 : 0;
}

// Pieces that come inside the request are not announced, since the caller learns of them when
// produceFrame returns.
void AcquisitionLoop::pieceArrived(const FramePiece& piece) {
    const FrameStore::Range stored = frame_->add(piece);
    if (!requesting_ && stored.end > stored.first && pieceListener_)
        pieceListener_(stored.first, stored.end);
}

// kept is the count stored before the failure; at 0 the closing clause is left out.
std::string AcquisitionLoop::failureText(const AcquiredFrame& frame, std::uint32_t kept) const {
    std::string text = "Acquisition failed (" + stepText(frame.failedStep, requestedSamples_) +
                       "): " + frame.error;
    if (kept > 0) text += "; the " + std::to_string(kept) + " samples that came are kept";
    return text;
}

void AcquisitionLoop::frameAtOnce(const AcquiredFrame& frame, std::uint32_t kept) {
    if (frame.ok()) {
        storedAtOnce_ = true;
        return;
    }
    failedAtOnce_ = true;
    if (listener_) listener_(failureText(frame, kept));
}

// On failure the run is stopped before the listener is told, so the listener sees the stopped
// state. An empty text tells it of success, and the mode is read after that call because the
// listener may have stopped the run.
void AcquisitionLoop::frameArrived(const AcquiredFrame& frame, std::uint32_t kept) {
    if (!frame.ok()) {
        stopAcquisition();
        if (listener_) listener_(failureText(frame, kept));
        return;
    }
    if (listener_) listener_({});
    // A device run takes its frames back to back; the timer only starts it.
    if (mode_ == AcquisitionRunning) produceFrame(true);
}

// Repaint is returned only if the frame was stored during this tick. A source that answers later
// reports through the listeners, and ticks that come while it works do nothing.
Redraw AcquisitionLoop::onTimerTick() {
    if (mode_ != AcquisitionRunning) return Redraw::Nothing;
    if (produceFrame(true) != 0) {
        stopAcquisition();
        return Redraw::Nothing;
    }
    return storedAtOnce_ ? Redraw::Repaint : Redraw::Nothing;
}
