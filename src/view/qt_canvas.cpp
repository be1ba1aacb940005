#include "qt_canvas.h"

#include <QBrush>
#include <QFontMetrics>
#include <QList>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
    if (pixels_)
        storeBlock(QRect(x, y, width, height), toQColor(color).rgb());
    else
        painter_->fillRect(QRect(x, y, width, height), toQColor(color));
}

void QtCanvas::storeBlock(const QRect& block, QRgb value) {
    const QRect r = block.translated(origin_) & clip_;
    if (r.isEmpty()) return;
    QRgb* row = pixels_ + r.top() * stride_ + r.left();
    for (int y = r.top(); y <= r.bottom(); ++y, row += stride_) std::fill_n(row, r.width(), value);
}

namespace {
// What a toggle of a row costs, in stores down a column.
constexpr std::int64_t kStoresPerToggle = 4;
} // namespace

void QtCanvas::storeBars(std::span<const Rect> bars, QRgb value) {
    // A row's pixels change from one column to the next only on the rows where the two bars
    // differ; so each row gets the columns where it toggles, in order, and is filled between
    // pairs of them. The work follows the run's outline and its row spans, not a store per pixel
    // down every column.
    using Rows = std::pair<int, int>; // rows first..second - 1; {0, 0}: none
    const int left = bars.front().left + origin_.x();
    const int clipTop = clip_.top();
    // The bars' rows in device coordinates, clipped, and an empty one that closes the run.
    std::vector<Rows> rows(bars.size() + 1, {0, 0});
    std::int64_t area = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int x = left + static_cast<int>(i);
        if (x < clip_.left() || x > clip_.right()) continue;
        const int top = std::max(bars[i].top + origin_.y(), clipTop);
        const int bottom = std::min(bars[i].bottom + origin_.y(), clip_.bottom() + 1);
        if (top < bottom) rows[i] = {top, bottom};
        area += std::max(bottom - top, 0);
    }
    // toggle(x, from, to) for the rows from..to-1 that differ between column x - 1 and x: the
    // rows between the two tops and between the two bottoms where the bars meet, else both.
    auto forEachToggle = [&](auto toggle) {
        Rows before{0, 0};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Rows now = rows[i];
            const int x = left + static_cast<int>(i);
            if (before.first <= now.second && now.first <= before.second) {
                toggle(x, std::min(before.first, now.first), std::max(before.first, now.first));
                toggle(x, std::min(before.second, now.second), std::max(before.second, now.second));
            } else {
                toggle(x, before.first, before.second);
                toggle(x, now.first, now.second);
            }
            before = now;
        }
    };
    // Short bars that differ from their neighbours, as in a trace with a few samples a column,
    // are cheaper stored down their columns.
    std::int64_t outline = 0;
    forEachToggle([&outline](int, int from, int to) { outline += to - from; });
    if (kStoresPerToggle * outline >= area) {
        for (const Rect& r : bars) storeBlock(QRect(r.left, r.top, 1, r.bottom - r.top), value);
        return;
    }
    std::vector<int> start(static_cast<std::size_t>(clip_.height()) + 1, 0);
    forEachToggle([&](int, int from, int to) {
        for (int y = from; y < to; ++y) ++start[static_cast<std::size_t>(y - clipTop) + 1];
    });
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> toggles(static_cast<std::size_t>(start.back()));
    std::vector<int> filled(start.begin(), start.end() - 1);
    forEachToggle([&](int x, int from, int to) {
        for (int y = from; y < to; ++y)
            toggles[static_cast<std::size_t>(filled[static_cast<std::size_t>(y - clipTop)]++)] = x;
    });
    for (std::size_t row = 0; row + 1 < start.size(); ++row) {
        QRgb* const line = pixels_ + (clipTop + static_cast<int>(row)) * stride_;
        for (int t = start[row]; t < start[row + 1]; t += 2)
            std::fill(line + toggles[static_cast<std::size_t>(t)],
                      line + toggles[static_cast<std::size_t>(t) + 1], value);
    }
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
    if (pixels_) {
        // The blocks share a colour, so only their union counts: runs of adjacent one-column
        // bars, the trace zoomed out, are filled a row at a time.
        const QRgb value = toQColor(color).rgb();
        auto isBar = [](const Rect& r) { return r.right == r.left + 1; };
        for (std::size_t i = 0, next; i < blocks.size(); i = next) {
            next = i + 1;
            if (isBar(blocks[i]))
                while (next < blocks.size() && isBar(blocks[next]) &&
                       blocks[next].left == blocks[next - 1].left + 1)
                    ++next;
            const Rect& r = blocks[i];
            if (next - i > 1)
                storeBars(blocks.subspan(i, next - i), value);
            else if (r.right > r.left && r.bottom > r.top)
                storeBlock(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), value);
        }
        return;
    }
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
// A text drawn once in a colour onto a background: the pixels of its ink rectangle, row by row.
struct FinishedText {
    QRgb color;
    QRgb background;
    std::vector<QRgb> pixels;
};

