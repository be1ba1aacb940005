#include "view_interaction.h"

#include "buffer_edits.h"

#include "edit_history.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "sample_summary.h"
#include "settings_record.h"
#include "view_state.h"
#include "waveform_generators.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
// Moves below the last trace row (y - 8 > 256) change nothing.
constexpr std::int32_t kLowestTraceY = kStripHeight + 256;
// From this close to the right edge the view scrolls on its own.
constexpr std::int32_t kRightScrollMargin = 5;
constexpr std::int32_t kAutoScrollStep = 2;
constexpr std::uint16_t kAutoScrollReload = 1;
// The label column's part that opens the channel dialog on a double click.
constexpr std::int32_t kChannelLabelLeft = 16;
// A menu asked for from the keyboard opens at this client point, on row 0.
constexpr Point kKeyboardMenuPoint{5, 5};

// The positions Fill 0 (mid-scale, the zero line of the labels) and Invert work on, start up to
// end - 1: the selection with the sample at selEnd when one is shown, else the buffer size.
struct EditRange {
    std::uint32_t start;
    std::uint32_t end;
};

EditRange editRange(bool signedEnd) {
    const ViewState& v = theViewState;
    std::uint64_t start = 0;
    std::uint64_t end = editSpan();
    if (v.selActive) {
        start = v.selBegin < 0 ? 0 : static_cast<std::uint64_t>(v.selBegin);
        const bool endAfterStart = signedEnd ? v.selEnd > static_cast<std::int64_t>(start)
                                             : static_cast<std::uint64_t>(v.selEnd) > start;
        if (endAfterStart) end = static_cast<std::uint64_t>(v.selEnd) + 1;
    }
    const std::uint64_t area = theSampleBuffer.areaSize();
    return {static_cast<std::uint32_t>(std::min(start, area)),
            static_cast<std::uint32_t>(std::min(end, area))};
}

// Without a selection the whole-sample edits fill the tail after the range too.
StoreRange changedRange(EditRange r, bool wholeSamples) {
    const std::uint32_t end =
        theViewState.selActive || !wholeSamples ? r.end : theSampleBuffer.areaSize();
    return {r.start, end > r.start ? end - r.start : 0};
}

// change at every position start..end - 1, a chunk at a time; false when the user stopped it.
template <typename Change>
bool changeSamples(std::uint32_t start, std::uint32_t end, Change change) {
    return inChunks(end > start ? end - start : 0, ChunkOrder::Upward,
                    atEachPosition([start, &change](std::uint32_t i) { change(start + i); }));
}

bool samePoint(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}
} // namespace

const char* modeStatusText(ViewMode mode) {
    switch (mode) {
    case ViewMode::SelectBlock:
        return "Select block";
    case ViewMode::EditData:
        return "Edit data";
    case ViewMode::Normal:
        break;
    }
    return "Ready";
}

ViewInteraction::ViewInteraction(ViewGeometry& geometry, ViewHost& host, AutoScrollTimer& timer)
    : geometry_(geometry), host_(host), timer_(timer) {}

void ViewInteraction::setMode(ViewMode mode) {
    mode_ = mode;
    host_.showMode(mode);
}

void ViewInteraction::followHeldKeys(HeldKeys held) {
    // With both keys held the one pressed last keeps its mode.
    if ((mode_ == ViewMode::EditData && held.control) ||
        (mode_ == ViewMode::SelectBlock && held.shift))
        return;
    const ViewMode wanted = held.control ? ViewMode::EditData
                            : held.shift ? ViewMode::SelectBlock
                                         : ViewMode::Normal;
    if (wanted == mode_) return;
    setMode(wanted);
    forgetStroke();
}

void ViewInteraction::forgetStroke() {
    if (mode_ == ViewMode::EditData) return;
    lastEditPoint_ = {-1, -1};
    editStarted_ = false;
    endDrawStep();
}

