/*
 * Carries a device's pieces and frame ends from the source's thread to the receiver's by queued
 * calls, and picks the source for each frame. A piece takes credit before it is posted and gives
 * it back once handled, which bounds the data waiting in the event queue.
 */
#include "device_acquisition.h"

#include "acquisition.h"

QueuedSource::QueuedSource(std::unique_ptr<AcquisitionSource> source)
    : source_(std::move(source)) {}

QueuedSource::~QueuedSource() {
    // Ends the source's thread first: no handler can be posted after this.
    if (credit_) credit_->open();
    source_.reset();
}

void QueuedSource::requestFrame(const AcquisitionRequest& request, PieceHandler piece,
                                FrameHandler done) {
    // A new credit for each frame: late pieces of a cancelled one still hold the old, opened
    // credit.
    credit_ = std::make_shared<PieceCredit>();
    source_->requestFrame(
        request,
        [receiver = &receiver_, credit = credit_, piece](FramePiece taken) {
            // Read before the piece is moved into the posted call, which must give back the same
            // amount.
            const std::size_t bytes = taken.samples.size();
            if (!credit->take(bytes)) return;
            QMetaObject::invokeMethod(
                receiver,
                [credit, piece, bytes, taken = std::move(taken)]() mutable {
                    piece(std::move(taken));
                    credit->give(bytes);
                },
                Qt::QueuedConnection);
        },
        [receiver = &receiver_, done](AcquiredFrame frame) {
            QMetaObject::invokeMethod(
                receiver, [done, frame = std::move(frame)]() mutable { done(std::move(frame)); },
                Qt::QueuedConnection);
        });
}

void QueuedSource::cancel() {
    // Opened before cancel(), since the source's thread may be waiting for credit that only this
    // thread gives back.
    if (credit_) credit_->open();
    source_->cancel();
}

std::unique_ptr<AcquisitionSource> openChosenDevice(const DeviceChoice& choice,
                                                    std::string& error) {
    DeviceLibrary* library = deviceLibrary(error);
    if (!library) return nullptr;
    return std::make_unique<QueuedSource>(
        library->openSource(DeviceInfo{choice.driver, choice.name, choice.connection, {}, {}}));
}

AcquisitionSource* DeviceSources::select(SynthesizerSource& synthesizer, std::string& error) {
    if (theDeviceChoice.builtIn()) {
        device_.reset();
        return &synthesizer;
    }
    // A failed open leaves device_ null, so the next call tries again even with an unchanged
    // choice.
    if (device_ && openedFor_ == theDeviceChoice) return device_.get();
    device_ = openChosenDevice(theDeviceChoice, error);
    openedFor_ = theDeviceChoice;
    return device_.get();
}
