#include "edit_history.h"

#include "capture_file.h"
#include "report_box.h"
#include "sample_summary.h"
#include "settings_record.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

EditHistory theEditHistory;

namespace {
constexpr std::uint64_t kMinBudget = std::uint64_t{64} << 20;
std::uint64_t storeSize() {
    return theSampleBuffer.areaSize();
}

StoreRange clampToStore(StoreRange range) {
    const std::uint64_t size = storeSize();
    const std::uint64_t first = std::min(range.first, size);
    return {first, std::min(range.count, size - first)};
}

StoreRange within(StoreRange part, StoreRange range) {
    const std::uint64_t first = std::max(part.first, range.first);
    const std::uint64_t end = std::min(part.first + part.count, range.first + range.count);
    return end > first ? StoreRange{first, end - first} : StoreRange{};
}

// Where a step holds the store's memory instead of a copy of its range: only while the range is
// most of the store, so that the copy of the rest between the store and that memory costs less
// than a copy of the range (and undo and redo move the memory back and forth, see swapStore).
bool mostOfTheStore(std::uint64_t count) {
    return 4 * count >= 3 * storeSize();
}

// Makes area, as large as the store's sample memory, that memory: the store's bytes outside skip
// are copied into area first (area's own bytes of skip stay). area then holds the store's old
// memory, of which it keeps only the bytes of kept and gives the rest back to the system.
void swapStore(StoreArea& area, StoreRange skip, StoreRange kept) {
    StoreArea& store = theSampleBuffer.samples;
    const std::uint64_t skipEnd = skip.first + skip.count;
    std::memcpy(area.get(), store.get(), skip.first);
    std::memcpy(area.get() + skipEnd, store.get() + skipEnd, store.size() - skipEnd);
    std::swap(area, store);
    // skip, the only part that differs, is noted changed by whoever moves the memory.
    noteStoreMoved(area.get());
    const std::uint64_t keptEnd = kept.first + kept.count;
    area.zero(0, kept.first);
    area.zero(keptEnd, area.size() - keptEnd);
}

// The store's sample memory taken over into held for a step over range whose change overwrites
// the part overwritten of it, the store getting new memory; false (nothing taken) when that
// part is not most of the store or no memory is to be had: the step then copies its range.
bool takeStore(StoreArea& held, StoreRange range, StoreRange overwritten) {
    if (!mostOfTheStore(overwritten.count)) return false;
    StoreArea fresh = StoreArea::withHugePages();
    if (!fresh.resize(theSampleBuffer.samples.size())) return false;
    swapStore(fresh, overwritten, range);
    held = std::move(fresh);
    return true;
}

// A change can write remark bytes only while remarks are on (the store's writers ask): only
// then does a step keep them beside the samples.
bool remarksWritable() {
    return theSettings.remarksEnabled != 0;
}

std::uint64_t rangeBytes(StoreRange range, bool withRemarks) {
    return (withRemarks ? 2 : 1) * range.count;
}

std::uint64_t systemBudget() {
    return historyBudget(2 * storeSize(), availableMemory());
}

void invertSamples(StoreRange range) {
    std::uint8_t* samples = theSampleBuffer.samples.get() + range.first;
    std::transform(samples, samples + range.count, samples,
                   [](std::uint8_t s) { return static_cast<std::uint8_t>(255 - s); });
}

// Where kept, count bytes of the area from first on as they were, first differs from the area
// as it is now: the index of the first difference (count when none), and one past the last.
std::uint64_t firstChange(const std::uint8_t* kept, std::uint64_t count, const std::uint8_t* area,
                          std::uint64_t first) {
    return static_cast<std::uint64_t>(std::mismatch(kept, kept + count, area + first).first - kept);
}
std::uint64_t endOfChange(const std::uint8_t* kept, std::uint64_t count, const std::uint8_t* area,
                          std::uint64_t first) {
    const auto was = std::make_reverse_iterator(kept + count);
    const auto now = std::make_reverse_iterator(area + first + count);
    return static_cast<std::uint64_t>(std::mismatch(was, was + count, now).first.base() - kept);
}

// Cuts kept to its part [lo, hi). When that is most of it, in place: no second copy of a long
// range (the spare room counts with the step); else into a block of its own size, so a small
// change keeps no large one.
void keepPart(EditHistory::StoreBytes& kept, std::uint64_t lo, std::uint64_t hi) {
    const auto from = static_cast<std::ptrdiff_t>(lo);
    const auto to = static_cast<std::ptrdiff_t>(hi);
    if (2 * (hi - lo) < kept.size()) {
        kept = EditHistory::StoreBytes(kept.begin() + from, kept.begin() + to);
        return;
    }
    kept.erase(kept.begin() + to, kept.end());
    kept.erase(kept.begin(), kept.begin() + from);
}

// keepPart for a step that holds the store's memory, its range's bytes at their positions: when
// most of the range stays, in place, the rest of the memory given back; else into copy.
void keepHeldPart(StoreArea& held, EditHistory::StoreBytes& copy, StoreRange range,
                  std::uint64_t lo, std::uint64_t hi) {
    const std::uint8_t* kept = held.get() + range.first;
    if (2 * (hi - lo) < range.count) {
        copy.assign(kept + lo, kept + hi);
        held.reset();
        return;
    }
    held.zero(range.first, lo);
    held.zero(range.first + hi, range.count - hi);
}

bool sameChannels(const std::array<ChannelSettings, kChannelCount>& a) {
    return std::equal(a.begin(), a.end(), theChannelSettings.begin(),
                      [](const ChannelSettings& x, const ChannelSettings& y) {
                          return x.name == y.name && x.enabled == y.enabled &&
                                 x.highlighted == y.highlighted;
                      });
}
} // namespace