struct LaidOutText {
    QStaticText text;
    int width = 0;
    int height = 0;
    QRect ink;                          // around the pixels it may change, drawn at (0, 0)
    std::vector<FinishedText> finished; // the few colours and backgrounds it is drawn in
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

// The text drawn onto an RGB32 image of the background, as on a window, with a margin of its
// height around it for glyphs that reach out of their cell.
QImage drawnOn(const LaidOutText& laid, const QFont& font, QRgb color, QRgb background) {
    QImage image(laid.width + 2 * laid.height, 3 * laid.height, QImage::Format_RGB32);
    image.fill(background);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(color));
        painter.drawStaticText(QPoint(laid.height, laid.height), laid.text);
    }
    return image;
}

// The pixels a glyph covers at all are those that change in black on white or in white on
// black, whatever the blending.
void findInk(LaidOutText& laid, const QFont& font) {
    const QImage dark = drawnOn(laid, font, 0xFF000000, 0xFFFFFFFF);
    const QImage light = drawnOn(laid, font, 0xFFFFFFFF, 0xFF000000);
    for (int y = 0; y < dark.height(); ++y) {
        const auto* darkRow = reinterpret_cast<const QRgb*>(dark.constScanLine(y));
        const auto* lightRow = reinterpret_cast<const QRgb*>(light.constScanLine(y));
        for (int x = 0; x < dark.width(); ++x)
            if (darkRow[x] != 0xFFFFFFFF || lightRow[x] != 0xFF000000)
                laid.ink |= QRect(x - laid.height, y - laid.height, 1, 1);
    }
}

// The texts of an image repeat from repaint to repaint (bits, bytes, labels): each is laid out
// once for the painter's font and kept, up to a few thousand.
LaidOutText& laidOut(const QPainter& painter, std::string_view bytes) {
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
                         {},
                         {}};
        laid.text.setTextFormat(Qt::PlainText);
        laid.text.prepare(QTransform(), painter.font());
        findInk(laid, painter.font());
        found = cache.emplace(std::string(bytes), std::move(laid)).first;
    }
    return found->second;
}

const std::vector<QRgb>& finishedPixels(LaidOutText& laid, const QFont& font, QRgb color,
                                        QRgb background) {
    constexpr std::size_t kKeptFinished = 16;
    for (const FinishedText& f : laid.finished)
        if (f.color == color && f.background == background) return f.pixels;
    if (laid.finished.size() >= kKeptFinished) laid.finished.clear();
    const QImage image = drawnOn(laid, font, color, background);
    std::vector<QRgb> pixels;
    for (int y = laid.ink.top(); y <= laid.ink.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(laid.height + y));
        pixels.insert(pixels.end(), row + laid.height + laid.ink.left(),
                      row + laid.height + laid.ink.left() + laid.ink.width());
    }
    laid.finished.push_back({color, background, std::move(pixels)});
    return laid.finished.back().pixels;
}

// The pixels of an RGB32 image a text may paint: those inside clip.
struct ImagePixels {
    QRgb* pixels;
    qsizetype stride;
    QRect clip;
};

// Drawn at `at` on an image, a text changes only the pixels of its ink rectangle, and the same
// way wherever they hold the same background: where all of them inside the clip do, as over a
// box or the label column, the text is stored row by row as drawn onto that background once.
// Returns false, storing nothing, where they do not.
bool storeFinished(const ImagePixels& image, QPoint at, LaidOutText& laid, const QFont& font,
                   QRgb color) {
    const QRect inked = laid.ink.translated(at) & image.clip;
    if (inked.isEmpty()) return true; // nothing of it inside the clip
    auto row = [&image, &inked](int y) { return image.pixels + y * image.stride + inked.left(); };
    const QRgb background = *row(inked.top());
    if (qAlpha(background) != 255) return false;
    for (int y = inked.top(); y <= inked.bottom(); ++y)
        if (!std::all_of(row(y), row(y) + inked.width(), [=](QRgb p) { return p == background; }))
            return false;
    const std::vector<QRgb>& pixels = finishedPixels(laid, font, color, background);
    const QRect ink = laid.ink.translated(at);
    for (int y = inked.top(); y <= inked.bottom(); ++y) {
        const auto from =
            pixels.begin() + (y - ink.top()) * ink.width() + (inked.left() - ink.left());
        std::copy(from, from + inked.width(), row(y));
    }
    return true;
}
} // namespace

void QtCanvas::text(const Rect& cell, std::string_view text, const TextStyle& style) {
    const QRect box(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    if (box.isEmpty()) return;
    // On an image a transparent text is drawn as laid out before, which is the same glyphs in
    // the same places: on a background of one colour as its finished pixels; otherwise by the
    // painter, clipped only where its pixels reach out of the cell.
    if (pixels_ && !style.opaque) {
        LaidOutText& laid = laidOut(*painter_, text);
        const ImagePixels image{pixels_, stride_, box.translated(origin_) & clip_};
        if (storeFinished(image, box.topLeft() + origin_, laid, painter_->font(),
                          toQColor(style.color).rgb()))
            return;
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
