// The windowed program's side of the thread boundary: a device source's pieces and frame ends,
// taken on the source's own thread, are posted to the UI thread, where the acquisition loop
// stores them.
#pragma once

#include "acquisition_source.h"
#include "device_choice.h"

#include <QObject>

#include <memory>

class SynthesizerSource;

// Wraps a source that calls its handlers on another thread: each handler runs on the thread
// that made this object, from its event loop. The pieces under way are bounded (PieceCredit);
// those of a cancelled frame, and handlers still waiting when this object is destroyed, are
// dropped.
class QueuedSource : public AcquisitionSource {
public:
    explicit QueuedSource(std::unique_ptr<AcquisitionSource> source);
    ~QueuedSource() override;

    void requestFrame(const AcquisitionRequest& request, PieceHandler piece,
                      FrameHandler done) override;
    void cancel() override;
    bool averagesRuns() const override { return source_->averagesRuns(); }

private:
    QObject receiver_; // destroyed after source_, whose thread has ended by then
    // The credit of the last frame asked for: its source must not wait on a receiver that
    // no longer takes its pieces (this thread may be about to wait on the source).
    std::shared_ptr<PieceCredit> credit_;
    std::unique_ptr<AcquisitionSource> source_;
};

// The device of theDeviceChoice as a queued source, through the device module (loaded at the
// first device frame). Null with the reason in error when the module cannot be had.
std::unique_ptr<AcquisitionSource> openChosenDevice(const DeviceChoice& choice, std::string& error);

// The loop's source selector: the synthesiser for "Built-in", otherwise the chosen device,
// kept open from frame to frame until the choice changes.
class DeviceSources {
public:
    AcquisitionSource* select(SynthesizerSource& synthesizer, std::string& error);

private:
    DeviceChoice openedFor_;
    std::unique_ptr<AcquisitionSource> device_;
};
