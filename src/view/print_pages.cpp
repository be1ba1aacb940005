#include "print_pages.h"

#include "print_page.h"
#include "qt_canvas.h"

#include <QFont>
#include <QPagedPaintDevice>

namespace {
// The page's layout is in device pixels, so the labels are too: the default family at a size
// whose line fits the label cell of one lane at any resolution.
constexpr int kLabelPixels = 64;

QFont labelFont() {
    QFont font;
    font.setPixelSize(kLabelPixels);
    return font;
}
} // namespace

void printPages(QPagedPaintDevice& device, std::uint32_t from, std::uint32_t to) {
    QtCanvas canvas(device, labelFont());
    for (std::uint32_t k = from; k <= to; ++k) {
        if (k > from) device.newPage();
        drawPrintPage(canvas, k);
    }
}

void printPage(QPaintDevice& device, std::uint32_t page) {
    QtCanvas canvas(device, labelFont());
    drawPrintPage(canvas, page);
}