void ViewInteraction::buttonDown(std::int32_t x, std::int32_t y, HeldKeys held) {
    followHeldKeys(held);
    buttonDown_ = true;
    if (x < geometry_.traceLeft()) return;
    draggedMarker_ = mode_ == ViewMode::Normal ? markerNear(x) : -1;
    if (draggedMarker_ >= 0) return; // the button takes the marker, not the cursor
    ViewState& v = theViewState;
    host_.clipPointer(true);
    v.cursorSample = geometry_.sampleAtX(x);
    if (held.shift) {
        // The old band stays on screen until the next repaint.
        selAnchor_ = v.cursorSample;
        v.selActive = 0;
    } else {
        v.selBegin = v.selEnd = -1;
        selAnchor_ = selMoving_ = -1;
        if (v.selActive) {
            host_.invalidate();
            v.selActive = 0;
        }
    }
    host_.showCursorLine(x, y, true);
    host_.refreshReadouts();
}

void ViewInteraction::buttonUp(std::int32_t x, std::int32_t y) {
    buttonDown_ = false;
    draggedMarker_ = -1;
    host_.clipPointer(false);
    host_.showCursorLine(x, y, false); // the line shows only while the button is held
    lastEditPoint_.x = -1;
    endDrawStep();
    stopAutoScroll();
}

void ViewInteraction::pointerMove(std::int32_t x, std::int32_t y, bool buttonHeld) {
    ViewState& v = theViewState;
    if (!host_.viewHasFocus()) {
        host_.showCursorLine(x, y, false);
        return;
    }
    if (draggedMarker_ >= 0 && buttonHeld) {
        placeMarker(draggedMarker_, std::max(x, geometry_.traceLeft()));
        host_.repaintNow();
        return;
    }
    if (y > lowestTraceY() || !buttonHeld) return;
    if (x < geometry_.traceLeft()) {
        host_.showCursorLine(x, y, false);
        return;
    }
    if (x == geometry_.traceLeft()) {
        v.cursorSample = v.firstSample;
        host_.refreshReadouts();
        if (geometry_.scrollPos > 0) {
            startAutoScroll(-kAutoScrollStep, kAutoScrollReload);
            host_.showCursorLine(x, y, false);
            return;
        }
    }
    if (x >= geometry_.clientWidth - kRightScrollMargin) {
        if (geometry_.scrollPos < geometry_.scrollRange) {
            startAutoScroll(kAutoScrollStep, kAutoScrollReload);
            host_.showCursorLine(x, y, false);
        } else {
            host_.showCursorLine(x, y, true);
        }
        return;
    }
    stopAutoScroll();
    v.cursorSample = geometry_.sampleAtX(x);
    if (mode_ == ViewMode::EditData)
        drawStroke(x, y);
    else
        dragSelection(x, y);
    host_.showCursorLine(x, y, true);
    host_.refreshReadouts();
}

void ViewInteraction::drawStroke(std::int32_t x, std::int32_t y) {
    if (!editStarted_) {
        host_.clipPointer(true);
        editStarted_ = true;
    }
    if (samePoint(lastEditPoint_, {x, y})) return;
    // In lanes the stroke stays in the lane it started in, however the pointer strays.
    const bool lanes = geometry_.lanes.shown;
    if (lanes && lastEditPoint_.x == -1) editChannel_ = laneAt(y).value_or(-1);
    if (lanes && editChannel_ < 0) return;
    SampleBuffer& buffer = theSampleBuffer;
    const std::int64_t cursor = theViewState.cursorSample;
    const std::int64_t from =
        lastEditPoint_.x == -1 ? cursor : geometry_.sampleAtX(lastEditPoint_.x);
    // The stroke is flat: every sample since the last pointer position gets the current height.
    const std::int64_t capacity = buffer.capacity;
    const auto inStore = [capacity](std::int64_t s) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(s, 0, capacity));
    };
    const std::uint32_t lo = inStore(std::min(from, cursor));
    const std::uint32_t hi = inStore(std::max(from, cursor));
    recordStroke({lo, std::uint64_t{hi} - lo + 1});
    if (lanes) {
        // Above the lane's middle the high level, below it the low one.
        const bool high = y - kStripHeight < geometry_.lanes.middleY(editChannel_);
        const auto mask = static_cast<std::uint8_t>(1u << editChannel_);
        for (std::uint32_t i = lo; i <= hi; ++i) {
            const unsigned value = buffer.sample(i);
            buffer.setSample(i, high ? value | mask : value & ~mask);
        }
    } else {
        const std::int32_t v = std::clamp(y - kStripHeight, 0, 255);
        for (std::uint32_t i = lo; i <= hi; ++i)
            buffer.setSample(i, static_cast<unsigned>(255 - v));
    }
    if (buffer.length < hi) {
        buffer.length = std::min(hi, buffer.capacity);
        host_.updateGeometryAndScrollBar();
    }
    host_.invalidate();
    host_.repaintNow();
    lastEditPoint_ = {x, y};
    host_.samplesEdited();
}

