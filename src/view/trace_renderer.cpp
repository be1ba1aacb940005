#include "trace_renderer.h"

#include "lane_renderer.h"
#include "measure_text.h"
#include "sample_buffer.h"
#include "sample_summary.h"
#include "view_state.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Sample reads may run this far past the usable positions (the slack covers it).
constexpr std::int64_t kDrawnPastCapacity = 2;
constexpr std::int32_t kMinTraceColumns = 5;
// n is counted over W - 46 columns, the grid and time scale end 16 before W.
constexpr std::int32_t kRightMargin = 16;
constexpr std::int32_t kScanMargin = 46;
constexpr std::int32_t kLabelCellHeight = 14;
constexpr std::int32_t kRemarkCellHeight = 16;
constexpr std::int32_t kTickHeight = 5;
constexpr std::int32_t kTraceRows = 256;

// Sum of the trace heights (255 - value) of count samples from s. Positions outside the
// storage read as the empty mid-scale value.
std::uint32_t heightSum(const SampleBuffer& buffer, std::int64_t s, std::uint32_t count) {
    const std::uint32_t area = buffer.areaSize();
    const std::uint8_t* samples = buffer.samples.get();
    std::uint32_t values = 0;
    if (s >= 0 && static_cast<std::uint64_t>(s) + count <= area) {
        const std::uint8_t* p = samples + s;
        for (std::uint32_t j = 0; j < count; ++j) values += p[j];
    } else {
        for (std::uint32_t j = 0; j < count; ++j) {
            const std::int64_t at = s + j;
            values += at >= 0 && at < area ? samples[at] : kEmptySample;
        }
    }
    return 255 * count - values;
}

std::int32_t traceY(const SampleBuffer& buffer, std::int64_t s) {
    return static_cast<std::int32_t>(heightSum(buffer, s, 1));
}

struct Layout : TraceArea {
    std::int32_t gridH; // height of the grid rows
};

void drawGrid(Canvas& bitmap, const PaintParams& p, const Layout& l) {
    if (!p.gridShow) return;
    drawVerticalGrid(bitmap, p, l);
    for (std::uint32_t i = 0; i <= p.channelCount; ++i)
        bitmap.patternBlock(kTraceLeft - 1, kRowHeight * static_cast<std::int32_t>(i), l.width - 47,
                            1, p.colors[ColorGrid]);
}

// From 128 up every sample has zoom / 128 columns and the trace joins sample to sample.
void traceSamples(std::vector<Point>& points, const PaintParams& p, const Layout& l) {
    if (l.n == 0) return;
    const SampleBuffer& buffer = theSampleBuffer;
    const std::int32_t step = static_cast<std::int32_t>(p.zoom / 128);
    points.push_back({kTraceLeft, traceY(buffer, p.firstSample)});
    for (std::uint32_t i = 0;; ++i) {
        const std::int64_t s = p.firstSample + i;
        points.push_back(
            {kTraceLeft + step * static_cast<std::int32_t>(i + 1), traceY(buffer, s + 1)});
        if (static_cast<std::uint32_t>(s) > buffer.length || i + 1 >= l.n) break;
    }
}

// Below 128 several samples share a column, which shows the mean height of the 128 / zoom + 1
// samples from its first one.
void traceColumns(std::vector<Point>& points, const PaintParams& p, const Layout& l) {
    const SampleBuffer& buffer = theSampleBuffer;
    const std::uint32_t m = 128 / p.zoom;
    points.push_back({kTraceLeft, traceY(buffer, p.firstSample)});
    for (std::int32_t c = 0; c < l.width - kScanMargin; ++c) {
        const std::int64_t s = p.firstSample + 128u * static_cast<std::uint32_t>(c) / p.zoom;
        if (s > std::int64_t{buffer.capacity} + kDrawnPastCapacity) break;
        const std::uint32_t mean = heightSum(buffer, s, m + 1) / (m + 1);
        points.push_back({kTraceLeft + c, static_cast<std::int32_t>(mean)});
        if (static_cast<std::uint32_t>(s) > buffer.length) break;
    }
}

