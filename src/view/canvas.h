// The drawing surface the view's renderers paint on: exactly the operations they need, so the
// drawing rules run against a window, a printer page or a plain pixel array alike.
// Coordinates are pixels, y grows downwards; everything is clipped to the surface.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

// 0x00BBGGRR, the layout of the colour slots in the settings record.
using Rgb = std::uint32_t;

inline constexpr Rgb kWhite = 0xFFFFFF;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// left..right-1, top..bottom-1.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct TextStyle {
    Rgb color = 0;
    // Opaque text is drawn on a box of background; transparent text leaves the pixels around
    // its strokes as they were.
    bool opaque = true;
    Rgb background = kWhite;
};

// Calls plot(x, y) for each pixel of the straight segment from `from` to `to`, the start pixel
// included and the end pixel left out, whichever way the segment runs.
// Whether pixel (x, y) of a surface is on the hatch of Canvas::hatchBlocks.
inline bool onDiagonalCross(std::int32_t x, std::int32_t y) {
    const std::int32_t cx = x & 7;
    const std::int32_t cy = y & 7;
    return cx == cy || cx == 7 - cy;
}

template <typename Plot> void forEachSegmentPixel(Point from, Point to, Plot plot) {
    std::int32_t x = from.x;
    std::int32_t y = from.y;
    const std::int32_t dx = to.x > x ? to.x - x : x - to.x;
    const std::int32_t dy = -(to.y > y ? to.y - y : y - to.y);
    const std::int32_t sx = x < to.x ? 1 : -1;
    const std::int32_t sy = y < to.y ? 1 : -1;
    std::int32_t err = dx + dy;
    while (x != to.x || y != to.y) {
        plot(x, y);
        const std::int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual std::int32_t width() const = 0;
    virtual std::int32_t height() const = 0;

    virtual void fillRect(const Rect& rect, Rgb color) = 0;
    // A block given by its corner and size; a width or height of 1 is a line. Blocks with no
    // area draw nothing.
    virtual void patternBlock(std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height, Rgb color) = 0;
    // patternBlock for each of blocks, given together so that a printer or a PDF gets them as
    // one fill.
    virtual void patternBlocks(std::span<const Rect> blocks, Rgb color) = 0;
    // Blocks in the 8 x 8 diagonal-cross hatch anchored at the surface's origin: color on the
    // pixels onDiagonalCross names, background on the others; a 1-pixel line comes out dotted.
    // Overlapping blocks agree on every pixel, so they too are given together.
    virtual void hatchBlocks(std::span<const Rect> blocks, Rgb color, Rgb background) = 0;
    // XORs the block with color, so doing it twice restores the pixels.
    virtual void invertBlock(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, Rgb color) = 0;
    // Straight 1-pixel segments between consecutive points; the end pixel of each segment is
    // left out, so the next segment starts where the previous one stopped.
    virtual void polyline(std::span<const Point> points, Rgb color) = 0;
    // One line of text at the top left of the cell, clipped to it, characters taken
    // literally (no mnemonics).
    virtual void text(const Rect& cell, std::string_view text, const TextStyle& style) = 0;
    // The width text takes on one line.
    virtual std::int32_t textWidth(std::string_view text) const = 0;

    // The area of this surface as a surface of its own: its origin at the area's top left,
    // its size the area's, everything drawn on it clipped to the area. This surface is not
    // drawn on while the part lives.
    virtual std::unique_ptr<Canvas> part(const Rect& area) = 0;
};
