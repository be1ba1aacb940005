// The printed capture: every enabled channel as a two-level bit trace in its own lane, the
// channel's number and name on the left, an optional dotted grid, the whole capture spread over
// rows and pages. Print, Print Preview and scope-cli print all draw their pages here.
#pragma once

#include "annotation_rows.h"
#include "canvas.h"

#include <cstdint>

// Height of one channel's lane on paper.
inline constexpr std::int32_t kPrintLane = 90;
// The traces start here; the labels take the columns to the left.
inline constexpr std::int32_t kPrintTraceLeft = 500;

// The resolution pages are laid out for: the lanes are sized in device pixels, so every way of
// printing uses the same one.
inline constexpr int kPrintDpi = 600;

inline constexpr Rgb kPrintGridColor = 0x808080;
inline constexpr Rgb kPrintHighlightedColor = 0x00FF00;
inline constexpr Rgb kPrintEnabledColor = 0x000000;
inline constexpr Rgb kPrintDisabledColor = 0xB4B4B4;

// The annotation rows printed beneath the lanes of every row, a lane high each, or none: the
// window's view sets them after a decode, scope-cli print from its own.
extern const ShownAnnotations* thePrintedAnnotations;

// The arithmetic of one print job, all lengths in device pixels.
struct PrintLayout {
    std::int32_t pixelsPerSample = 1; // b
    std::int32_t width = 0;           // W, the printable width
    std::int32_t height = 0;          // H, the printable height
    std::int32_t rows = 0;            // R, rows per page
    std::int32_t samplesPerRow = 0;   // S, 0 or below on a page too narrow for a trace
    std::int64_t samplesPerPage = 1;  // P
    std::uint32_t pages = 1;
};

// The layout on a printable area of width x height pixels at the given zoom, channel count and
// capture length. The last page holds what is left after the full ones.
PrintLayout printLayout(std::int32_t width, std::int32_t height, std::uint32_t zoom,
                        std::uint32_t channelCount, std::uint32_t length,
                        std::uint32_t annotationRows = 0);

// The layout of the capture as it stands (theSettings, theSampleBuffer) on the given area.
PrintLayout capturePrintLayout(std::int32_t width, std::int32_t height);

// Draws page pageNumber (from 1) of the capture on page, whose size is the printable area. The
// traces end with the capture's last sample; rows past it stay empty.
void drawPrintPage(Canvas& page, std::uint32_t pageNumber);
