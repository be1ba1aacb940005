// Canvas on a QImage: aliased 1-pixel drawing, segments that keep their start pixel and leave
// out their end pixel, and XOR for inversion so a second inversion restores the pixels.
#pragma once

#include "canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>

class QtCanvas : public Canvas {
public:
    // Paints on image, which must outlive the canvas; texts use font.
    QtCanvas(QImage& image, const QFont& font);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    std::int32_t width() const override { return image_->width(); }
    std::int32_t height() const override { return image_->height(); }

    void fillRect(const Rect& rect, Rgb color) override;
    void patternBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      Rgb color) override;
    void invertBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     Rgb color) override;
    void polyline(std::span<const Point> points, Rgb color) override;
    void text(const Rect& cell, std::string_view text, const TextStyle& style) override;
    std::unique_ptr<Canvas> createOffscreen(std::int32_t width, std::int32_t height) override;
    void copyFrom(const Canvas& offscreen, std::int32_t x, std::int32_t y) override;

    const QImage& image() const { return *image_; }

private:
    // An off-screen canvas owns its image.
    QtCanvas(std::int32_t width, std::int32_t height, const QFont& font);
    void startPainting();

    std::unique_ptr<QImage> ownImage_;
    QImage* image_;
    QFont font_;
    QPainter painter_;
};

QColor toQColor(Rgb color);
