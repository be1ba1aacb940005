/*
 * Paints the toolbar pictures with QPainter calls, so no image files are loaded. toolIcon()
 * prepares a transparent pixmap and draw() fills in the shapes for one icon, using helpers where
 * two icons share a shape. Pen and brush carry over from one shape to the next, so the order of
 * the set calls within an icon matters; nothing is restored afterwards because every icon gets its
 * own painter.
 */
#include "toolbar_icons.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The coordinates below are fixed numbers for a grid of 0 to 17. Changing this size alone crops or
// pads the pictures and does not scale them.
constexpr int kSize = 18;

void page(QPainter& p) {
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({{4, 1}, {11, 1}, {14, 4}, {14, 16}, {4, 16}}));
    p.drawLine(11, 1, 11, 4);
    p.drawLine(11, 4, 14, 4);
}

void magnifier(QPainter& p, bool plus) {
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(2, 2, 10, 10);
    // Only the handle is thick; the pen goes back to 1 before the sign is drawn. The two strokes
    // cross at (7, 7), the centre of the lens.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(11, 11, 16, 16);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(4, 7, 10, 7);
    if (plus) p.drawLine(7, 4, 7, 10);
}

void pulse(QPainter& p, bool next) {
    p.setPen(QPen(QColor(0, 90, 0), 1));
    p.drawPolyline(QPolygon({{1, 13}, {6, 13}, {6, 5}, {11, 5}, {11, 13}, {16, 13}}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    if (next)
        p.drawPolygon(QPolygon({{12, 1}, {17, 4}, {12, 7}}));
    else
        p.drawPolygon(QPolygon({{6, 1}, {1, 4}, {6, 7}}));
}

void draw(QPainter& p, ToolIcon icon) {
    // Each icon starts with this thin black pen and the painter's initial empty brush, which is
    // why the rings in Cut stay unfilled.
    p.setPen(QPen(Qt::black, 1));
    switch (icon) {
    case ToolIcon::New:
        page(p);
        break;
    case ToolIcon::Open:
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygon({{1, 5}, {6, 5}, {8, 7}, {16, 7}, {16, 15}, {1, 15}}));
        break;
    case ToolIcon::SaveAs:
        p.setBrush(QColor(60, 90, 170));
        p.drawRect(2, 2, 13, 13);
        p.setBrush(Qt::white);
        p.drawRect(5, 2, 7, 5);
        p.drawRect(4, 10, 9, 5);
        break;
    case ToolIcon::Cut:
        p.drawEllipse(2, 11, 5, 5);
        p.drawEllipse(10, 11, 5, 5);
        p.drawLine(5, 11, 12, 1);
        p.drawLine(12, 11, 5, 1);
        break;
    case ToolIcon::Copy:
        p.setBrush(Qt::white);
        p.drawRect(2, 2, 8, 10);
        // Filled and drawn second, so it covers a corner of the first sheet and appears in front.
        p.drawRect(7, 6, 8, 10);
        break;
    case ToolIcon::Paste:
        p.setBrush(QColor(190, 140, 80));
        p.drawRect(2, 3, 11, 13);
        p.setBrush(Qt::white);
        p.drawRect(7, 7, 8, 9);
        p.drawRect(5, 1, 5, 3);
        break;
    case ToolIcon::Print:
        p.setBrush(Qt::white);
        p.drawRect(5, 1, 8, 6);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(1, 7, 16, 6);
        p.setBrush(Qt::white);
        p.drawRect(5, 11, 8, 5);
        break;
    case ToolIcon::ZoomOut:
        magnifier(p, false);
        break;
    case ToolIcon::ZoomIn:
        magnifier(p, true);
        break;
    case ToolIcon::PrevPulse:
        pulse(p, false);
        break;
    case ToolIcon::NextPulse:
        pulse(p, true);
        break;
    case ToolIcon::Scope: {
        p.setBrush(QColor(20, 40, 20));
        p.drawRect(1, 2, 16, 13);
        p.setPen(QPen(QColor(80, 255, 80), 1));
        QPainterPath wave;
        wave.moveTo(2, 9);
        wave.cubicTo(5, 1, 7, 1, 9, 9);
        wave.cubicTo(11, 16, 13, 16, 16, 9);
        // drawPath() would otherwise also fill the area under the curve with the screen's brush.
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        break;
    }
    case ToolIcon::Generator:
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(1, 3, 16, 12);
        p.setPen(QPen(QColor(0, 0, 170), 1));
        p.drawPolyline(QPolygon({{3, 12}, {6, 6}, {9, 12}, {12, 6}, {15, 12}}));
        break;
    case ToolIcon::Stop:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(3, 3, 12, 12);
        break;
    case ToolIcon::LogicLanes:
        // Three lanes of pulses.
        p.setPen(QPen(QColor(20, 20, 20), 1));
        for (int lane = 0; lane < 3; ++lane) {
            const int low = 5 + 5 * lane;
            const int high = low - 3;
            const int step = 2 + lane;
            QPolygon wave;
            // Each pass adds a flat run, and the next run starts at the same x on the other level,
            // which draws the edge. In the middle lane the step is 3, so the last run starts at 16
            // and is cut from 19 to 17.
            for (int x = 1, level = 0; x < 17; x += step, level ^= 1) {
                wave << QPoint(x, level ? high : low)
                     << QPoint(std::min(x + step, 17), level ? high : low);
            }
            p.drawPolyline(wave);
        }
        break;
    }
}

} // namespace

QIcon toolIcon(ToolIcon icon) {
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined content, so it must be filled before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    draw(painter, icon);
    // The painter must let go of the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}
