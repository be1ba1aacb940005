// The "Spectrum" docking bar: a dock whose one child, the plot, fills its client area and
// draws the power spectrum of the start of the capture.
#pragma once

#include "spectrum_renderer.h"

#include <QDockWidget>
#include <QFrame>
#include <QImage>

class CSpectrumPlot : public QFrame {
public:
    explicit CSpectrumPlot(QWidget* parent = nullptr);

    const SpectrumValues& spectrum() const { return spectrum_; }
    // Recomputes the values from theSampleBuffer and repaints.
    void refresh();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpectrumValues spectrum_;
    QImage bitmap_; // drawn off-screen, then copied to the window in one transfer
};

class CSpectrumBar : public QDockWidget {
    Q_OBJECT

public:
    explicit CSpectrumBar(QWidget* parent = nullptr);

    CSpectrumPlot* plot() const { return plot_; }
    // Recomputes and repaints the spectrum, shown or not.
    void refreshSpectrum();

signals:
    void spectrumRefreshed();

private:
    CSpectrumPlot* plot_;
};
