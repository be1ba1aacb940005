#include "print_page.h"

#include "test_canvas.h"
#include "view_globals.h"

#include <algorithm>
#include <random>
#include <string>

namespace {

constexpr Rgb kBlack = 0x000000;

struct LayoutCase {
    std::int32_t width;
    std::int32_t height;
    std::uint32_t zoom;
    std::uint32_t channels;
    std::uint32_t length;
    std::int32_t b;
    std::int32_t rows;
    std::int32_t samplesPerRow;
    std::int64_t samplesPerPage;
    std::uint32_t pages;
};

TEST(PrintLayoutTest, PageArithmetic) {
    const LayoutCase cases[] = {
        // 6600 / 810 rows of 4284 / 4 samples.
        {4800, 6600, 128, 8, 0x80000, 4, 8, 1071, 8568, 62},
        // The last page holds samples 17136 to 19999.
        {4800, 6600, 128, 8, 20000, 4, 8, 1071, 8568, 3},
        {4800, 6600, 128, 8, 17136, 4, 8, 1071, 8568, 2},
        // A capture shorter than a page still prints one.
        {4800, 6600, 128, 8, 100, 4, 8, 1071, 8568, 1},
        {4800, 6600, 128, 8, 0, 4, 8, 1071, 8568, 1},
        {4800, 6600, 1, 8, 0x80000, 1, 8, 4284, 34272, 16},
        {4800, 6600, 31, 8, 0x80000, 1, 8, 4284, 34272, 16},
        {4800, 6600, 1024, 8, 0x80000, 32, 8, 133, 1064, 493},
        {4800, 6600, 128, 1, 0x80000, 4, 36, 1071, 38556, 14},
        // A4 at 600 dpi without margins.
        {4958, 7017, 128, 8, 0x80000, 4, 8, 1110, 8880, 60},
        // 10^8 samples: thousands of pages.
        {4800, 6600, 128, 8, 100000000, 4, 8, 1071, 8568, 11672},
        {4800, 6600, 1, 8, 100000000, 1, 8, 4284, 34272, 2918},
        // A count near the 32-bit limit is rounded up without wrapping.
        {4800, 800, 128, 8, 0xFFFFFFFF, 4, 0, 1071, 1, 0xFFFFFFFF},
        // No row fits: one page per sample.
        {4800, 800, 128, 8, 1000, 4, 0, 1071, 1, 1000},
        // No sample fits a row: P is 0 and becomes 1 ...
        {516, 6600, 128, 8, 1000, 4, 8, 0, 1, 1000},
        // ... or is negative, and one page shows labels and grid.
        {400, 6600, 128, 8, 1000, 4, 8, -29, -232, 1},
    };
    for (const LayoutCase& c : cases) {
        const PrintLayout l = printLayout(c.width, c.height, c.zoom, c.channels, c.length);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " zoom " << c.zoom
                                        << " channels " << c.channels << " length " << c.length);
        EXPECT_EQ(l.pixelsPerSample, c.b);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, c.height);
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_EQ(l.samplesPerRow, c.samplesPerRow);
        EXPECT_EQ(l.samplesPerPage, c.samplesPerPage);
        EXPECT_EQ(l.pages, c.pages);
    }
}

TEST(PrintLayoutTest, CaptureLayoutReadsTheSettingsAndTheLength) {
    setDefaultSettings(theSettings);
    theSettings.zoom = 1024;
    theSettings.channelCount = 4;
    theSampleBuffer.length = 4000;
    const PrintLayout l = capturePrintLayout(4800, 6600);
    EXPECT_EQ(l.pixelsPerSample, 32);
    EXPECT_EQ(l.rows, 14);  // 6600 / 450
    EXPECT_EQ(l.pages, 3u); // 4000 / (14 * 133), rounded up
}