std::int32_t ViewInteraction::lowestTraceY() const {
    if (geometry_.lanes.shown) return kStripHeight + geometry_.lanes.usedHeight() - 1;
    return kLowestTraceY;
}

std::optional<std::int32_t> ViewInteraction::laneAt(std::int32_t y) const {
    return geometry_.lanes.laneAt(y - kStripHeight);
}

void ViewInteraction::editChannelBit(std::uint32_t start, std::uint32_t end, bool invert) {
    // Only the menu's channel changes: the other bits, the tail and the length stay.
    SampleBuffer& buffer = theSampleBuffer;
    const auto mask = static_cast<std::uint8_t>(1u << menuChannel_);
    const bool done = changeSamples(start, end, [&buffer, mask, invert](std::uint32_t i) {
        const unsigned value = buffer.sample(i);
        buffer.setSample(i, invert ? value ^ mask : value & ~mask);
    });
    host_.invalidate();
    if (!done) return;
    host_.samplesEdited();
}

void ViewInteraction::recordStroke(StoreRange range) {
    // One step per drag: the first stroke opens it, the others widen it.
    if (drawStep_ || theEditHistory.recording()) {
        theEditHistory.include(range);
        return;
    }
    drawStep_ = theEditHistory.begin(kDrawStep, range) == EditHistory::Opened::Recording;
    // Too large to keep: the drawing goes on, and nothing before it can be undone any more.
    // The stroke is drawn after the history summarised the store, so its range is noted again.
    if (!drawStep_) {
        theEditHistory.forget();
        noteStoreChange(range.first, range.count);
    }
}

void ViewInteraction::endDrawStep() {
    if (drawStep_) theEditHistory.commit();
    drawStep_ = false;
}

void ViewInteraction::dragSelection(std::int32_t x, std::int32_t y) {
    ViewState& v = theViewState;
    if (selAnchor_ == -1 && mode_ == ViewMode::SelectBlock) {
        selAnchor_ = v.cursorSample;
        v.selActive = 0;
    }
    if (selAnchor_ == -1) return;
    if (mode_ == ViewMode::SelectBlock) {
        selMoving_ = v.cursorSample;
        v.selActive = 1;
        v.selBegin = selAnchor_;
        v.selEnd = selMoving_;
        if (v.selBegin > v.selEnd) std::swap(v.selBegin, v.selEnd);
        if (v.selEnd > geometry_.selLimit) v.selEnd = geometry_.selLimit;
        host_.showCursorLine(x, y, false);
        host_.invalidate();
        host_.repaintNow();
    } else {
        // Shift was let go during the drag: the selection is dropped, and so is the anchor, so
        // that pressing Shift again anchors at the pointer.
        v.selBegin = v.selEnd = -1;
        selAnchor_ = selMoving_ = -1;
    }
}

void ViewInteraction::focusLost() {
    host_.showCursorLine(0, 0, false);
    host_.clipPointer(false);
    if (mode_ != ViewMode::Normal) setMode(ViewMode::Normal);
    forgetStroke();
}

