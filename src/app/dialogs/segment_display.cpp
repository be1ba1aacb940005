/*
 * Keeps a text and three colours and paints them as segment glyphs. A setter that changes
 * something calls update(), which only schedules a repaint; paintEvent() then lays the text out
 * afresh for the current width, so a resize needs no stored layout.
 */
#include "segment_display.h"

#include "segment_glyphs.h"

#include <QPainter>
#include <QPolygonF>

CSegmentDisplay::CSegmentDisplay(QWidget* parent) : QWidget(parent) {
    // The glyphs cover every pixel, so the background is never erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSegmentDisplay::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void CSegmentDisplay::setColors(const QColor& off, const QColor& on) {
    if (off == offColor_ && on == onColor_) return;
    offColor_ = off;
    onColor_ = on;
    update();
}

void CSegmentDisplay::setBackColor(const QColor& color) {
    if (color == backColor_) return;
    backColor_ = color;
    update();
}

void CSegmentDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const GlyphCell& cell : layoutGlyphs(text_, width())) {
        const QRect target(cell.left, 0, cell.width, height());
        painter.fillRect(target, backColor_);
        // The shift and scale hold for one glyph: without the restore below they would add up, and
        // the next cell's fillRect, given in widget coordinates, would land elsewhere.
        painter.save();
        // The glyph's natural cell mapped onto its share of the widget, as a stretched image
        // would be.
        painter.translate(target.left(), 0);
        // A 45-wide glyph in a cell 90 pixels wide is scaled by 2 across, and a widget 174 high
        // gives 174 / 87 = 2 down; the two factors are independent.
        painter.scale(static_cast<double>(target.width()) / glyphWidth(cell.glyph),
                      static_cast<double>(target.height()) / kGlyphHeight);
        for (const GlyphPart& part : glyphParts(cell.glyph)) {
            QPolygonF outline;
            for (const GlyphPoint& point : part.outline) outline << QPointF(point.x, point.y);
            painter.setBrush(part.lit ? onColor_ : offColor_);
            painter.drawPolygon(outline);
        }
        painter.restore();
    }
}
