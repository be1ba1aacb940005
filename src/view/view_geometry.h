// Where samples land on screen and how far the view scrolls: the sample/column mapping, the
// zoom steps and the scroll model that keeps scroll-bar positions at or below 32761 for any
// capture the store holds. Sample positions are 64-bit.
//
// Reads and writes theViewState.firstSample, theViewState.zoomOut and theSettings.zoom; reads
// theSampleBuffer.length.
// The widget owns the real scroll bar: every scroll step takes the bar's current position and
// tells the widget whether the picture moved.
#pragma once

#include "lane_layout.h"

#include <cstdint>

// Client layout, in pixels.
inline constexpr std::int32_t kTraceLeft = 30;   // first column of the trace; 0..29 label column
inline constexpr std::int32_t kTraceMargin = 42; // clientWidth - traceWidth
inline constexpr std::int32_t kStripHeight = 8;  // background strip at top and bottom
inline constexpr std::int32_t kRowHeight = 32;   // one grid row

// Zoom is screen columns per 128 samples.
inline constexpr std::uint32_t kZoomMin = 1;
inline constexpr std::uint32_t kZoomOneToOne = 128;
inline constexpr std::uint32_t kZoomFull = 256; // the "100%" command: two columns per sample
inline constexpr std::uint32_t kZoomMax = 1024;

// The horizontal scale: zoom columns per 128 samples, and below zoom 1 (zoom 1, zoomOut > 0)
// one column per 128 << zoomOut samples. Column arithmetic is 64-bit: a long capture at a large
// zoom spans more than 2^31 columns.
struct ZoomScale {
    std::uint32_t zoom = kZoomOneToOne;
    std::uint32_t zoomOut = 0;

    // The samples of the first `columns` columns, and the columns of `samples` samples,
    // both truncated toward zero.
    std::int64_t samplesIn(std::int64_t columns) const {
        return columns * (std::int64_t{128} << zoomOut) / zoom;
    }
    std::int64_t columnsOf(std::int64_t samples) const {
        return samples * zoom / (std::int64_t{128} << zoomOut);
    }
};
// Enough for the whole of the largest store in one column.
inline constexpr std::uint32_t kMaxZoomOut = 25;
// theSettings.zoom and theViewState.zoomOut.
ZoomScale viewScale();
// The smallest zoomOut at which traceWidth columns hold length samples.
std::uint32_t zoomOutToFit(std::int32_t traceWidth, std::uint64_t length);

// The highest position a scroll bar carries without loss.
inline constexpr std::int32_t kMaxScrollPosition = 32761;

std::uint32_t zoomedIn(std::uint32_t zoom);
std::uint32_t zoomedOut(std::uint32_t zoom);
// The power of two in 1..1024 nearest to the zoom that fits span samples into traceWidth
// columns; a span of 0 or less gives the largest zoom.
std::uint32_t fittingZoom(std::int32_t traceWidth, std::int64_t span);

// Below zoom 1 the same: the zoomOut whose zoom (2^-zoomOut) is nearest to the one that fits,
// the larger on a tie; 0 when that is zoom 1 or more.
std::uint32_t fittingZoomOut(std::int32_t traceWidth, std::int64_t span);

// "View Selection": puts the selection's first sample at the left edge and picks the zoom that
// fits the selection into traceWidth columns, below zoom 1 too. The caller then updates the
// geometry.
void fitSelection(std::int32_t traceWidth);

// Grid row of a client y, negative above the grid.
constexpr std::int32_t rowAtY(std::int32_t y) {
    return (y - kStripHeight) / kRowHeight;
}

// Scroll-bar requests, as the bar's arrows, page areas, thumb and ends issue them.
enum class ScrollRequest { LineLeft, LineRight, PageLeft, PageRight, Thumb, Left, Right };

enum class ScrollKey { PageUp, PageDown, Home, End, Left, Right, Up, Down };

struct ScrollBarMove {
    std::int32_t position; // the bar is set here
    bool moved;            // the picture changed and must be redrawn
};

struct ViewGeometry {
    std::int32_t clientWidth = 0;
    std::int32_t traceWidth = 128;
    std::int64_t visibleSamples = 128; // samples across the trace
    std::int64_t maxFirstSample = 0;   // the largest firstSample that still fills the trace
    std::int64_t scrollStep = 1;       // samples per scroll position
    std::int32_t scrollRange = 0;      // highest scroll position, 0: no scrolling
    std::int64_t lastFirstSample = 0;  // the firstSample of the highest position
    std::int32_t scrollPos = 0;
    std::int64_t selLimit = 0; // upper bound of a mouse selection and of Select All
    std::int32_t digitWidth = 0;
    std::int32_t digitHeight = 0;
    std::int64_t length = 0; // the capture's length at the last update
    // The logic lanes when they are shown; the label column then widens to their labels.
    LaneLayout lanes;

    std::int32_t traceLeft() const { return lanes.shown ? lanes.labelWidth : kTraceLeft; }

    // Recomputes every member but the lanes from the client width, the capture length, the
    // zoom and the label column, and pulls firstSample back to maxFirstSample. The digit size is
    // that of the "0" in the view's system font.
    void update(std::int32_t width, std::int32_t zeroWidth, std::int32_t zeroHeight);

    bool scrollBarShown() const { return scrollRange > 0; }
    // The first sample shown at a scroll position.
    std::int64_t firstSampleAt(std::int32_t position) const;

    // The sample under client column x; meant for x >= kTraceLeft.
    std::int64_t sampleAtX(std::int32_t x) const;
    // The client column of sample s, held at the limits of a 32-bit coordinate.
    std::int32_t columnOf(std::int64_t s) const;

    // Each of these takes the scroll bar's current position and returns true when the view
    // moved: the widget then redraws, shows the new first sample and sets the bar to
    // scrollPos.
    // Puts a scrollPos changed by the caller into effect.
    bool applyScrollPos(std::int32_t barPos);
    // Puts a firstSample set by the caller into effect; firstSample itself is kept.
    bool syncScrollFromFirstSample(std::int32_t barPos);
    // Wheel distance as the pointer device reports it, 120 per notch, positive away from
    // the user (towards the start of the capture).
    bool wheel(std::int16_t delta, std::int32_t barPos);
    bool scrollKey(ScrollKey key, std::int32_t barPos);
    // Ctrl+wheel: doubles the zoom per notch away from the user, halves it per notch towards
    // them, within the widest view and 1024, and moves firstSample so that the sample under
    // column x stays there. The caller then updates the geometry, which may pull firstSample
    // back.
    void zoomAtColumn(std::int32_t x, int notches);

    // The zoom steps of the view: in doubles the zoom up to 1024, out halves it down to 1 and
    // goes on below it while the capture is wider than the trace.
    void zoomIn() const;
    void zoomOut() const;
    // Zoom Min: the widest view, zoom 1 or the zoom below it at which the whole capture fits.
    void zoomMin() const;
    // Zoom Fit: the whole capture from its first sample at the largest zoom that shows it.
    void zoomFit() const;
    // Whether the view shows what Zoom Fit shows of the capture as it was at the last update.
    bool atZoomFit() const;
    // The zoomOut at which the whole capture fits the trace; 0 when it fits at zoom 1.
    std::uint32_t widestZoomOut() const;

    // A request from the scroll bar itself. The first sample always follows; the widget shows
    // it even when nothing moved.
    ScrollBarMove scrollBar(ScrollRequest request, std::int32_t barPos, std::int32_t thumbPos);

private:
    // The largest zoom that shows a capture of `samples` whole.
    ZoomScale fitScale(std::uint64_t samples) const;
};
