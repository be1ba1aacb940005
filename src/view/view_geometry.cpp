/*
 * Maps samples to screen columns, chooses zooms and turns scroll input into a new first sample.
 * The scale and the first sample live in the shared settings and view state; ViewGeometry holds
 * what update() derives from them, the capture length and the client width. The zoom functions
 * change only the shared state, so update() has to run after them before the scroll range, step
 * and visible sample count fit again. Scroll input is clamped to a position, which firstSampleAt()
 * turns into a sample with the step from the last update().
 */
#include "view_geometry.h"

#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "view_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
// A page of the scroll bar, whatever the zoom.
constexpr std::int32_t kScrollBarPage = 10;
// Above this many positions the step grows, so the range stays below kMaxScrollPosition.
constexpr std::uint32_t kScrollPositions = 32500;
// Extra positions (144 / zoom, 1 to 128) let the trace scroll slightly past the last sample.
constexpr std::uint32_t kOverscroll = 144;
constexpr std::uint32_t kMaxOverscroll = 128;

// Takes 64 bits so that callers can add a page or a wheel distance first and narrow only after the
// clamp.
std::int32_t clampPosition(std::int64_t pos, std::int32_t range) {
    return static_cast<std::int32_t>(pos > range ? range : (pos < 0 ? 0 : pos));
}

// Columns go back into 32-bit screen coordinates; far-off samples stop at the limit.
std::int32_t toInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
} // namespace

std::uint32_t zoomedIn(std::uint32_t zoom) {
    return std::min(2 * zoom, kZoomMax);
}

// At zoom 1 the halving gives 0, which must not get through: the scale divides by zoom.
std::uint32_t zoomedOut(std::uint32_t zoom) {
    return std::max(zoom / 2, kZoomMin);
}

std::uint32_t fittingZoom(std::int32_t traceWidth, std::int64_t span) {
    if (span <= 0) return kZoomMax;
    // d is 100 times the zoom that fits the span exactly.
    const double exact = static_cast<double>(static_cast<std::uint32_t>(traceWidth)) /
                         static_cast<double>(span) * 12800.0;
    // Checked before the conversion below, so d stays far inside the 64-bit range.
    if (!(exact < 4294967296.0)) return kZoomMax;
    const std::int64_t d = static_cast<std::int64_t>(exact);
    std::int64_t zoom = 1;
    // Doubling past 2 * kZoomMax cannot change the clamped result.
    if (d > 100)
        while (100 * zoom < d && zoom < 2 * kZoomMax) zoom *= 2;
    // Here zoom is the first power of two at or above the fit, so the choice is between it and its
    // half. For 1000 columns and 3000 samples d is 4266: 64 is off by 2134, 32 by 1066, so 32
    // wins. A tie keeps the larger. Below d = 75 the halving yields 0, which the clamp lifts to 1.
    if (std::llabs(100 * zoom - d) > std::llabs(50 * zoom - d)) zoom /= 2;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(zoom, kZoomMin, kZoomMax));
}

std::uint32_t fittingZoomOut(std::int32_t traceWidth, std::int64_t span) {
    if (span <= 0) return 0;
    // For 1000 columns and 300000 samples this is about 0.427. The loop stops at shift 2 (0.25),
    // and since 0.5 is nearer, the result is 1.
    const double exact =
        static_cast<double>(std::max(traceWidth, 1)) * 128.0 / static_cast<double>(span);
    std::uint32_t shift = 0;
    while (shift < kMaxZoomOut && std::ldexp(1.0, -static_cast<int>(shift)) > exact) ++shift;
    // exact now lies between the zooms of shift and shift - 1.
    if (shift > 0 && std::ldexp(1.0, 1 - static_cast<int>(shift)) - exact <=
                         exact - std::ldexp(1.0, -static_cast<int>(shift)))
        --shift;
    return shift;
}

// The nearest zoom may be larger than the exact fit, so the end of the selection can lie beyond
// the right edge: 300000 samples in 1000 columns get zoomOut 1, which shows 256000.
void fitSelection(std::int32_t traceWidth) {
    theViewState.firstSample = theViewState.selBegin;
    const std::int64_t span = theViewState.selEnd - theViewState.selBegin;
    theSettings.zoom = fittingZoom(traceWidth, span);
    theViewState.zoomOut = theSettings.zoom == kZoomMin ? fittingZoomOut(traceWidth, span) : 0;
}

ZoomScale viewScale() {
    return {theSettings.zoom, theViewState.zoomOut};
}

// Rounds towards showing everything, unlike fittingZoomOut(): 1000 columns hold 128000, 256000,
// then 512000 samples, so a length of 300000 gives 2.
std::uint32_t zoomOutToFit(std::int32_t traceWidth, std::uint64_t length) {
    const std::uint64_t columns = static_cast<std::uint64_t>(std::max(traceWidth, 1));
    std::uint32_t shift = 0;
    while (shift < kMaxZoomOut && (columns << (7 + shift)) < length) ++shift;
    return shift;
}