void ViewInteraction::keyDown(ViewKey key) {
    switch (key) {
    case ViewKey::Shift:
        if (mode_ != ViewMode::SelectBlock) setMode(ViewMode::SelectBlock);
        break;
    case ViewKey::Control:
        if (mode_ != ViewMode::EditData) setMode(ViewMode::EditData);
        break;
    case ViewKey::Insert:
        insertSample();
        break;
    case ViewKey::T:
        selectPulse();
        break;
    case ViewKey::Other:
        break;
    }
}

void ViewInteraction::keyUp(ViewKey key) {
    // Letting go of either key ends either mode.
    if (key == ViewKey::Shift && mode_ != ViewMode::Normal) setMode(ViewMode::Normal);
    if (key == ViewKey::Control && mode_ != ViewMode::Normal) {
        setMode(ViewMode::Normal);
        host_.clipPointer(buttonDown_);
    }
    forgetStroke();
}

std::optional<int> ViewInteraction::labelChannelAt(std::int32_t x, std::int32_t y) const {
    if (geometry_.lanes.shown) {
        if (x >= geometry_.traceLeft()) return std::nullopt;
        return laneAt(y);
    }
    const std::int32_t row = rowAtY(y);
    if (x > kChannelLabelLeft && x < kTraceLeft &&
        static_cast<std::uint32_t>(row) < theSettings.channelCount)
        return row;
    return std::nullopt;
}

std::optional<Point> ViewInteraction::contextMenuRequest(std::optional<Point> client,
                                                         std::int32_t windowLeft) {
    // A keyboard request carries the screen point (-1, -1), which lies right of the label
    // column only for a view placed far left of the screen's origin.
    const std::int64_t screenX = client ? std::int64_t{windowLeft} + client->x : -1;
    if (screenX <= std::int64_t{windowLeft} + geometry_.traceLeft()) return std::nullopt;
    const Point at = client ? *client : kKeyboardMenuPoint;
    std::int32_t row = client ? rowAtY(at.y) : 0;
    if (geometry_.lanes.shown && client) row = laneAt(at.y).value_or(-1);
    if (static_cast<std::uint32_t>(row) >= theSettings.channelCount) return std::nullopt;
    menuPoint_ = at;
    menuChannel_ = row;
    return at;
}

std::uint32_t ViewInteraction::menuSample() const {
    const std::int64_t x = std::max(menuPoint_.x - geometry_.traceLeft(), 0);
    const std::int64_t s = viewScale().samplesIn(x) + theViewState.firstSample;
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(s, 0, std::int64_t{theSampleBuffer.capacity}));
}

void ViewInteraction::placeMenuAtCursor() {
    menuPoint_ = host_.cursorPoint();
}

int ViewInteraction::markerNear(std::int32_t x) const {
    // Within two columns either side of the line.
    constexpr std::int32_t kReach = 2;
    const ViewState& v = theViewState;
    const std::int64_t markers[] = {v.markerA, v.markerB};
    for (int m = 0; m < 2; ++m)
        if (markers[m] >= 0 && std::abs(geometry_.columnOf(markers[m]) - x) <= kReach) return m;
    return -1;
}

void ViewInteraction::placeMarker(int marker, std::int32_t x) {
    if (x < geometry_.traceLeft()) return;
    const std::int64_t s =
        std::clamp<std::int64_t>(geometry_.sampleAtX(x), 0, std::int64_t{theSampleBuffer.capacity});
    (marker == 0 ? theViewState.markerA : theViewState.markerB) = s;
    host_.invalidate();
    host_.refreshReadouts();
}

void ViewInteraction::fillZero() {
    SampleBuffer& buffer = theSampleBuffer;
    const EditRange r = editRange(false);
    const bool lanes = geometry_.lanes.shown;
    // A lane's Fill 0 clears one bit and keeps the others: it overwrites nothing whole.
    const StoreRange filled{r.start, r.end > r.start ? r.end - r.start : 0};
    const EditScope step("Fill 0", changedRange(r, !lanes), lanes ? StoreRange{} : filled);
    if (!step) return;
    if (lanes) {
        editChannelBit(r.start, r.end, false);
        return;
    }
    if (!changeSamples(r.start, r.end,
                       [&buffer](std::uint32_t i) { buffer.setSample(i, kEmptySample); })) {
        host_.invalidate();
        return;
    }
    theEditHistory.filled(filled, kEmptySample);
    if (!theViewState.selActive) buffer.fillTail(r.end);
    buffer.length = buffer.usedLength();
    host_.updateGeometryAndScrollBar();
    host_.invalidate();
    host_.samplesEdited();
}