// Below zoom 1 each column is a bar from the least to the largest of its samples and the first
// of the next column, read through the summary, so no pulse vanishes and a repaint reads the
// same number of blocks whatever the zoom.
void traceSpans(Canvas& bitmap, const PaintParams& p, const Layout& l) {
    const ZoomScale scale = p.scale();
    const std::int64_t length = theSampleBuffer.length;
    std::vector<Rect> bars;
    bars.reserve(static_cast<std::size_t>(std::max(l.width - kScanMargin, 0)));
    for (std::int32_t c = 0; c < l.width - kScanMargin; ++c) {
        const std::int64_t s = p.firstSample + scale.samplesIn(c);
        if (s >= length) break;
        const std::int64_t next = p.firstSample + scale.samplesIn(c + 1);
        const SampleSpan span = storeSpan(s, std::min(next + 1, length));
        bars.push_back({kTraceLeft + c, 255 - span.max, kTraceLeft + c + 1, 256 - span.min});
    }
    bitmap.patternBlocks(bars, p.colors[ColorWave]);
}

void drawWave(Canvas& bitmap, const PaintParams& p, const Layout& l) {
    if (p.zoomOut > 0) return traceSpans(bitmap, p, l);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(std::max(l.width, 0)) + 2);
    if (p.zoom >= kZoomOneToOne)
        traceSamples(points, p, l);
    else
        traceColumns(points, p, l);
    if (points.size() > 1) bitmap.polyline(points, p.colors[ColorWave]);
}

// Returns the bottom of the last text cell.
std::int32_t drawScale(Canvas& bitmap, const PaintParams& p, const Layout& l) {
    const TextStyle style{kScaleTextColor, false, kWhite};
    drawTimeLabels(bitmap, p, l, l.gridH + 2);

    // Division labels against the horizontal grid lines: +count/2 at the top, down in ones.
    Rect cell{4, 0, kTraceLeft - 1, 27};
    for (std::uint32_t i = 0; i <= p.channelCount; ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "%2d",
                      static_cast<int>(p.channelCount / 2) - static_cast<int>(i));
        bitmap.text(cell, label, style);
        cell.top += kRowHeight;
        cell.bottom += kRowHeight;
    }
    return cell.bottom;
}

} // namespace

void drawRemarks(Canvas& bitmap, const PaintParams& p, const TraceArea& l, std::int32_t rowTop,
                 bool transparent) {
    const SampleBuffer& buffer = theSampleBuffer;
    if (!buffer.remarks) return;
    const Rgb marker = markerColor(p.colors[ColorGrid]);
    const TextStyle style{kRemarkTextColor, !transparent, kWhite};
    Rect cell{0, rowTop, l.width, rowTop + kRemarkCellHeight};
    // A drawn remark covers its own tail: the texts that start inside it are not drawn again.
    std::int64_t skip = 0;
    // Positions before 0 and past the capacity hold no remark.
    const std::int64_t end =
        std::min<std::int64_t>(p.firstSample + l.n, std::int64_t{buffer.capacity} + 1);
    for (std::int64_t at = std::max<std::int64_t>(p.firstSample, 0);; ++at) {
        at = static_cast<std::int64_t>(
            buffer.nextRemarkByte(static_cast<std::uint64_t>(at), static_cast<std::uint64_t>(end)));
        if (at >= end) break;
        const std::string t = buffer.remarkText(static_cast<std::uint32_t>(at));
        const std::int32_t x =
            l.left + static_cast<std::int32_t>(p.scale().columnsOf(at - p.firstSample));
        if (t[0] == '|') {
            bitmap.patternBlock(x, 0, 1, l.height + 1, marker);
        } else if (at >= skip) {
            const auto len = static_cast<std::int32_t>(t.size());
            cell.left = x;
            cell.right = x + len * (p.digitWidth + 2);
            bitmap.text(cell, t, style);
            skip = at + len;
        }
    }
}