void ViewGeometry::update(std::int32_t width, std::int32_t zeroWidth, std::int32_t zeroHeight) {
    // Zoom is a divisor in the scale and in the overscroll below.
    if (theSettings.zoom == 0) theSettings.zoom = 1;
    const std::uint32_t zoom = theSettings.zoom;
    length = theSampleBuffer.length;

    clientWidth = width;
    // Depends on the lanes, which must be set before the call. A client width of 1000 gives 958
    // columns without lanes and 888 with a label column of 100.
    traceWidth = clientWidth - kTraceMargin - (traceLeft() - kTraceLeft);
    // Below zoom 1 the view goes no further out than the whole capture needs.
    std::uint32_t& zoomOut = theViewState.zoomOut;
    // Must follow traceWidth, which widestZoomOut() reads, and precede visibleSamples, which uses
    // the resulting scale.
    zoomOut = zoom == 1 ? std::min(zoomOut, widestZoomOut()) : 0;
    visibleSamples = viewScale().samplesIn(std::max(traceWidth, 0));

    if (length > visibleSamples) {
        maxFirstSample = length - visibleSamples;
        const std::uint64_t widest = static_cast<std::uint64_t>(maxFirstSample);
        // At least 1 in this branch, so the division is defined. The step is widest / r rounded
        // up: 100000 gives step 4 and 25000 positions. Positions stay at or below 32500 + 128 =
        // 32628.
        const std::uint64_t r = std::min<std::uint64_t>(widest, kScrollPositions);
        scrollStep = static_cast<std::int64_t>(std::max<std::uint64_t>((r + widest - 1) / r, 1));
        const std::uint32_t extra = std::clamp(kOverscroll / zoom, 1u, kMaxOverscroll);
        scrollRange =
            static_cast<std::int32_t>(widest / static_cast<std::uint64_t>(scrollStep) + extra);
        if (scrollRange > kMaxScrollPosition) ReportBox(box::Ok, "Scroll range calculation error!");
        // The extra positions overscroll by `extra` steps; past the base capacity a step is
        // so many samples that the last position would show nothing of the capture, so it
        // goes `extra` samples past the end, as a step of one sample does.
        lastFirstSample = length > kBaseCapacity ? maxFirstSample + extra
                                                 : std::int64_t{scrollRange} * scrollStep;
    } else {
        maxFirstSample = 0;
        scrollRange = 0;
        scrollStep = 1;
        lastFirstSample = 0;
    }

    // With a capture shorter than the trace, a selection may still extend to the right edge.
    selLimit = std::max(length, visibleSamples);

    // A negative firstSample counts as beyond the end.
    if (theViewState.firstSample < 0 || theViewState.firstSample > maxFirstSample)
        theViewState.firstSample = maxFirstSample;
    // Needs no clamp, as firstSample is now at most maxFirstSample. An overscrolled view is
    // therefore pulled back by each update.
    scrollPos = static_cast<std::int32_t>(theViewState.firstSample / scrollStep);

    digitWidth = zeroWidth;
    digitHeight = zeroHeight;
}

std::int64_t ViewGeometry::sampleAtX(std::int32_t x) const {
    return viewScale().samplesIn(x - traceLeft()) + theViewState.firstSample;
}

std::int32_t ViewGeometry::columnOf(std::int64_t s) const {
    // Negative for samples left of the view, whose columns then fall before the trace.
    const std::int64_t offset = s - theViewState.firstSample;
    return toInt32(traceLeft() + viewScale().columnsOf(offset));
}

void ViewGeometry::zoomAtColumn(std::int32_t x, int notches) {
    // Left of the trace the anchor is the first visible sample.
    const std::int64_t offset = std::max(x - traceLeft(), 0);
    const std::int64_t kept = theViewState.firstSample + viewScale().samplesIn(offset);
    for (; notches > 0; --notches) zoomIn();
    for (; notches < 0; ++notches) zoomOut();
    // With the trace at column 30, firstSample 1000 and zoom 128, x = 130 keeps sample 1100. One
    // notch in makes 100 columns hold 50 samples, so firstSample becomes 1050.
    theViewState.firstSample = std::max<std::int64_t>(kept - viewScale().samplesIn(offset), 0);
}

void ViewGeometry::zoomIn() const {
    // zoomOut is used up first, because it applies only while zoom is 1.
    if (theViewState.zoomOut > 0)
        --theViewState.zoomOut;
    else
        theSettings.zoom = zoomedIn(theSettings.zoom);
}

void ViewGeometry::zoomOut() const {
    if (theSettings.zoom > kZoomMin)
        theSettings.zoom = zoomedOut(theSettings.zoom);
    else
        theViewState.zoomOut = std::min(theViewState.zoomOut + 1, widestZoomOut());
}

