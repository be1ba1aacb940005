// The screen picture of the capture: background, selection band, grid, the trace of the
// sample values, time scale and division labels, remarks and the cursor line, drawn on the
// window's canvas, an off-screen image the view shows in one transfer.
#pragma once

#include "canvas.h"
#include "cursor_line.h"
#include "settings_record.h"
#include "view_geometry.h"

#include <array>
#include <cstdint>

// What one repaint needs besides the samples and remarks of theSampleBuffer.
struct PaintParams {
    std::int32_t width = 0;  // client width at the last geometry update
    std::int32_t height = 0; // client height now
    std::uint32_t zoom = kZoomOneToOne;
    std::int32_t firstSample = 0;
    std::int32_t selBegin = -1;
    std::int32_t selEnd = -1;
    bool selActive = false;
    std::uint32_t channelCount = 8;
    bool gridShow = true;
    std::uint32_t gridPoints = 0; // samples per grid step, 0: every 32 columns
    bool timeScale = false;
    bool remarksEnabled = false;
    std::int32_t digitWidth = 0; // spaces the time labels
    std::array<Rgb, kUsedColorSlots> colors{};
    bool cursorShown = false;
    std::int32_t cursorX = 0;
};

// The parameters of the view as it stands: theSettings, theViewState, the geometry and the
// cursor line.
PaintParams viewPaintParams(const ViewGeometry& geometry, std::int32_t clientHeight,
                            const CursorLine& cursor);

// Returns the client rows the picture takes, from the top: below them a repaint draws the
// background only (and the cursor line), so a repaint of new samples with the same params
// can leave them as they are.
std::int32_t drawTrace(Canvas& window, const PaintParams& params);

// Fixed text colours.
inline constexpr Rgb kScaleTextColor = 0xC8B4B4;
inline constexpr Rgb kRemarkTextColor = 0x78C878;
// Remark markers stand out from the grid lines they may cover.
constexpr Rgb markerColor(Rgb gridColor) {
    return gridColor ^ 0x1F1F1F;
}
