#include "spectrum_bar.h"

#include "test_canvas.h"
#include "view_globals.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using SpectrumBarTest = ViewGlobals;

TEST_F(SpectrumBarTest, ThePlotFillsTheBarAndPaintsTheSpectrumInsideItsEdge) {
    // A meander of period 64 over the first 512 samples: several odd harmonics.
    for (std::uint32_t i = 0; i < 512; ++i) theSampleBuffer.samples[i] = (i / 32) % 2 ? 27 : 227;
    theSampleBuffer.length = 512;

    CSpectrumBar bar;
    EXPECT_EQ(bar.objectName(), "SpectrumBar59995");
    EXPECT_EQ(bar.windowTitle(), "Spectrum");
    EXPECT_EQ(bar.widget(), bar.plot());
    bar.resize(600, 300);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(bar.plot()->spectrum().count, 0) << "nothing is computed before the first refresh";

    QSignalSpy refreshed(&bar, &CSpectrumBar::spectrumRefreshed);
    bar.refreshSpectrum();
    EXPECT_EQ(refreshed.count(), 1);
    ASSERT_EQ(bar.plot()->spectrum().count, kSpectrumBars);

    // Inside the sunken edge the widget shows exactly what the renderer draws.
    const QRect client = bar.plot()->contentsRect();
    ASSERT_GT(client.left(), 0);
    ASSERT_GT(client.width(), 533);
    SpectrumValues drawn = bar.plot()->spectrum();
    TestCanvas reference(client.width(), client.height());
    drawSpectrum(reference, drawn);
    const QImage shot = bar.plot()->grab().toImage();
    int differing = 0;
    for (int y = 0; y < client.height(); ++y)
        for (int x = 0; x < client.width(); ++x) {
            const bool black = qGray(shot.pixel(client.left() + x, client.top() + y)) < 128;
            if (black != (reference.pixel(x, y) == kSpectrumForeground)) ++differing;
        }
    EXPECT_EQ(differing, 0);
    // The fundamental (bin 8) is the tallest bar and reaches the top.
    EXPECT_EQ(reference.pixel(21 + 8, 3), kSpectrumForeground);
}

} // namespace