std::uint64_t historyBudget(std::uint64_t storeBytes, std::uint64_t availableBytes) {
    const std::uint64_t twice =
        storeBytes > std::numeric_limits<std::uint64_t>::max() / 2 ? storeBytes : 2 * storeBytes;
    return std::min(std::max(kMinBudget, twice), availableBytes);
}

StoreRange wholeStore() {
    return {0, storeSize()};
}

bool inChunks(std::uint64_t total, ChunkOrder order,
              const std::function<void(std::uint64_t from, std::uint64_t to)>& work) {
    for (std::uint64_t done = 0; done < total;) {
        const std::uint64_t count = std::min(kEditChunk, total - done);
        if (order == ChunkOrder::Upward)
            work(done, done + count);
        else
            work(total - done - count, total - done);
        done += count;
        // Work of one chunk reports nothing: it is over before a window could show.
        if (done < total && !theEditHistory.report(done, total)) return false;
    }
    return true;
}

std::uint64_t EditHistory::Step::bytes() const {
    // The name and the bookkeeping are small beside the bytes; they count too, so that a
    // history of many tiny steps stays bounded.
    std::uint64_t total = sizeof(Step) + name.size() + samples.capacity() + remarks.capacity();
    if (heldStore) total += range.count;
    if (channels)
        for (const ChannelSettings& channel : *channels) total += channel.name.size();
    if (description) total += description->size();
    return total;
}

std::uint8_t* EditHistory::Step::keptSamples() {
    return heldStore ? heldStore.get() + range.first : samples.data();
}

bool EditHistory::movesStore(const Step& step) {
    return step.heldStore && step.heldStore.size() == theSampleBuffer.samples.size() &&
           mostOfTheStore(step.range.count);
}

std::uint64_t EditHistory::budget() const {
    return budget_ ? budget_() : systemBudget();
}

EditHistory::Opened EditHistory::begin(std::string name, StoreRange range, StoreRange overwritten) {
    noteStoreChange(range.first, range.count);
    range = clampToStore(range);
    if (open_) {
        include(range);
        return Opened::Recording;
    }
    const std::uint64_t budget = this->budget();
    const bool withRemarks = remarksWritable();
    if (rangeBytes(range, withRemarks) + captureDescription.size() > budget)
        return Opened::TooLarge;
    OpenStep open;
    open.budget = budget;
    open.capacity = theSampleBuffer.capacity;
    Step& step = open.step;
    step.name = std::move(name);
    step.range = range;
    step.remarksKept = withRemarks;
    step.length = theSampleBuffer.length;
    step.channels = theChannelSettings;
    step.description = captureDescription;
    try {
        if (!takeStore(step.heldStore, range, within(overwritten, range))) {
            const std::uint8_t* samples = theSampleBuffer.samples.get() + range.first;
            step.samples.assign(samples, samples + range.count);
        }
        const std::uint8_t* remarks = theSampleBuffer.remarks.get() + range.first;
        if (withRemarks) step.remarks.assign(remarks, remarks + range.count);
    } catch (const std::bad_alloc&) {
        return Opened::TooLarge;
    }
    open_ = std::move(open);
    return Opened::Recording;
}

