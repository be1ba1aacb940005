#include "spectrum_bar.h"

#include "qt_canvas.h"
#include "sample_buffer.h"

#include <QPainter>

CSpectrumPlot::CSpectrumPlot(QWidget* parent) : QFrame(parent) {
    // A sunken edge around the plot, as the bar's other contents have.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setMinimumSize(120, 80);
    // The edge and the plot cover every pixel, so a refresh leaves the bar beneath alone.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSpectrumPlot::refresh() {
    computeSpectrum(spectrum_, theSampleBuffer);
    update();
}

QSize CSpectrumPlot::sizeHint() const {
    return {300, 200};
}

void CSpectrumPlot::paintEvent(QPaintEvent*) {
    const QRect client = contentsRect();
    if (bitmap_.size() != client.size()) bitmap_ = QImage(client.size(), QImage::Format_RGB32);
    QPainter painter(this);
    drawFrame(&painter);
    if (bitmap_.isNull()) return;
    {
        QtCanvas canvas(bitmap_, font());
        drawSpectrum(canvas, spectrum_);
    }
    painter.drawImage(client.topLeft(), bitmap_);
}

CSpectrumBar::CSpectrumBar(QWidget* parent)
    : QDockWidget(QStringLiteral("Spectrum"), parent), plot_(new CSpectrumPlot(this)) {
    setObjectName("SpectrumBar59995");
    setWidget(plot_);
}

void CSpectrumBar::refreshSpectrum() {
    plot_->refresh();
    emit spectrumRefreshed();
}