class PrintPageTest : public ViewGlobals {
protected:
    void SetUp() override {
        ViewGlobals::SetUp();
        resetChannelSettings();
        theSettings.zoom = 128;
        theSettings.channelCount = 2;
        theSettings.gridShow = 0;
        theSampleBuffer.length = 0x80000;
    }
    void TearDown() override { resetChannelSettings(); }

    static TestCanvas draw(std::int32_t width, std::int32_t height, std::uint32_t page) {
        TestCanvas canvas(width, height);
        drawPrintPage(canvas, page);
        return canvas;
    }

    // The rule as written, one level block per sample and an edge after each change, over
    // the white page: what the drawing must come to, pixel for pixel.
    static TestCanvas reference(std::int32_t width, std::int32_t height, std::uint32_t page) {
        TestCanvas canvas(width, height);
        const PrintLayout l = capturePrintLayout(width, height);
        canvas.fillRect({0, 0, width - 16, height - 16}, kWhite);
        const auto lanes = static_cast<std::int32_t>(theSettings.channelCount);
        for (std::int32_t r = 0; r < l.rows; ++r) {
            const std::int32_t yTop = 90 * (lanes + 1) * r;
            const std::int64_t first = (page - 1) * l.samplesPerPage + r * l.samplesPerRow;
            // The time axis under the row: rows this short hold only its first tick.
            canvas.patternBlock(500, yTop + 90 * lanes + 1, 1, 20, kBlack);
            for (std::int32_t c = 0; c < lanes; ++c) {
                if (!theChannelSettings[static_cast<std::size_t>(c)].enabled) continue;
                std::int32_t x = 500;
                for (std::int64_t s = first + 1; s <= first + l.samplesPerRow; ++s) {
                    const unsigned a = theSampleBuffer.bit(static_cast<std::uint32_t>(s - 1),
                                                           static_cast<unsigned>(c));
                    const unsigned n = theSampleBuffer.bit(static_cast<std::uint32_t>(s),
                                                           static_cast<unsigned>(c));
                    canvas.patternBlock(x, yTop + 90 * c + 81 - 72 * static_cast<std::int32_t>(a),
                                        l.pixelsPerSample, 1, kBlack);
                    if (a != n)
                        canvas.patternBlock(x + l.pixelsPerSample - 1, yTop + 90 * c + 9, 1, 73,
                                            kBlack);
                    x += l.pixelsPerSample;
                }
            }
        }
        return canvas;
    }

    static Rgb hatch(std::int32_t x, std::int32_t y) {
        return onDiagonalCross(x, y) ? kPrintGridColor : kWhite;
    }
};

TEST_F(PrintPageTest, RunsOfEqualLevelsGiveThePixelsOfOneBlockPerSample) {
    // Values held for a few samples at a time, so that long runs, single samples and edges
    // all occur on every channel.
    std::mt19937 random(7);
    unsigned value = 0;
    for (std::uint32_t i = 0; i < 4000; ++i) {
        if (random() % 4 == 0) value = random() & 0xFF;
        theSampleBuffer.setSample(i, value);
    }
    theSettings.channelCount = 4;
    theChannelSettings[2].enabled = 0;
    for (std::uint32_t zoom : {128u, 1u, 200u}) {
        theSettings.zoom = zoom;
        for (std::uint32_t page : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " page " << page);
            // 100, 100 and 16 samples per row at b = 4, 1 and 6; 3 rows per page.
            EXPECT_EQ(draw(616, 1400, page).pixels(), reference(616, 1400, page).pixels());
        }
    }
}