TraceArea traceArea(const PaintParams& p, std::int32_t left, std::int32_t height) {
    TraceArea a;
    a.left = left;
    a.width = p.width;
    // The scan ends 16 columns before the right edge, as the grid does.
    const ZoomScale scale = p.scale();
    a.n = scale.samplesIn(std::max(p.width - left - kRightMargin, 0));
    a.g =
        p.gridPoints == 0
            ? 32u
            : static_cast<std::uint32_t>(std::max<std::int64_t>(scale.columnsOf(p.gridPoints), 4));
    a.height = height;
    return a;
}

void drawSelection(Canvas& bitmap, const PaintParams& p, const TraceArea& l) {
    if (!p.selActive) return;
    const std::int64_t e = p.firstSample + l.n;
    if (!(p.selEnd > p.firstSample && p.selBegin < e)) return;
    const std::int64_t b = p.selBegin < p.firstSample ? 0 : p.selBegin - p.firstSample;
    const std::int64_t r = std::min(p.selEnd, e);
    const std::int64_t x = p.scale().columnsOf(b);
    const std::int64_t w = p.scale().columnsOf(r - p.firstSample - b);
    bitmap.patternBlock(l.left + static_cast<std::int32_t>(x), 0, static_cast<std::int32_t>(w),
                        l.height, p.colors[ColorSelection]);
}

void drawVerticalGrid(Canvas& bitmap, const PaintParams& p, const TraceArea& l) {
    const Rgb grid = p.colors[ColorGrid];
    bitmap.patternBlock(l.left, 0, 1, l.height, grid);
    // Vertical lines sit on whole multiples of g in the absolute column scale, so they move
    // with the trace when it scrolls.
    const std::int64_t k = p.scale().columnsOf(p.firstSample) % l.g;
    for (std::int64_t x = l.left + l.g - k; x < l.width - kRightMargin; x += l.g)
        bitmap.patternBlock(static_cast<std::int32_t>(x), 0, 1, l.height, grid);
}

void drawTimeLabels(Canvas& bitmap, const PaintParams& p, const TraceArea& l, std::int32_t top) {
    const TextStyle style{kScaleTextColor, false, kWhite};
    Rect cell{0, top, l.width, top + kLabelCellHeight};
    const std::uint64_t first =
        static_cast<std::uint64_t>(std::max<std::int64_t>(p.firstSample, 0));
    // The digits a label needs past the eight of its cell: one per place past timeText's, which
    // the labels of a long capture take where those would repeat.
    auto extraDigits = [&](std::int64_t step) {
        const auto d = static_cast<std::uint64_t>(step);
        return static_cast<std::int32_t>(
            std::max(axisDecimals(first, d),
                     axisDecimals(first + static_cast<std::uint64_t>(l.n), d)) -
            kTimeTextPlaces);
    };
    // Labels sit on grid lines at least a digit more than their cell apart.
    std::int32_t spacing = static_cast<std::int32_t>(l.g);
    while (spacing < (9 + extraDigits(p.scale().samplesIn(spacing))) * p.digitWidth)
        spacing += static_cast<std::int32_t>(l.g);
    const std::int64_t d = p.scale().samplesIn(spacing);
    const std::int32_t extra = extraDigits(d);

    const std::int32_t limit =
        (l.width - kRightMargin) - (11 + extra) * p.digitWidth - (l.left - kTraceLeft);
    if (limit <= 0) return;
    std::int32_t x = l.left;
    std::uint64_t s = first;
    do {
        cell.left = x;
        cell.right = x + (8 + extra) * p.digitWidth;
        bitmap.text(cell, axisTimeText(s, static_cast<std::uint64_t>(d)), style);
        s += d;
        if (p.gridShow) bitmap.patternBlock(x, top - 2, 1, kTickHeight, p.colors[ColorGrid]);
        x += spacing;
    } while (x - l.left < limit);
}

