/*
 * Finds the device library's entry point, limits the piece bytes in transit between two threads,
 * and turns a source's callbacks into a blocking call. In takeFrame the source's handlers queue
 * the pieces and then the end, while the calling thread drains the queue, passes each piece on and
 * gives its bytes back. The queue and the end share one mutex; the credit has its own.
 */
#include "acquisition_source.h"

#include "plugin_module.h"

#include <algorithm>
#include <deque>
#include <optional>

DeviceLibrary* deviceLibrary(std::string& error) {
#ifdef SCOPE_DEVICES_MODULE
    static DeviceLibrary* library = nullptr;
    // A failed lookup leaves library null, so the next call tries again.
    if (!library)
        if (auto entry = reinterpret_cast<DeviceLibraryEntry>(
                moduleEntry(SCOPE_DEVICES_MODULE, kDeviceLibrarySymbol, error)))
            library = entry();
    return library;
#else
    error = "no device support is built";
    return nullptr;
#endif
}

bool PieceCredit::take(std::size_t bytes) {
    std::unique_lock lock(mutex_);
    // One piece always passes, however large, or nothing would.
    given_.wait(lock, [&] { return open_ || underWay_ == 0 || underWay_ + bytes <= kMaxBytes; });
    if (open_) return false;
    underWay_ += bytes;
    return true;
}

void PieceCredit::give(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        // Clamped, since giving back more than is under way would wrap the unsigned count.
        underWay_ -= std::min(bytes, underWay_);
    }
    given_.notify_all();
}

void PieceCredit::open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    given_.notify_all();
}

AcquiredFrame takeFrame(AcquisitionSource& source, const AcquisitionRequest& request,
                        const PieceHandler& piece) {
    PieceCredit credit;
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<FramePiece> pieces;
    std::optional<AcquiredFrame> end;
    source.requestFrame(
        request,
        [&](FramePiece taken) {
            // Waits for room before locking mutex: the receiver needs that lock to pop pieces and
            // give their bytes back.
            if (!credit.take(taken.samples.size())) return;
            {
                std::lock_guard lock(mutex);
                pieces.push_back(std::move(taken));
            }
            arrived.notify_one();
        },
        [&](AcquiredFrame frame) {
            // Under the lock: once the end is seen, this function returns and its locals go.
            std::lock_guard lock(mutex);
            end = std::move(frame);
            arrived.notify_one();
        });
    std::unique_lock lock(mutex);
    for (;;) {
        arrived.wait(lock, [&] { return end || !pieces.empty(); });
        // The end counts only once the queue is empty, so pieces queued before it are still
        // delivered.
        if (pieces.empty()) return *end;
        FramePiece next = std::move(pieces.front());
        pieces.pop_front();
        lock.unlock();
        // Read before the move, which may leave the vector empty.
        const std::size_t bytes = next.samples.size();
        piece(std::move(next));
        credit.give(bytes);
        lock.lock();
    }
}

std::string stepText(AcquisitionStep step, std::uint32_t samples) {
    switch (step) {
    case AcquisitionStep::Open:
        return "Open";
    case AcquisitionStep::Configure:
        return "Configure";
    case AcquisitionStep::Acquire:
        break;
    }
    return "Acquire " + std::to_string(samples) + " samples";
}