TEST_F(PrintPageTest, LevelsEdgesAndLanes) {
    // Channel 1: 0, 0, 1, 1, 0; channel 2 disabled though its bits change.
    const unsigned samples[] = {0, 2, 1, 3, 0, 0};
    for (std::uint32_t i = 0; i < 6; ++i) theSampleBuffer.setSample(i, samples[i]);
    theChannelSettings[1].enabled = 0;
    // One row of (539 - 516) / 4 = 5 samples, 270 + 30 high.
    const TestCanvas p = draw(539, 300, 1);

    // Low at 81, high at 9, one level block per sample of b = 4 pixels.
    for (std::int32_t x = 500; x < 508; ++x) EXPECT_EQ(p.pixel(x, 81), kBlack) << x;
    for (std::int32_t x = 508; x < 516; ++x) EXPECT_EQ(p.pixel(x, 9), kBlack) << x;
    EXPECT_EQ(p.pixel(508, 81), kWhite);
    EXPECT_EQ(p.pixel(516, 81), kBlack);
    EXPECT_EQ(p.pixel(519, 81), kBlack);
    EXPECT_EQ(p.pixel(520, 81), kWhite); // the row's S samples end here
    // Edges in the last column of the sample before the change, rows 9 to 81.
    for (std::int32_t y = 9; y <= 81; ++y) {
        EXPECT_EQ(p.pixel(507, y), kBlack) << y;
        EXPECT_EQ(p.pixel(515, y), kBlack) << y;
    }
    EXPECT_EQ(p.pixel(507, 8), kWhite);
    EXPECT_EQ(p.pixel(507, 82), kWhite);
    EXPECT_EQ(p.pixel(506, 50), kWhite);
    EXPECT_EQ(p.pixel(519, 50), kWhite); // samples 4 and 5 are both 0: no edge at the end
    // The disabled lane stays white; the empty lane holds the time axis.
    for (std::int32_t y = 181; y < 201; ++y) EXPECT_EQ(p.pixel(500, y), kBlack) << y;
    EXPECT_EQ(p.pixel(500, 201), kWhite);
    EXPECT_EQ(p.pixel(501, 185), kWhite);
    for (std::int32_t y = 90; y < 180; ++y)
        for (std::int32_t x = 500; x < 520; ++x) ASSERT_EQ(p.pixel(x, y), kWhite) << x << "," << y;
    // The page is white up to 16 pixels before its right and bottom edges.
    EXPECT_EQ(p.pixel(522, 283), kWhite);
    EXPECT_EQ(p.pixel(523, 0), kUnpainted);
    EXPECT_EQ(p.pixel(0, 284), kUnpainted);
}

TEST_F(PrintPageTest, TheEdgeToTheNextRowsFirstSampleEndsTheRow) {
    theSampleBuffer.setSample(5, 1);        // first sample of row 2
    const TestCanvas p = draw(536, 560, 1); // 2 rows of 5 samples
    for (std::int32_t y = 9; y <= 81; ++y) EXPECT_EQ(p.pixel(519, y), kBlack) << y;
    for (std::int32_t x = 500; x < 504; ++x) EXPECT_EQ(p.pixel(x, 270 + 9), kBlack) << x;
    EXPECT_EQ(p.pixel(504, 270 + 81), kBlack);
}

TEST_F(PrintPageTest, TheLastPageEndsWithTheCapture) {
    theSampleBuffer.length = 12; // 2 pages of 2 rows of 5 samples
    theSampleBuffer.setSample(11, 1);
    ASSERT_EQ(capturePrintLayout(536, 560).pages, 2u);
    const TestCanvas p = draw(536, 560, 2);
    // Samples 10 (low) and 11 (high) on channel 1, then nothing.
    EXPECT_EQ(p.pixel(500, 81), kBlack);
    EXPECT_EQ(p.pixel(503, 45), kBlack);
    EXPECT_EQ(p.pixel(506, 9), kBlack);
    EXPECT_EQ(p.pixel(507, 45), kWhite) << "no edge to a sample past the end";
    EXPECT_EQ(p.pixel(508, 9), kWhite);
    EXPECT_EQ(p.pixel(508, 81), kWhite);
    // The second row would start past the end: it is left empty, labels and all; the first has
    // its two labels and the time of its first sample.
    ASSERT_EQ(p.log().texts.size(), 3u);
    EXPECT_EQ(p.log().texts[2].text, "10.00 us");
    EXPECT_EQ(std::count(p.pixels().begin() + 536 * 270, p.pixels().end(), kBlack), 0);
}