void ViewGeometry::zoomMin() const {
    theSettings.zoom = kZoomMin;
    theViewState.zoomOut = widestZoomOut();
}

ZoomScale ViewGeometry::fitScale(std::uint64_t samples) const {
    std::uint32_t zoom = kZoomMax;
    // Halves until the whole capture fits, never rounding to a nearer but larger zoom: 3000
    // samples in 1000 columns pass 64 (2000 samples) and stop at 32 (4000).
    while (zoom > kZoomMin &&
           ZoomScale{zoom, 0}.samplesIn(traceWidth) < static_cast<std::int64_t>(samples))
        zoom /= 2;
    return {zoom, zoom == kZoomMin ? zoomOutToFit(traceWidth, samples) : 0};
}

void ViewGeometry::zoomFit() const {
    theViewState.firstSample = 0;
    const ZoomScale fit = fitScale(theSampleBuffer.length);
    theSettings.zoom = fit.zoom;
    theViewState.zoomOut = fit.zoomOut;
}

bool ViewGeometry::atZoomFit() const {
    // Uses the length stored by update(), whereas zoomFit() reads the buffer's current one.
    const ZoomScale fit = fitScale(static_cast<std::uint64_t>(length));
    return theViewState.firstSample == 0 && theSettings.zoom == fit.zoom &&
           theViewState.zoomOut == fit.zoomOut;
}

std::uint32_t ViewGeometry::widestZoomOut() const {
    return zoomOutToFit(traceWidth, theSampleBuffer.length);
}

std::int64_t ViewGeometry::firstSampleAt(std::int32_t position) const {
    // The cap matters for long captures, where the overscroll positions times the step would run
    // far past the end.
    return std::min(scrollStep * position, lastFirstSample);
}

bool ViewGeometry::applyScrollPos(std::int32_t barPos) {
    scrollPos = clampPosition(scrollPos, scrollRange);
    // Snaps firstSample to a multiple of the step, unless the cap applies.
    theViewState.firstSample = firstSampleAt(scrollPos);
    return scrollPos != barPos;
}

bool ViewGeometry::syncScrollFromFirstSample(std::int32_t barPos) {
    // Rounds down to a position without writing firstSample back, so a sample between two
    // positions stays exactly at the left edge.
    scrollPos = clampPosition(theViewState.firstSample / scrollStep, scrollRange);
    return scrollPos != barPos;
}

bool ViewGeometry::wheel(std::int16_t delta, std::int32_t barPos) {
    // One notch of 120 moves 120 positions, which at step 4 is 480 samples.
    scrollPos = clampPosition(std::int64_t{scrollPos} - delta, scrollRange);
    return applyScrollPos(barPos);
}

bool ViewGeometry::scrollKey(ScrollKey key, std::int32_t barPos) {
    // The visible width converted from samples to scroll positions.
    const std::int64_t page = visibleSamples / scrollStep;
    std::int64_t pos = scrollPos;
    switch (key) {
    case ScrollKey::PageUp:
        pos -= page;
        break;
    case ScrollKey::PageDown:
        pos += page;
        break;
    case ScrollKey::Home:
        pos = 0;
        break;
    case ScrollKey::End:
        // Includes the overscroll, so the view ends slightly past the last sample.
        pos = scrollRange;
        break;
    case ScrollKey::Left:
        pos -= 2;
        break;
    case ScrollKey::Right:
        pos += 2;
        break;
    case ScrollKey::Up:
        pos -= 1;
        break;
    case ScrollKey::Down:
        pos += 1;
        break;
    }
    scrollPos = clampPosition(pos, scrollRange);
    return applyScrollPos(barPos);
}

ScrollBarMove ViewGeometry::scrollBar(ScrollRequest request, std::int32_t barPos,
                                      std::int32_t thumbPos) {
    // Starts from the bar's own position, while keys and wheel start from scrollPos.
    std::int64_t pos = barPos;
    switch (request) {
    case ScrollRequest::LineLeft:
        pos = barPos - 1;
        break;
    case ScrollRequest::LineRight:
        pos = barPos + 1;
        break;
    case ScrollRequest::PageLeft:
        pos = barPos - kScrollBarPage;
        break;
    case ScrollRequest::PageRight:
        pos = barPos + kScrollBarPage;
        break;
    case ScrollRequest::Thumb:
        pos = thumbPos;
        break;
    case ScrollRequest::Left:
        pos = 0;
        break;
    case ScrollRequest::Right:
        pos = scrollRange;
        break;
    }
    const std::int32_t position = clampPosition(pos, scrollRange);
    // Compared with the previous scrollPos, not with barPos, so it has to be taken before
    // scrollPos is overwritten.
    const bool moved = position != scrollPos;
    scrollPos = position;
    theViewState.firstSample = firstSampleAt(scrollPos);
    return {position, moved};
}