void ViewInteraction::invert() {
    SampleBuffer& buffer = theSampleBuffer;
    const EditRange r = editRange(true);
    const bool lanes = geometry_.lanes.shown;
    const EditScope step("Invert", changedRange(r, !lanes));
    if (!step) return;
    if (lanes) {
        editChannelBit(r.start, r.end, true);
        return;
    }
    if (!changeSamples(r.start, r.end, [&buffer](std::uint32_t i) {
            buffer.setSample(i, 255 - buffer.sample(i));
        })) {
        host_.invalidate();
        return;
    }
    if (!theViewState.selActive) buffer.fillTail(r.end);
    host_.updateGeometryAndScrollBar();
    host_.invalidate();
    host_.samplesEdited();
}

void ViewInteraction::selectionBegin() {
    ViewState& v = theViewState;
    const std::int64_t a = menuSample();
    v.selBegin = a;
    if (v.selEnd == -1) {
        // Past the end the band stays unset although the selection counts as shown.
        if (a < theSampleBuffer.length) v.selEnd = theSampleBuffer.length;
    } else if (a > v.selEnd) {
        v.selBegin = v.selEnd;
        v.selEnd = a;
    }
    v.selActive = 1;
    host_.invalidate();
    host_.repaintNow();
    host_.refreshReadouts();
}

void ViewInteraction::selectionEnd() {
    ViewState& v = theViewState;
    const std::int64_t a = menuSample();
    v.selEnd = a;
    if (v.selBegin != -1) {
        v.selActive = 1;
        if (v.selBegin > a) {
            v.selEnd = v.selBegin;
            v.selBegin = a;
        }
    } else if (a > 0) {
        v.selBegin = 0;
        v.selActive = 1;
    }
    host_.invalidate();
    host_.repaintNow();
    host_.refreshReadouts();
}

void ViewInteraction::remarkClosed() {
    // The editor's "Next" may have moved the first sample anywhere.
    ViewState& v = theViewState;
    if (v.firstSample < 0 || v.firstSample > geometry_.maxFirstSample)
        v.firstSample = geometry_.maxFirstSample;
    host_.invalidate();
    host_.repaintNow();
    host_.syncScrollFromFirstSample();
    host_.refreshReadouts();
}

void ViewInteraction::nextPulse() {
    SampleBuffer& buffer = theSampleBuffer;
    buffer.setValueMask(enabledChannelMask());
    const auto mask = static_cast<std::uint8_t>(buffer.valueMask);
    const std::int64_t first = theViewState.firstSample;
    if (first + 1 >= 0 && first + 1 < buffer.capacity) {
        const auto from = static_cast<std::uint64_t>(first + 1);
        const auto level = static_cast<std::uint8_t>(buffer.maskedSample(from));
        const std::uint64_t change =
            storeSummary().runEnd(buffer.samples.get(), from, buffer.capacity, mask, level);
        // The last sample before the change at the left edge, the change next to it.
        if (change < buffer.capacity) theViewState.firstSample = std::int64_t(change) - 1;
    }
    host_.syncScrollFromFirstSample();
}

void ViewInteraction::prevPulse() {
    SampleBuffer& buffer = theSampleBuffer;
    buffer.setValueMask(enabledChannelMask());
    const auto mask = static_cast<std::uint8_t>(buffer.valueMask);
    const std::int64_t first = theViewState.firstSample;
    if (first >= 0 && first < buffer.areaSize()) {
        const auto at = static_cast<std::uint64_t>(first);
        const auto level = static_cast<std::uint8_t>(buffer.maskedSample(at));
        const std::uint64_t start =
            storeSummary().runStart(buffer.samples.get(), 0, at + 1, mask, level);
        if (start > 0) theViewState.firstSample = std::int64_t(start) - 1;
    }
    host_.syncScrollFromFirstSample();
}

