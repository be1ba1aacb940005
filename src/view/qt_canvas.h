// Canvas on a QPainter: aliased 1-pixel drawing, segments that keep their start pixel and leave
// out their end pixel, and XOR for inversion so a second inversion restores the pixels. On an
// image it is exact to the pixel; on a printer or a PDF every block stays a vector rectangle
// (antialiased for the print preview).
#pragma once

#include "canvas.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>

class QtCanvas : public Canvas {
public:
    // Paints on device (an image, a printer, a PDF writer), which must outlive the canvas;
    // texts use font. The surface is the device's width and height.
    QtCanvas(QPaintDevice& device, const QFont& font);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    std::int32_t width() const override { return size_.width(); }
    std::int32_t height() const override { return size_.height(); }

    void fillRect(const Rect& rect, Rgb color) override;
    void patternBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      Rgb color) override;
    void patternBlocks(std::span<const Rect> blocks, Rgb color) override;
    void hatchBlocks(std::span<const Rect> blocks, Rgb color, Rgb background) override;
    void invertBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     Rgb color) override;
    void polyline(std::span<const Point> points, Rgb color) override;
    void text(const Rect& cell, std::string_view text, const TextStyle& style) override;
    std::int32_t textWidth(std::string_view text) const override;
    std::unique_ptr<Canvas> part(const Rect& area) override;

private:
    // A part paints through its parent's painter, moved to the area and clipped to it.
    QtCanvas(QtCanvas& parent, const QRect& area);
    // Stores value into the pixels of block (surface coordinates) inside the clip; only with an
    // RGB32 image, whose solid fills are these stores.
    void storeBlock(const QRect& block, QRgb value);
    // storeBlock for a run of one-column blocks at adjacent columns from bars[0].left.
    void storeBars(std::span<const Rect> bars, QRgb value);
    // One fill of all rects, no outline.
    void fillRects(const QList<QRect>& rects, const QBrush& brush);

    QPainter ownPainter_;
    QPainter* painter_;
    QSize size_;
    // Where the surface's origin is on the device, and what of the device it may paint.
    QPoint origin_;
    QRect clip_;
    // The pixels of an RGB32 image device, which the trace is plotted into directly; null
    // for other devices.
    QRgb* pixels_ = nullptr;
    qsizetype stride_ = 0; // pixels per row
    bool part_ = false;
};

QColor toQColor(Rgb color);
