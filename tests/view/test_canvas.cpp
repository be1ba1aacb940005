/*
 * Draws in memory for the tests. Blocks and line pixels end in forBlock, which shifts them by the
 * surface's origin, cuts them to its clip and hands each remaining pixel to a small paint
 * function. Text skips that path and is just logged. Polylines are both logged and painted, so a
 * test can compare the exact points or the resulting pixels.
 */
#include "test_canvas.h"

#include <algorithm>

TestCanvas::TestCanvas(std::int32_t width, std::int32_t height, std::shared_ptr<DrawLog> log)
    : width_(width), height_(height),
      pixels_(std::make_shared<std::vector<Rgb>>(
          static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kUnpainted)),
      stride_(width), clip_{0, 0, width, height}, log_(std::move(log)) {}

// Applies the origin but not the clip, so the position must lie within the shared array.
Rgb TestCanvas::pixel(std::int32_t x, std::int32_t y) const {
    return (*pixels_)[static_cast<std::size_t>(origin_.y + y) * static_cast<std::size_t>(stride_) +
                      static_cast<std::size_t>(origin_.x + x)];
}

template <typename Paint>
void TestCanvas::forBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          Paint paint) {
    if (width <= 0 || height <= 0) return;
    // The edges are 64-bit so that x + width + origin cannot overflow. With origin and clip.left
    // at 10, x = -3 and width 5 span columns 7 to 11; columns 10 and 11 remain and reach paint as
    // x = 0 and 1.
    const std::int64_t left = std::max<std::int64_t>(std::int64_t{x} + origin_.x, clip_.left);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{x} + width + origin_.x, clip_.right);
    const std::int64_t top = std::max<std::int64_t>(std::int64_t{y} + origin_.y, clip_.top);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{y} + height + origin_.y, clip_.bottom);
    for (std::int64_t row = top; row < bottom; ++row)
        for (std::int64_t col = left; col < right; ++col)
            paint((*pixels_)[static_cast<std::size_t>(row * stride_ + col)],
                  static_cast<std::int32_t>(col - origin_.x),
                  static_cast<std::int32_t>(row - origin_.y));
}

void TestCanvas::plot(std::int32_t x, std::int32_t y, Rgb color) {
    forBlock(x, y, 1, 1, [color](Rgb& p, std::int32_t, std::int32_t) { p = color; });
}

void TestCanvas::fillRect(const Rect& rect, Rgb color) {
    patternBlock(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, color);
}

void TestCanvas::patternBlock(std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height, Rgb color) {
    forBlock(x, y, width, height, [color](Rgb& p, std::int32_t, std::int32_t) { p = color; });
}

void TestCanvas::patternBlocks(std::span<const Rect> blocks, Rgb color) {
    for (const Rect& r : blocks) fillRect(r, color);
}

void TestCanvas::hatchBlocks(std::span<const Rect> blocks, Rgb color, Rgb background) {
    for (const Rect& r : blocks)
        forBlock(r.left, r.top, r.right - r.left, r.bottom - r.top,
                 [color, background](Rgb& p, std::int32_t x, std::int32_t y) {
                     // x and y count from the surface's corner, not the block's, so the hatch runs
                     // on unbroken across neighbouring blocks.
                     p = onDiagonalCross(x, y) ? color : background;
                 });
}

void TestCanvas::invertBlock(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, Rgb color) {
    // XOR undoes itself: the same call again restores the pixels.
    forBlock(x, y, width, height, [color](Rgb& p, std::int32_t, std::int32_t) { p ^= color; });
}

void TestCanvas::polyline(std::span<const Point> points, Rgb color) {
    // Logged before clipping; a single point is logged but paints nothing.
    log_->polylines.emplace_back(points.begin(), points.end());
    for (std::size_t i = 1; i < points.size(); ++i)
        forEachSegmentPixel(points[i - 1], points[i],
                            [this, color](std::int32_t x, std::int32_t y) { plot(x, y, color); });
}

void TestCanvas::text(const Rect& cell, std::string_view text, const TextStyle& style) {
    log_->texts.push_back({cell, std::string(text), style});
}

std::unique_ptr<Canvas> TestCanvas::part(const Rect& area) {
    // The copy keeps the stride of the whole array, which the part still needs to find its rows.
    auto part = std::make_unique<TestCanvas>(*this);
    part->width_ = area.right - area.left;
    part->height_ = area.bottom - area.top;
    part->origin_ = {origin_.x + area.left, origin_.y + area.top};
    // Uses the origin and size set just above. Intersecting with the creator's clip keeps nested
    // parts inside it; an area wholly outside leaves nothing to paint.
    part->clip_ = {std::max(clip_.left, part->origin_.x), std::max(clip_.top, part->origin_.y),
                   std::min(clip_.right, part->origin_.x + part->width_),
                   std::min(clip_.bottom, part->origin_.y + part->height_)};
    return part;
}