void EditHistory::beginInverse(std::string name, StoreRange range) {
    // Not noted as changed: the summary follows the inversion at commit without a second pass
    // over the samples, if nothing else is noted meanwhile (a drawing while the change runs
    // shows the samples before it where it reads the summary).
    OpenStep open;
    open.summaryMark = storeSummaryMark();
    open.budget = budget();
    open.capacity = theSampleBuffer.capacity;
    open.step.name = std::move(name);
    open.step.range = clampToStore(range);
    open.step.inverse = true;
    open.step.length = theSampleBuffer.length;
    open_ = std::move(open);
}

void EditHistory::filled(StoreRange range, std::uint8_t value) {
    if (open_) open_->fill = OpenStep::Fill{range, value, storeChangeCount()};
}

void EditHistory::include(StoreRange range) {
    noteStoreChange(range.first, range.count);
    if (!open_ || open_->unrecordable) return;
    range = clampToStore(range);
    if (range.count == 0) return;
    Step& step = open_->step;
    // An inverse keeps no bytes to widen: a further change inside it cannot be undone.
    if (step.inverse) {
        open_->unrecordable = true;
        return;
    }
    // A step opened over no positions (records only) starts its range here.
    if (step.range.count == 0) step.range.first = range.first;
    const std::uint64_t first = std::min(step.range.first, range.first);
    const std::uint64_t end =
        std::max(step.range.first + step.range.count, range.first + range.count);
    if (first == step.range.first && end == step.range.first + step.range.count) return;
    if (rangeBytes({first, end - first}, step.remarksKept) > open_->budget) {
        open_->unrecordable = true;
        step.samples = {};
        step.heldStore.reset();
        step.remarks = {};
        return;
    }
    // Only the positions outside the step's range are new, and nothing has changed them yet.
    const std::uint64_t rangeEnd = step.range.first + step.range.count;
    auto widen = [&](EditHistory::StoreBytes& kept, const std::uint8_t* area) {
        StoreBytes wider(area + first, area + step.range.first);
        wider.insert(wider.end(), kept.begin(), kept.end());
        wider.insert(wider.end(), area + rangeEnd, area + end);
        kept.swap(wider);
    };
    // The store's memory a step holds takes them at their positions; past its end (the store
    // grew) the step keeps a copy from then on.
    auto widenHeld = [&](StoreArea& held, const std::uint8_t* area) {
        if (end <= held.size()) {
            std::copy(area + first, area + step.range.first, held.get() + first);
            std::copy(area + rangeEnd, area + end, held.get() + rangeEnd);
            return;
        }
        step.samples.assign(step.keptSamples(), step.keptSamples() + step.range.count);
        held.reset();
        widen(step.samples, area);
    };
    try {
        if (step.heldStore)
            widenHeld(step.heldStore, theSampleBuffer.samples.get());
        else
            widen(step.samples, theSampleBuffer.samples.get());
        if (step.remarksKept) widen(step.remarks, theSampleBuffer.remarks.get());
    } catch (const std::bad_alloc&) {
        open_->unrecordable = true;
        step.samples = {};
        step.heldStore.reset();
        step.remarks = {};
        return;
    }
    step.range = {first, end - first};
}

