#include "qt_canvas.h"

#include <QBrush>
#include <QFontMetrics>
#include <QList>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

QColor toQColor(Rgb color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QtCanvas::QtCanvas(QPaintDevice& device, const QFont& font)
    : painter_(&ownPainter_), size_(device.width(), device.height()), clip_(QPoint(0, 0), size_) {
    painter_->begin(&device);
    // A printer's pages reach a screen only in the preview, scaled down so far that aliased
    // 1-pixel lines of a high-resolution page would mostly drop out; paper and PDF ignore it.
    painter_->setRenderHint(QPainter::Antialiasing, device.devType() == QInternal::Printer);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_->setFont(font);
    if (device.devType() == QInternal::Image) {
        auto& image = static_cast<QImage&>(device);
        if (image.format() == QImage::Format_RGB32) {
            pixels_ = reinterpret_cast<QRgb*>(image.bits());
            stride_ = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
        }
    }
}

QtCanvas::QtCanvas(QtCanvas& parent, const QRect& area)
    : painter_(parent.painter_), size_(area.size()), origin_(parent.origin_ + area.topLeft()),
      clip_(QRect(origin_, size_) & parent.clip_), pixels_(parent.pixels_), stride_(parent.stride_),
      part_(true) {
    painter_->save();
    painter_->translate(area.topLeft());
    painter_->setClipRect(QRect(QPoint(0, 0), size_), Qt::IntersectClip);
}

QtCanvas::~QtCanvas() {
    if (part_)
        painter_->restore();
    else
        painter_->end();
}

void QtCanvas::fillRect(const Rect& rect, Rgb color) {
    patternBlock(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, color);
}

void QtCanvas::patternBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            Rgb color) {
    if (width <= 0 || height <= 0) return;
    painter_->fillRect(QRect(x, y, width, height), toQColor(color));
}

