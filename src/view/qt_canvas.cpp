#include "qt_canvas.h"

#include <QPen>
#include <QPoint>
#include <QString>

#include <vector>

QColor toQColor(Rgb color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QtCanvas::QtCanvas(QImage& image, const QFont& font) : image_(&image), font_(font) {
    startPainting();
}

QtCanvas::QtCanvas(std::int32_t width, std::int32_t height, const QFont& font)
    : ownImage_(std::make_unique<QImage>(width, height, QImage::Format_RGB32)),
      image_(ownImage_.get()), font_(font) {
    ownImage_->fill(Qt::white);
    startPainting();
}

QtCanvas::~QtCanvas() {
    painter_.end();
}

void QtCanvas::startPainting() {
    painter_.begin(image_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setFont(font_);
}

void QtCanvas::fillRect(const Rect& rect, Rgb color) {
    patternBlock(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, color);
}

void QtCanvas::patternBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            Rgb color) {
    if (width <= 0 || height <= 0) return;
    painter_.fillRect(QRect(x, y, width, height), toQColor(color));
}

void QtCanvas::invertBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           Rgb color) {
    if (width <= 0 || height <= 0) return;
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillRect(QRect(x, y, width, height), toQColor(color));
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::polyline(std::span<const Point> points, Rgb color) {
    if (points.size() < 2) return;
    // Qt's aliased lines leave out the bottom or right end whichever way a segment runs, so a
    // rising segment would lose its start pixel and keep its end pixel: the pixels are worked
    // out here, from each start up to but not including its end.
    std::vector<QPoint> pixels;
    for (std::size_t i = 1; i < points.size(); ++i)
        forEachSegmentPixel(points[i - 1], points[i], [&pixels](std::int32_t x, std::int32_t y) {
            pixels.emplace_back(x, y);
        });
    painter_.setPen(QPen(toQColor(color), 1));
    painter_.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
}

void QtCanvas::text(const Rect& cell, std::string_view text, const TextStyle& style) {
    const QRect box(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    if (box.isEmpty()) return;
    painter_.save();
    painter_.setClipRect(box);
    painter_.setPen(toQColor(style.color));
    painter_.setBackgroundMode(style.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(toQColor(style.background));
    painter_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    painter_.restore();
}

std::unique_ptr<Canvas> QtCanvas::createOffscreen(std::int32_t width, std::int32_t height) {
    return std::unique_ptr<Canvas>(new QtCanvas(width, height, font_));
}

void QtCanvas::copyFrom(const Canvas& offscreen, std::int32_t x, std::int32_t y) {
    const auto* source = dynamic_cast<const QtCanvas*>(&offscreen);
    if (!source) return;
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.drawImage(x, y, source->image());
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}
