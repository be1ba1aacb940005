#include "spectrum_renderer.h"

#include "spectrum.h"
#include "test_canvas.h"
#include "view_globals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr Rgb kBlack = 0x000000;
constexpr Rgb kWhite = 0xFFFFFF;

class SpectrumRendererTest : public ViewGlobals {
protected:
    // 221 high: the bars have 200 pixels above the baseline at y = 201.
    TestCanvas draw(std::int32_t width = 560, std::int32_t height = 221) {
        TestCanvas canvas(width, height);
        drawSpectrum(canvas, spectrum);
        return canvas;
    }

    // The black pixels of column x, from the top.
    static std::vector<std::int32_t> blackRows(const TestCanvas& c, std::int32_t x) {
        std::vector<std::int32_t> rows;
        for (std::int32_t y = 0; y < c.height(); ++y)
            if (c.pixel(x, y) == kBlack) rows.push_back(y);
        return rows;
    }
    static std::vector<std::int32_t> span(std::int32_t from, std::int32_t to) {
        std::vector<std::int32_t> rows;
        for (std::int32_t y = from; y <= to; ++y) rows.push_back(y);
        return rows;
    }

    SpectrumValues spectrum;
};

TEST_F(SpectrumRendererTest, BeforeAnySpectrumOnlyTheAxesShow) {
    const TestCanvas c = draw(300, 150);
    // Vertical axis at x = 20 from y = 2 down to the baseline at 130, which runs to x = 297.
    EXPECT_EQ(blackRows(c, 20), span(2, 130));
    for (std::int32_t x = 0; x < 300; ++x) {
        const bool onAxis = x >= 20 && x <= 297;
        EXPECT_EQ(c.pixel(x, 130), onAxis ? kBlack : kWhite) << x;
        if (x == 20) continue;
        EXPECT_EQ(blackRows(c, x), onAxis ? span(130, 130) : span(1, 0)) << x;
    }
}

TEST_F(SpectrumRendererTest, BarHeightsFollowTheLargestValue) {
    spectrum.count = kSpectrumBars;
    spectrum.maxValue = 4.0f; // scale = 200 / 4 = 50 pixels per unit
    struct Bar {
        std::int32_t index;
        float value;
        std::int32_t height;
    };
    const Bar bars[] = {
        {0, 4.0f, 200},   // full height: up to y = 2, just below the axis' top
        {5, 1.0f, 50},    //
        {6, 0.059f, 2},   // 2.95 pixels, truncated
        {7, 0.019f, 0},   // below one pixel: only the baseline
        {255, 2.0f, 100}, //
        {300, 3.0f, 150}, // any of the 512 entries is drawn
        {511, 4.0f, 200}, // the last bar, at x = 532
    };
    for (const Bar& b : bars) spectrum.values[b.index] = b.value;
    const TestCanvas c = draw();
    for (const Bar& b : bars) {
        const std::int32_t x = 21 + b.index;
        // The bar starts on the baseline and covers `height` pixels.
        EXPECT_EQ(blackRows(c, x), span(201 - std::max(b.height - 1, 0), 201)) << b.index;
    }
    EXPECT_EQ(blackRows(c, 21 + 1), span(201, 201)) << "a zero value";
    EXPECT_EQ(c.pixel(21 + 0, 1), kWhite);
    // Nothing beyond the last bar but the baseline, which stops 2 pixels short of the edge.
    EXPECT_EQ(blackRows(c, 533), span(201, 201));
    EXPECT_EQ(blackRows(c, 558), span(1, 0));
}

TEST_F(SpectrumRendererTest, ANarrowPlotClipsTheBarsOnItsRight) {
    spectrum.count = kSpectrumBars;
    spectrum.maxValue = 1.0f;
    spectrum.values.fill(1.0f);
    const TestCanvas c = draw(100, 221);
    for (std::int32_t x = 21; x < 100; ++x) EXPECT_EQ(blackRows(c, x), span(2, 201)) << x;
}

TEST_F(SpectrumRendererTest, AFlatCaptureGivesNoBarsAndTheLeastScale) {
    for (std::uint32_t i = 0; i < kSpectrumInputs; ++i) theSampleBuffer.samples[i] = 127;
    computeSpectrum(spectrum, theSampleBuffer);
    EXPECT_EQ(spectrum.count, kSpectrumBars);
    EXPECT_EQ(spectrum.maxValue, 0.0f);
    const TestCanvas c = draw();
    EXPECT_FLOAT_EQ(spectrum.maxValue, 0.01f);
    for (std::int32_t x = 21; x < 533; ++x) EXPECT_EQ(blackRows(c, x), span(201, 201)) << x;
}

TEST_F(SpectrumRendererTest, ValuesAreTheSpectrumOfTheFirst512Samples) {
    // A cosine of 8 periods over the first 512 samples, something else after them, and a view
    // scrolled elsewhere: only the start of the capture counts.
    for (std::uint32_t i = 0; i < 4096; ++i)
        theSampleBuffer.samples[i] = static_cast<std::uint8_t>(
            i < kSpectrumInputs
                ? std::lround(127 + 100 * std::cos(2 * std::numbers::pi * 8 * i / kSpectrumInputs))
                : 255);
    theSampleBuffer.length = 4096;
    theViewState.firstSample = 1000;
    // Entries from 256 on are not computed: they keep what they held.
    spectrum.values[300] = 5.0f;
    computeSpectrum(spectrum, theSampleBuffer);

    const std::array<float, kSpectrumBins> expected = captureSpectrum(theSampleBuffer);
    for (std::uint32_t k = 0; k < kSpectrumBins; ++k) EXPECT_EQ(spectrum.values[k], expected[k]);
    EXPECT_EQ(spectrum.values[256], 0.0f);
    EXPECT_EQ(spectrum.values[300], 5.0f);
    EXPECT_EQ(spectrum.maxValue, expected[8]);
    EXPECT_NEAR(expected[8], 256.0f * 256 * 100 * 100, 256.0f * 256 * 100 * 100 * 1e-3);

    // The peak is the tallest bar, at x = 21 + 8; its neighbours hardly rise.
    const TestCanvas c = draw();
    EXPECT_GE(blackRows(c, 29).size(), 199u);
    EXPECT_EQ(blackRows(c, 29).back(), 201);
    EXPECT_LE(blackRows(c, 28).size(), 2u);
}

} // namespace