namespace {
QList<QRect> qRects(std::span<const Rect> blocks) {
    QList<QRect> rects;
    rects.reserve(static_cast<qsizetype>(blocks.size()));
    for (const Rect& r : blocks)
        if (r.right > r.left && r.bottom > r.top)
            rects.append(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    return rects;
}
} // namespace

void QtCanvas::fillRects(const QList<QRect>& rects, const QBrush& brush) {
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(brush);
    painter_->drawRects(rects.constData(), static_cast<int>(rects.size()));
    painter_->setBrush(Qt::NoBrush);
}

void QtCanvas::patternBlocks(std::span<const Rect> blocks, Rgb color) {
    const QList<QRect> rects = qRects(blocks);
    if (!rects.isEmpty()) fillRects(rects, toQColor(color));
}

void QtCanvas::hatchBlocks(std::span<const Rect> blocks, Rgb color, Rgb background) {
    const QList<QRect> rects = qRects(blocks);
    if (rects.isEmpty()) return;
    // Qt's diagonal-cross pattern is the same 8 x 8 cell, anchored at the device origin. One
    // call per brush: a PDF writes a pattern object for every fill.
    fillRects(rects, toQColor(background));
    fillRects(rects, QBrush(toQColor(color), Qt::DiagCrossPattern));
}

void QtCanvas::invertBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           Rgb color) {
    if (width <= 0 || height <= 0) return;
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_->fillRect(QRect(x, y, width, height), toQColor(color));
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::polyline(std::span<const Point> points, Rgb color) {
    if (points.size() < 2) return;
    // Qt's aliased lines leave out the bottom or right end whichever way a segment runs, so a
    // rising segment would lose its start pixel and keep its end pixel: the pixels are worked
    // out here, from each start up to but not including its end. On an RGB32 image they are
    // stored straight into it, which is what drawing them as points would do.
    if (pixels_) {
        if (clip_.isEmpty()) return;
        const QRgb value = toQColor(color).rgb();
        // The clip in surface coordinates, as unsigned offsets from its top left.
        const std::int32_t left = clip_.left() - origin_.x();
        const std::int32_t top = clip_.top() - origin_.y();
        const auto columns = static_cast<std::uint32_t>(clip_.width());
        const auto rows = static_cast<std::uint32_t>(clip_.height());
        QRgb* const start = pixels_ + clip_.top() * stride_ + clip_.left();
        const qsizetype stride = stride_;
        for (std::size_t i = 1; i < points.size(); ++i)
            forEachSegmentPixel(points[i - 1], points[i], [=](std::int32_t x, std::int32_t y) {
                const auto column = static_cast<std::uint32_t>(x - left);
                const auto row = static_cast<std::uint32_t>(y - top);
                if (column < columns && row < rows) start[row * stride + column] = value;
            });
        return;
    }
    std::vector<QPoint> pixels;
    for (std::size_t i = 1; i < points.size(); ++i)
        forEachSegmentPixel(points[i - 1], points[i], [&pixels](std::int32_t x, std::int32_t y) {
            pixels.emplace_back(x, y);
        });
    painter_->setPen(QPen(toQColor(color), 1));
    painter_->drawPoints(pixels.data(), static_cast<int>(pixels.size()));
}

namespace {
struct LaidOutText {
    QStaticText text;
    int width = 0;
    int height = 0;
    QRect ink; // the pixels it sets, drawn at (0, 0)
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

// The pixels a text drawn at (0, 0) sets: it is drawn into a transparent image with room around
// it for glyphs that reach out of their cell.
QRect inkOf(const QStaticText& text, const QFont& font, int width, int height) {
    QImage image(width + 2 * height, 3 * height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawStaticText(QPoint(height, height), text);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0) ink |= QRect(x - height, y - height, 1, 1);
    }
    return ink;
}

// The texts of an image repeat from repaint to repaint (bits, bytes, labels): each is laid out
// once for the painter's font and kept, up to a few thousand.
const LaidOutText& laidOut(const QPainter& painter, std::string_view bytes) {
    constexpr std::size_t kKept = 4096;
    static std::unordered_map<std::string, LaidOutText, TextHash, std::equal_to<>> cache;
    static QFont cacheFont;
    if (painter.font() != cacheFont || cache.size() > kKept) {
        cache.clear();
        cacheFont = painter.font();
    }
    auto found = cache.find(bytes);
    if (found == cache.end()) {
        const QString text =
            QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        LaidOutText laid{QStaticText(text),
                         painter.fontMetrics().horizontalAdvance(text),
                         painter.fontMetrics().height(),
                         {}};
        laid.text.setTextFormat(Qt::PlainText);
        laid.text.prepare(QTransform(), painter.font());
        laid.ink = inkOf(laid.text, painter.font(), laid.width, laid.height);
        found = cache.emplace(std::string(bytes), std::move(laid)).first;
    }
    return found->second;
}
} // namespace

void QtCanvas::text(const Rect& cell, std::string_view text, const TextStyle& style) {
    const QRect box(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    if (box.isEmpty()) return;
    // On an image a transparent text is drawn as laid out before, which is the same glyphs in
    // the same places; a text that fits its cell, or whose pixels all fall inside it, needs no
    // clip.
    if (pixels_ && !style.opaque) {
        const LaidOutText& laid = laidOut(*painter_, text);
        const bool fits = laid.width <= box.width() && laid.height <= box.height();
        const bool clipped = !fits && !box.contains(laid.ink.translated(box.topLeft()));
        if (clipped) {
            painter_->save();
            painter_->setClipRect(box, Qt::IntersectClip);
        }
        painter_->setPen(toQColor(style.color));
        painter_->drawStaticText(box.topLeft(), laid.text);
        if (clipped) painter_->restore();
        return;
    }
    painter_->save();
    painter_->setClipRect(box, Qt::IntersectClip);
    painter_->setPen(toQColor(style.color));
    painter_->setBackgroundMode(style.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_->setBackground(toQColor(style.background));
    painter_->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    painter_->restore();
}

std::int32_t QtCanvas::textWidth(std::string_view text) const {
    if (pixels_) return laidOut(*painter_, text).width;
    return painter_->fontMetrics().horizontalAdvance(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

std::unique_ptr<Canvas> QtCanvas::part(const Rect& area) {
    return std::unique_ptr<Canvas>(new QtCanvas(
        *this, QRect(area.left, area.top, area.right - area.left, area.bottom - area.top)));
}
