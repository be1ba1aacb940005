// The screen picture of the capture: background, selection band, grid, the trace of the
// sample values, time scale and division labels, remarks and the cursor line, drawn on the
// window's canvas, an off-screen image the view shows in one transfer.
#pragma once

#include "annotation_rows.h"
#include "canvas.h"
#include "cursor_line.h"
#include "lane_layout.h"
#include "settings_record.h"
#include "view_geometry.h"

#include <array>
#include <cstdint>

// What one repaint needs besides the samples and remarks of theSampleBuffer.
struct PaintParams {
    std::int32_t width = 0;  // client width at the last geometry update
    std::int32_t height = 0; // client height now
    std::uint32_t zoom = kZoomOneToOne;
    std::uint32_t zoomOut = 0; // below zoom 1: each column holds 128 << zoomOut samples
    std::int64_t firstSample = 0;
    std::int64_t selBegin = -1;
    std::int64_t selEnd = -1;
    bool selActive = false;
    std::uint32_t channelCount = 8;
    bool gridShow = true;
    std::uint32_t gridPoints = 0; // samples per grid step, 0: every 32 columns
    bool timeScale = false;
    bool remarksEnabled = false;
    std::int32_t digitWidth = 0;  // spaces the time labels
    std::int32_t digitHeight = 0; // centres the lane labels
    LaneLayout lanes;             // shown: the channels in lanes, not the sample value
    const ShownAnnotations* annotations = nullptr; // the rows beneath the lanes
    std::array<Rgb, kUsedColorSlots> colors{};
    std::int64_t markerA = -1; // -1: not placed
    std::int64_t markerB = -1;
    bool cursorShown = false;
    std::int32_t cursorX = 0;

    ZoomScale scale() const { return {zoom, zoomOut}; }
};

// The parameters of the view as it stands: theSettings, theViewState, the geometry and the
// cursor line.
PaintParams viewPaintParams(const ViewGeometry& geometry, std::int32_t clientHeight,
                            const CursorLine& cursor);

// Returns the client rows the picture takes, from the top: below them a repaint draws the
// background only (and the cursor line), so a repaint of new samples with the same params
// can leave them as they are.
std::int32_t drawTrace(Canvas& window, const PaintParams& params);

// The layers the trace and the lanes share, drawn on the picture below the top strip.
struct TraceArea {
    std::int32_t left = kTraceLeft; // first column of the trace
    std::int32_t width = 0;         // the client width
    std::int64_t n = 0;             // samples the band and the remarks scan
    std::uint32_t g = 32;           // grid step in columns
    std::int32_t height = 0;        // of the band, the vertical grid lines and the markers
};
TraceArea traceArea(const PaintParams& params, std::int32_t left, std::int32_t height);
void drawSelection(Canvas& picture, const PaintParams& params, const TraceArea& area);
// The axis and the vertical grid lines.
void drawVerticalGrid(Canvas& picture, const PaintParams& params, const TraceArea& area);
// Time labels in a cell row from top, with their ticks from two rows above it.
void drawTimeLabels(Canvas& picture, const PaintParams& params, const TraceArea& area,
                    std::int32_t top);
// Remark texts in the row from rowTop, markers over the area's height.
void drawRemarks(Canvas& picture, const PaintParams& params, const TraceArea& area,
                 std::int32_t rowTop, bool transparent);

// The markers' labelled lines over the area's height.
void drawMarkers(Canvas& picture, const PaintParams& params, const TraceArea& area);
inline constexpr Rgb kMarkerAColor = 0x0000C8;
inline constexpr Rgb kMarkerBColor = 0xC86400;

// Fixed text colours.
inline constexpr Rgb kScaleTextColor = 0xC8B4B4;
inline constexpr Rgb kRemarkTextColor = 0x78C878;
// Remark markers stand out from the grid lines they may cover.
constexpr Rgb markerColor(Rgb gridColor) {
    return gridColor ^ 0x1F1F1F;
}