TEST_F(PrintPageTest, TimeLabelsOfALongCaptureTellNeighboursApart) {
    // One row of 40 samples at zoom 1024 from sample 524200, labels 20 samples (2 us) apart.
    theSettings.zoom = 1024;
    theSettings.clockHz = 10000000;
    auto times = [] {
        std::vector<std::string> texts;
        const TestCanvas page = draw(1800, 300, 13106);
        for (const TextCall& t : page.log().texts)
            if (t.text.ends_with(" ms")) texts.push_back(t.text);
        return texts;
    };
    EXPECT_EQ(times(), (std::vector<std::string>{"52.42 ms", "52.42 ms"}));
    ASSERT_TRUE(theSampleBuffer.setCapacity(kBaseCapacity + 1));
    theSampleBuffer.length = kBaseCapacity + 1;
    EXPECT_EQ(times(), (std::vector<std::string>{"52.420 ms", "52.422 ms"}));
}

TEST_F(PrintPageTest, AnnotationRowsLieBeneathTheLanesOfEachRow) {
    StoreDecoder uart{"uart", "UART", {{"rx-data", "RX data"}}, {{"rx-data", "RX", {0}}}};
    AnnotationStore store({uart});
    const std::string_view texts[] = {"48"};
    store.add(0, 0, 1, 3, texts);
    store.finish();
    const ShownAnnotations shown{&store, annotationRows(store, {}), false};
    thePrintedAnnotations = &shown;
    // Two lanes, one row of annotations and the empty lane: 360 a row.
    EXPECT_EQ(capturePrintLayout(4800, 6600).rows, 6600 / 360);
    const TestCanvas p = draw(560, 720, 1);
    thePrintedAnnotations = nullptr;
    // Samples 1 and 2 at b = 4 from column 500, in the lane under the two channels.
    EXPECT_EQ(p.pixel(504, 180 + 45), annotationColor(store, store.annotations()[0]));
    EXPECT_EQ(p.pixel(511, 180 + 45), annotationColor(store, store.annotations()[0]));
    EXPECT_EQ(p.pixel(512, 180 + 45), kWhite);
    EXPECT_EQ(p.pixel(504, 360 + 180 + 45), kWhite); // the second row's samples hold none
    std::vector<std::string> rowLabels;
    for (const TextCall& t : p.log().texts)
        if (t.text == "uart: RX") rowLabels.push_back(t.text);
    EXPECT_EQ(rowLabels.size(), 2u); // one a row
}

TEST_F(PrintPageTest, LabelsNumberNameAndStateOfEachChannel) {
    theSettings.channelCount = 4;
    theChannelSettings[0].highlighted = 1;
    theChannelSettings[1].name = std::string(26, 'a') + std::string(14, 'b');
    theChannelSettings[2].enabled = 0;
    theChannelSettings[3].enabled = 0;
    theChannelSettings[3].highlighted = 1;
    const TestCanvas p = draw(600, 1000, 1); // 2 rows of 450
    std::vector<TextCall> texts;
    for (const TextCall& t : p.log().texts)
        if (t.cell.left < 500) texts.push_back(t); // the labels, not the times
    ASSERT_EQ(texts.size(), 8u);
    const std::string expected[] = {" 1 : C1", " 2 : " + std::string(26, 'a'), " 3 : C3",
                                    " 4 : C4"};
    const Rgb colors[] = {kPrintHighlightedColor, kPrintEnabledColor, kPrintDisabledColor,
                          kPrintHighlightedColor};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TextCall& t = texts[i];
        const auto c = static_cast<std::int32_t>(i % 4);
        const std::int32_t top = 5 + 450 * static_cast<std::int32_t>(i / 4) + 90 * c;
        EXPECT_EQ(t.text, expected[c]) << i;
        EXPECT_EQ(t.style.color, colors[c]) << i;
        EXPECT_TRUE(t.style.opaque);
        EXPECT_EQ(t.style.background, kWhite);
        EXPECT_EQ(t.cell.left, 1);
        EXPECT_EQ(t.cell.right, 499);
        EXPECT_EQ(t.cell.top, top) << i;
        EXPECT_EQ(t.cell.bottom, top + 85) << i;
    }
}

