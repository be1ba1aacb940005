/*
 * Shows a single page of the capture at a time in a dialog. showPage records the page into
 * picture_ through printPage, and PageView replays that recording, scaled, on every repaint, so
 * resizing does not lay the page out again. The buttons and the page box all go through showPage,
 * which keeps the box in step.
 */
#include "print_preview.h"

#include "print_pages.h"
#include "view_printing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// The shown page, scaled to fit with a margin, smoothed so that hair lines stay visible.
class PrintPreviewWindow::PageView : public QWidget {
public:
    explicit PageView(const QPicture& picture) : picture_(picture) {
        setMinimumSize(300, 300);
        setObjectName("PreviewPage");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        const QRectF page = picture_.boundingRect();
        if (page.isEmpty()) return;
        constexpr double kMargin = 12;
        // The tighter direction decides: a 4800 x 6800 page in a 700 x 800 view gets min(676 /
        // 4800, 776 / 6800), about 0.114, and is centred across the width.
        const double scale = std::min((width() - 2 * kMargin) / page.width(),
                                      (height() - 2 * kMargin) / page.height());
        if (scale <= 0) return;
        painter.translate((width() - page.width() * scale) / 2,
                          (height() - page.height() * scale) / 2);
        painter.scale(scale, scale);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                               QPainter::TextAntialiasing);
        painter.fillRect(page, Qt::white);
        painter.drawPicture(0, 0, picture_);
    }

private:
    // Refers to the window's own picture, which showPage assigns in place, so a new page needs
    // only an update().
    const QPicture& picture_;
};

PrintPreviewWindow::PrintPreviewWindow(QWidget* parent, QPrinter& printer)
    : QDialog(parent), printer_(printer), pages_(printPageCount(printer)) {
    setWindowTitle("Print Preview");
    resize(700, 800);
    auto* bar = new QHBoxLayout;
    auto* print = new QPushButton("&Print...");
    auto* first = new QPushButton("First");
    auto* previous = new QPushButton("Previous");
    auto* next = new QPushButton("Next");
    auto* last = new QPushButton("Last");
    auto* close = new QPushButton("Close");
    pageBox_ = new QSpinBox;
    pageBox_->setObjectName("PageBox");
    pageBox_->setRange(1, pages_);
    // Typing 250 shows page 250 once it is entered, without drawing 2 and 25 on the way.
    pageBox_->setKeyboardTracking(false);
    auto* count = new QLabel(QString("of %1").arg(pages_));
    for (QWidget* item :
         {static_cast<QWidget*>(print), static_cast<QWidget*>(first),
          static_cast<QWidget*>(previous), static_cast<QWidget*>(pageBox_),
          static_cast<QWidget*>(count), static_cast<QWidget*>(next), static_cast<QWidget*>(last)})
        bar->addWidget(item);
    bar->addStretch();
    bar->addWidget(close);
    view_ = new PageView(picture_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);

    connect(first, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(previous, &QPushButton::clicked, this, [this] { showPage(shown_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(shown_ + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(pages_); });
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, [this] {
        if (printCapture(this, printer_, true)) accept();
    });
    // Needs pageBox_ and view_ in place; shown_ is still 0, so page 1 counts as new.
    showPage(1);
}

void PrintPreviewWindow::showPage(int page) {
    page = std::clamp(page, 1, pages_);
    // Also ends the round trip through setValue below, whose valueChanged calls back here with
    // shown_ already set.
    if (page == shown_) return;
    shown_ = page;
    const QSize area = printArea(printer_);
    picture_ = QPicture();
    // Must precede printPage: QtCanvas takes its size from the device, and a QPicture reports this
    // rectangle's.
    picture_.setBoundingRect(QRect(QPoint(0, 0), area));
    printPage(picture_, static_cast<std::uint32_t>(page));
    ++drawn_;
    pageBox_->setValue(page);
    view_->update();
}