void drawMarkers(Canvas& picture, const PaintParams& p, const TraceArea& area) {
    const struct {
        std::int64_t sample;
        const char* label;
        Rgb color;
    } markers[] = {{p.markerA, "A", kMarkerAColor}, {p.markerB, "B", kMarkerBColor}};
    for (const auto& m : markers) {
        if (m.sample < p.firstSample || m.sample - p.firstSample >= area.n) continue;
        const std::int32_t x =
            area.left + static_cast<std::int32_t>(p.scale().columnsOf(m.sample - p.firstSample));
        picture.patternBlock(x, 0, 1, area.height, m.color);
        picture.text({x + 2, 0, x + 2 + 2 * std::max(p.digitWidth, 6), kLabelCellHeight}, m.label,
                     TextStyle{kWhite, true, m.color});
    }
}

PaintParams viewPaintParams(const ViewGeometry& geometry, std::int32_t clientHeight,
                            const CursorLine& cursor) {
    PaintParams p;
    p.width = geometry.clientWidth;
    p.height = clientHeight;
    p.zoom = theSettings.zoom;
    p.zoomOut = theViewState.zoomOut;
    p.firstSample = theViewState.firstSample;
    p.selBegin = theViewState.selBegin;
    p.selEnd = theViewState.selEnd;
    p.selActive = theViewState.selActive != 0;
    p.channelCount = theSettings.channelCount;
    p.gridShow = theSettings.gridShow != 0;
    p.gridPoints = theSettings.gridPoints;
    p.timeScale = theSettings.timeScale != 0;
    p.remarksEnabled = theSettings.remarksEnabled != 0;
    p.digitWidth = geometry.digitWidth;
    p.digitHeight = geometry.digitHeight;
    p.lanes = geometry.lanes;
    std::copy_n(theSettings.colors, kUsedColorSlots, p.colors.begin());
    p.markerA = theViewState.markerA;
    p.markerB = theViewState.markerB;
    p.cursorShown = cursor.shown();
    p.cursorX = cursor.x();
    return p;
}

std::int32_t drawTrace(Canvas& window, const PaintParams& p) {
    if (p.zoom == 0) return 0;
    const std::int32_t W = p.width;
    const std::int32_t H = p.height;
    if (p.lanes.shown) return drawLanes(window, p);
    const std::int32_t B = H - 2 * kStripHeight;
    const Rgb background = p.colors[ColorWaveBackground];

    window.fillRect({0, 0, W, kStripHeight}, background);
    window.fillRect({0, H - kStripHeight, W, H}, background);
    if (W <= 0 || B <= 0) return H;

    // The picture between the strips, in coordinates shifted up by the top strip. The window
    // is itself an off-screen image that reaches the screen in one transfer, so the picture
    // is drawn into it directly instead of into a bitmap of its own that would be copied.
    Layout l;
    l.gridH = static_cast<std::int32_t>(
        std::min<std::int64_t>(B, std::int64_t{kRowHeight} * p.channelCount));
    static_cast<TraceArea&>(l) = traceArea(p, kTraceLeft, l.gridH);

    const std::unique_ptr<Canvas> bitmap = window.part({0, kStripHeight, W, kStripHeight + B});
    bitmap->fillRect({0, 0, W, H}, background);
    drawSelection(*bitmap, p, l);
    drawGrid(*bitmap, p, l);
    // Grid, ticks and markers reach gridH + 5, the trace 255 - 0.
    std::int32_t bottom = std::max(l.gridH + kTickHeight, kTraceRows);
    if (W - kScanMargin >= kMinTraceColumns) {
        drawWave(*bitmap, p, l);
        std::int32_t textBottom = l.gridH + 2;
        if (p.timeScale) textBottom = drawScale(*bitmap, p, l);
        bottom = std::max(bottom, textBottom);
        if (p.remarksEnabled) {
            drawRemarks(*bitmap, p, l, textBottom + 1, p.timeScale);
            bottom = std::max(bottom, textBottom + 1 + kRemarkCellHeight);
        }
        drawMarkers(*bitmap, p, l);
        if (p.cursorShown)
            bitmap->invertBlock(p.cursorX, 0, 1, H, cursorInversion(p.colors[ColorCursor]));
    }
    return std::min(H, kStripHeight + bottom);
}