void ViewInteraction::selectAll() {
    ViewState& v = theViewState;
    v.selActive = 1;
    selMoving_ = geometry_.selLimit;
    v.selEnd = geometry_.selLimit - 1;
    selAnchor_ = v.selBegin = 0;
    host_.refreshReadouts();
    host_.invalidate();
}

void ViewInteraction::insertSample() {
    SampleBuffer& buffer = theSampleBuffer;
    const std::uint32_t last = buffer.lastChange();
    if (last + 1 >= editSpan()) {
        ReportBox(box::Ok, "%s", kNoRoomToInsert);
        return;
    }
    // Past the last change every sample is the same: inserting there changes nothing.
    const std::int64_t cursor = theViewState.cursorSample;
    if (cursor < 0 || cursor >= last) return;
    const auto p = static_cast<std::uint32_t>(cursor);
    const EditScope step("Insert", {p, std::uint64_t{last} - p + 1});
    if (!step) return;
    if (!moveInChunks(p + 1, p, last - p)) {
        host_.invalidate();
        return;
    }
    buffer.length = std::min(buffer.length + 1, buffer.capacity);
    buffer.setRemarkByte(p + 1, 0);
    host_.updateGeometryAndScrollBar();
    host_.invalidate();
    host_.refreshReadouts();
    host_.samplesEdited();
}

void ViewInteraction::selectPulse() {
    if (!host_.viewHasFocus()) return;
    const Point cursor = host_.cursorPoint();
    const std::int32_t row =
        geometry_.lanes.shown ? laneAt(cursor.y).value_or(-1) : rowAtY(cursor.y);
    if (static_cast<std::uint32_t>(row) >=
            std::min(std::uint32_t{theSettings.channelCount}, kChannelCount) ||
        cursor.y < kStripHeight || cursor.x < geometry_.traceLeft())
        return;
    const SampleBuffer& buffer = theSampleBuffer;
    const auto channel = static_cast<unsigned>(row);
    const auto i = static_cast<std::uint64_t>(
        std::clamp<std::int64_t>(geometry_.sampleAtX(cursor.x), 0, buffer.capacity));
    const auto mask = static_cast<std::uint8_t>(1u << channel);
    const auto level =
        static_cast<std::uint8_t>(buffer.sample(static_cast<std::uint32_t>(i)) & mask);
    const SampleSummary& summary = storeSummary();
    const std::uint64_t e = summary.runStart(buffer.samples.get(), 0, i, mask, level);
    const std::uint64_t j = summary.runEnd(buffer.samples.get(), i, buffer.capacity, mask, level);
    ViewState& v = theViewState;
    v.selBegin = static_cast<std::int64_t>(e);
    v.selEnd = static_cast<std::int64_t>(j);
    v.selActive = 1;
    host_.refreshReadouts();
    host_.invalidate();
    host_.repaintNow();
}

void ViewInteraction::startAutoScroll(std::int32_t step, std::uint16_t reload) {
    autoScroll_.step = step;
    autoScroll_.reload = reload;
    if (autoScroll_.running) return;
    autoScroll_.countdown = reload;
    autoScroll_.running = true;
    timer_.start();
}

void ViewInteraction::stopAutoScroll() {
    if (!autoScroll_.running) return;
    autoScroll_.running = false;
    timer_.stop();
}

void ViewInteraction::autoScrollTick() {
    if (!autoScroll_.running) return;
    if (autoScroll_.countdown > 0) {
        --autoScroll_.countdown;
        return;
    }
    autoScroll_.countdown = autoScroll_.reload;
    geometry_.scrollPos += autoScroll_.step;
    host_.applyScrollPos();
    // At the right end it keeps running without effect until the pointer moves.
    if (geometry_.scrollPos == 0) stopAutoScroll();
}