void EditHistory::commit() {
    if (!open_) return;
    OpenStep open = std::move(*open_);
    open_.reset();
    // The range was noted when it opened; a drawing on screen may have read it since.
    const StoreRange range = open.step.range;
    const bool done = !open.stopped && !open.unrecordable;
    if (open.step.inverse && done) {
        noteStoreInverted(open.summaryMark, range.first, range.count);
    } else {
        const bool filled = done && open.fill && open.fill->changes == storeChangeCount();
        noteStoreChange(range.first, range.count);
        if (filled)
            noteStoreFilled(open.fill->range.first, open.fill->range.count, open.fill->value);
    }
    if (open.unrecordable) {
        forget();
        return;
    }
    Step& step = open.step;
    if (open.stopped) {
        rollBack(open);
        return;
    }
    if (!step.inverse) {
        // Keep only the part between the first and the last position that changed.
        const std::uint8_t* samples = theSampleBuffer.samples.get();
        const std::uint8_t* remarks = theSampleBuffer.remarks.get();
        const std::uint64_t first = step.range.first;
        const std::uint64_t count = step.range.count;
        const std::uint8_t* kept = step.keptSamples();
        std::uint64_t lo = firstChange(kept, count, samples, first);
        if (step.remarksKept)
            lo = std::min(lo, firstChange(step.remarks.data(), count, remarks, first));
        std::uint64_t hi = lo;
        if (lo < count) {
            hi = endOfChange(kept, count, samples, first);
            if (step.remarksKept)
                hi = std::max(hi, endOfChange(step.remarks.data(), count, remarks, first));
        }
        if (lo > 0 || hi < count) {
            try {
                if (step.heldStore)
                    keepHeldPart(step.heldStore, step.samples, step.range, lo, hi);
                else
                    keepPart(step.samples, lo, hi);
                if (step.remarksKept) keepPart(step.remarks, lo, hi);
            } catch (const std::bad_alloc&) {
                forget();
                return;
            }
            step.range = {step.range.first + lo, hi - lo};
        }
        if (step.channels && sameChannels(*step.channels)) step.channels.reset();
        if (step.description && *step.description == captureDescription) step.description.reset();
        if (step.range.count == 0 && step.length == theSampleBuffer.length && !step.channels &&
            !step.description)
            return;
    }
    if (step.bytes() > open.budget) {
        forget();
        return;
    }
    // The steps that could be redone belong to another branch now, and so may the saved state.
    while (steps_.size() > done_) {
        held_ -= steps_.back().bytes();
        steps_.pop_back();
    }
    if (clean_ && *clean_ > done_) clean_.reset();
    while (!steps_.empty() && held_ + step.bytes() > open.budget) dropOldest();
    held_ += step.bytes();
    try {
        steps_.push_back(std::move(step));
    } catch (const std::bad_alloc&) {
        forget();
        return;
    }
    ++done_;
}

void EditHistory::dropOldest() {
    held_ -= steps_.front().bytes();
    steps_.pop_front();
    --done_;
    if (clean_) {
        if (*clean_ == 0)
            clean_.reset();
        else
            --*clean_;
    }
}

void EditHistory::forget() {
    // The capture was read, made or acquired, or changed unrecorded: summarised now, so the
    // next repaint finds the summary ready.
    noteStoreReplaced();
    storeSummary();
    steps_.clear();
    done_ = 0;
    held_ = 0;
    clean_.reset();
}

void EditHistory::reset() {
    forget();
    open_.reset();
    clean_ = 0;
}

void EditHistory::markClean() {
    clean_ = done_;
}

std::string EditHistory::undoName() const {
    return canUndo() ? steps_[done_ - 1].name : std::string();
}

std::string EditHistory::redoName() const {
    return canRedo() ? steps_[done_].name : std::string();
}