TEST_F(PrintPageTest, DottedGridFromTheAxisEveryTenSamples) {
    theSettings.gridShow = 1;
    theSampleBuffer.length = 2000;
    // 59 samples per row, one row per page: row 1 of page 18 starts at sample 17 * 59 = 1003.
    const std::int32_t width = 516 + 59 * 4;
    const TestCanvas p = draw(width, 300, 18);
    const std::int32_t right = width - 16;

    for (std::int32_t y = 0; y < 180; ++y) {
        if (y == 81 || y == 171) continue; // the low levels of the traces, drawn over it
        EXPECT_EQ(p.pixel(500, y), hatch(500, y)) << y;
        // 500 + 4012 mod 40: the first line after the axis.
        EXPECT_EQ(p.pixel(512, y), hatch(512, y)) << y;
        EXPECT_EQ(p.pixel(712, y), hatch(712, y)) << y;
    }
    EXPECT_EQ(p.pixel(512, 0), kPrintGridColor);
    EXPECT_EQ(p.pixel(512, 1), kWhite);
    // Lines reach down over the channel lanes, not the empty one.
    EXPECT_EQ(p.pixel(512, 184), kWhite);
    for (std::int32_t x = 501; x < 552; ++x)
        if (x != 512) {
            EXPECT_EQ(p.pixel(x, 40), kWhite) << x;
        }
    // One horizontal line per lane border, from x 1 to W' - 2.
    for (std::int32_t y : {0, 90, 180})
        for (std::int32_t x = 1; x < right - 1; ++x) ASSERT_EQ(p.pixel(x, y), hatch(x, y)) << x;
    EXPECT_EQ(p.pixel(0, 90), kWhite);
    EXPECT_EQ(p.pixel(right - 1, 90), kWhite);
    EXPECT_EQ(p.pixel(200, 45), kWhite);
}

TEST_F(PrintPageTest, APageWithoutRoomForARowStaysWhite) {
    theSettings.gridShow = 1;
    const TestCanvas p = draw(1000, 260, 3);
    EXPECT_TRUE(p.log().texts.empty());
    for (std::int32_t y = 0; y < 244; ++y)
        for (std::int32_t x = 0; x < 984; ++x) ASSERT_EQ(p.pixel(x, y), kWhite);
}

TEST_F(PrintPageTest, APageTooNarrowForTracesShowsLabelsAndGrid) {
    theSettings.gridShow = 1;
    for (std::uint32_t i = 0; i < 100; ++i) theSampleBuffer.setSample(i, i & 1 ? 0xFF : 0);
    const TestCanvas p = draw(516, 300, 1);
    EXPECT_EQ(p.log().texts.size(), 2u);
    EXPECT_EQ(p.pixel(1, 90), hatch(1, 90));
    EXPECT_EQ(p.pixel(500, 3), hatch(500, 3));
    EXPECT_EQ(std::count(p.pixels().begin(), p.pixels().end(), kBlack), 0);
}

TEST_F(PrintPageTest, PagesPastTheStorageReadTheEmptyValue) {
    SampleBuffer small(16);
    std::swap(theSampleBuffer, small);
    theSampleBuffer.clear();
    theSampleBuffer.length = 4000; // a length that lies about the storage
    theSettings.channelCount = 8;
    theSettings.zoom = 1;
    // The row reaches far past the 16 + 2048 stored bytes: 0x80 is channel 8 high.
    const TestCanvas p = draw(4800, 900, 1);
    std::swap(theSampleBuffer, small);
    EXPECT_EQ(p.pixel(4400, 81), kBlack);
    EXPECT_EQ(p.pixel(4400, 7 * 90 + 9), kBlack);
}

} // namespace
