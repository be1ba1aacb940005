// Canvas over a plain pixel array that also logs its polylines and texts, so the drawing rules
// are checked without a window system. Parts share the pixels and the log of their creator and
// log in their own coordinates.
#pragma once

#include "canvas.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr Rgb kUnpainted = 0x5A5A5A;

struct TextCall {
    Rect cell;
    std::string text;
    TextStyle style;
};

struct DrawLog {
    std::vector<std::vector<Point>> polylines;
    std::vector<TextCall> texts;
};

class TestCanvas : public Canvas {
public:
    TestCanvas(std::int32_t width, std::int32_t height,
               std::shared_ptr<DrawLog> log = std::make_shared<DrawLog>());

    Rgb pixel(std::int32_t x, std::int32_t y) const;
    const std::vector<Rgb>& pixels() const { return *pixels_; }
    const DrawLog& log() const { return *log_; }

    std::int32_t width() const override { return width_; }
    std::int32_t height() const override { return height_; }
    void fillRect(const Rect& rect, Rgb color) override;
    void patternBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      Rgb color) override;
    void patternBlocks(std::span<const Rect> blocks, Rgb color) override;
    void hatchBlocks(std::span<const Rect> blocks, Rgb color, Rgb background) override;
    void invertBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     Rgb color) override;
    void polyline(std::span<const Point> points, Rgb color) override;
    void text(const Rect& cell, std::string_view text, const TextStyle& style) override;
    // Every character is kCharWidth wide.
    std::int32_t textWidth(std::string_view text) const override {
        return static_cast<std::int32_t>(text.size()) * kCharWidth;
    }
    static constexpr std::int32_t kCharWidth = 6;
    std::unique_ptr<Canvas> part(const Rect& area) override;

private:
    // paint(pixel, x, y) for each pixel of the block on the surface.
    template <typename Paint>
    void forBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  Paint paint);
    void plot(std::int32_t x, std::int32_t y, Rgb color);

    std::int32_t width_;
    std::int32_t height_;
    std::shared_ptr<std::vector<Rgb>> pixels_;
    std::int32_t stride_;
    Point origin_; // of this surface in the pixels
    Rect clip_;    // what of the pixels this surface may paint
    std::shared_ptr<DrawLog> log_;
};