bool EditHistory::exchange(Step& step, const WorkProgress& progress) {
    // Held store memory trades places with the store's once the remarks are exchanged.
    const bool moves = movesStore(step);
    // Positions from offset on of the step's range trade places with the store; exchanging them
    // again puts both back.
    auto exchangePart = [&step, moves](std::uint64_t offset, std::uint64_t count) {
        const std::uint64_t at = step.range.first + offset;
        if (step.inverse) {
            invertSamples({at, count});
            return;
        }
        const auto from = static_cast<std::ptrdiff_t>(offset);
        const auto to = static_cast<std::ptrdiff_t>(offset + count);
        if (!moves)
            std::swap_ranges(step.keptSamples() + from, step.keptSamples() + to,
                             theSampleBuffer.samples.get() + at);
        if (step.remarksKept) {
            std::swap_ranges(step.remarks.begin() + from, step.remarks.begin() + to,
                             theSampleBuffer.remarks.get() + at);
            theSampleBuffer.remarksWritten(at, count);
        }
    };
    const std::uint64_t total = step.range.count;
    const std::optional<std::uint64_t> mark = step.inverse ? storeSummaryMark() : std::nullopt;
    bool stopped = false;
    for (std::uint64_t done = 0; done < total && !stopped;) {
        const std::uint64_t count = std::min(kEditChunk, total - done);
        exchangePart(done, count);
        done += count;
        if (progress && !progress(done, total)) {
            exchangePart(0, done);
            stopped = true;
        }
    }
    if (moves && !stopped) swapStore(step.heldStore, step.range, step.range);
    // Noted once the range is whole: a drawing while progress showed may have read it half done.
    if (step.inverse && !stopped)
        noteStoreInverted(mark, step.range.first, step.range.count);
    else
        noteStoreChange(step.range.first, step.range.count);
    if (stopped) return false;
    const std::uint64_t length = theSampleBuffer.length;
    theSampleBuffer.length = static_cast<decltype(theSampleBuffer.length)>(step.length);
    step.length = length;
    if (step.channels) std::swap(*step.channels, theChannelSettings);
    if (step.description) std::swap(*step.description, captureDescription);
    return true;
}

bool EditHistory::report(std::uint64_t done, std::uint64_t total) {
    if (!open_) return true;
    OpenStep& open = *open_;
    if (open.stopped) return false;
    if (!open.window && window_) open.window = window_(open.step.name);
    if (open.window && !open.window(done, total) && !open.unrecordable) open.stopped = true;
    return !open.stopped;
}

void EditHistory::rollBack(OpenStep& open) {
    // The step still holds its whole range as it was opened: the change never got to its trim.
    Step& step = open.step;
    if (!step.inverse) {
        if (movesStore(step))
            swapStore(step.heldStore, step.range, step.range);
        else
            std::copy(step.keptSamples(), step.keptSamples() + step.range.count,
                      theSampleBuffer.samples.get() + step.range.first);
        if (step.remarksKept) {
            std::copy(step.remarks.begin(), step.remarks.end(),
                      theSampleBuffer.remarks.get() + step.range.first);
            theSampleBuffer.remarksWritten(step.range.first, step.remarks.size());
        }
    }
    theSampleBuffer.length = static_cast<decltype(theSampleBuffer.length)>(step.length);
    if (step.channels) theChannelSettings = *step.channels;
    if (step.description) captureDescription = *step.description;
    // A store the change grew (Join, Append) shrinks back: no earlier step reaches past it.
    if (theSampleBuffer.capacity > open.capacity) theSampleBuffer.setCapacity(open.capacity);
}

std::optional<StoreRange> EditHistory::undo(const WorkProgress& progress) {
    if (!canUndo() || open_) return std::nullopt;
    Step& step = steps_[done_ - 1];
    if (!exchange(step, progress)) return std::nullopt;
    --done_;
    return step.range;
}

std::optional<StoreRange> EditHistory::redo(const WorkProgress& progress) {
    if (!canRedo() || open_) return std::nullopt;
    Step& step = steps_[done_];
    if (!exchange(step, progress)) return std::nullopt;
    ++done_;
    return step.range;
}

EditScope::EditScope(std::string name, StoreRange range)
    : EditScope(std::move(name), range, StoreRange{}) {}

EditScope::EditScope(std::string name, StoreRange range, StoreRange overwritten) {
    if (theEditHistory.recording()) {
        theEditHistory.include(range);
        return;
    }
    if (theEditHistory.begin(std::move(name), range, overwritten) ==
        EditHistory::Opened::Recording) {
        recording_ = true;
        return;
    }
    proceed_ = ReportBox(box::OkCancel | box::IconWarning, "%s", kCannotUndo) == box::IdOk;
}

EditScope::EditScope(std::string name, StoreRange range, Inverse) {
    if (theEditHistory.recording()) {
        theEditHistory.include(range);
        return;
    }
    theEditHistory.beginInverse(std::move(name), range);
    recording_ = true;
}

EditScope::~EditScope() {
    if (recording_)
        theEditHistory.commit();
    else if (proceed_ && !theEditHistory.recording())
        theEditHistory.forget();
}
