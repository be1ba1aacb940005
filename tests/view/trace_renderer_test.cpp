#include "trace_renderer.h"

#include "test_canvas.h"
#include "view_globals.h"

#include <algorithm>
#include <random>

namespace {

constexpr Rgb kWave = 0x000001;
constexpr Rgb kBackground = 0xFFFFFF;
constexpr Rgb kSelection = 0x0000F0;
constexpr Rgb kGrid = 0x00F000;
constexpr Rgb kCursor = 0x0A1EF0;

class TraceRendererTest : public ViewGlobals {
protected:
    void SetUp() override {
        ViewGlobals::SetUp();
        theSampleBuffer.length = 0x80000;
        theSettings.clockHz = 1000000;
        p.width = 400;
        p.height = 300; // bitmap 284 high: the whole 8-row grid
        p.zoom = 128;
        p.digitWidth = 8;
        p.colors = {kWave, kBackground, kSelection, 0, kGrid, kCursor};
    }

    TestCanvas draw() {
        TestCanvas window(p.width, p.height);
        drawTrace(window, p);
        return window;
    }

    // Columns of a bitmap row that show colour c.
    static std::vector<std::int32_t> columnsOf(const TestCanvas& w, std::int32_t bitmapY, Rgb c,
                                               std::int32_t fromX = 0) {
        std::vector<std::int32_t> xs;
        for (std::int32_t x = fromX; x < w.width(); ++x)
            if (w.pixel(x, bitmapY + 8) == c) xs.push_back(x);
        return xs;
    }

    static std::vector<TextCall> textsIn(const TestCanvas& w, Rgb color) {
        std::vector<TextCall> result;
        for (const TextCall& t : w.log().texts)
            if (t.style.color == color) result.push_back(t);
        return result;
    }

    PaintParams p;
};

TEST_F(TraceRendererTest, GridRowsAndTheMidScaleValue) {
    const TestCanvas w = draw();
    // Strips at top and bottom, everything else copied from the bitmap at y + 8.
    EXPECT_EQ(w.pixel(200, 0), kBackground);
    EXPECT_EQ(w.pixel(200, 299), kBackground);
    for (std::int32_t i = 0; i <= 8; ++i) {
        EXPECT_EQ(w.pixel(29, 8 + 32 * i), kGrid) << i;
        EXPECT_EQ(w.pixel(29 + 400 - 47 - 1, 8 + 32 * i), kGrid) << i;
        EXPECT_EQ(w.pixel(200, 8 + 32 * i + 1), kBackground) << i;
    }
    // Below the vertical lines, the last line shows where the rows end.
    EXPECT_EQ(w.pixel(29 + 400 - 47, 8 + 256), kBackground);
    // Axis over the grid height only.
    EXPECT_EQ(w.pixel(30, 8 + 255), kGrid);
    EXPECT_EQ(w.pixel(30, 8 + 257), kBackground);
    // Empty samples (128) lie one pixel above the middle line.
    EXPECT_EQ(w.pixel(100, 8 + 127), kWave);
    EXPECT_EQ(w.pixel(100, 8 + 128), kGrid);
}

TEST_F(TraceRendererTest, OneChannelGridIsOneRowButTheTraceKeepsItsHeight) {
    p.channelCount = 1;
    theSampleBuffer.samples[10] = 0;
    const TestCanvas w = draw();
    EXPECT_EQ(w.pixel(100, 8 + 32), kGrid);
    EXPECT_EQ(w.pixel(100, 8 + 64), kBackground);
    EXPECT_EQ(w.pixel(30, 8 + 33), kBackground);
    EXPECT_EQ(w.pixel(100, 8 + 127), kWave);
    EXPECT_EQ(w.pixel(40, 8 + 255), kWave); // value 0 at the bottom, far below the grid
}

TEST_F(TraceRendererTest, VerticalLinesFollowTheAbsoluteColumnScale) {
    struct Case {
        std::uint32_t gridPoints;
        std::uint32_t zoom;
        std::int32_t firstSample;
        std::int32_t firstLine;
        std::int32_t step;
    };
    const Case cases[] = {
        {0, 128, 0, 62, 32},  {0, 128, 10, 52, 32}, {10, 128, 0, 40, 10}, {1, 128, 0, 34, 4},
        {10, 256, 3, 44, 20}, {0, 1, 0, 62, 32},    {0, 1, 1280, 52, 32}, // 10 columns in at 128
                                                                          // samples per column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gridPoints << " " << c.zoom << " " << c.firstSample);
        p.gridPoints = c.gridPoints;
        p.zoom = c.zoom;
        p.firstSample = c.firstSample;
        const TestCanvas w = draw();
        const std::vector<std::int32_t> xs = columnsOf(w, 20, kGrid, 31); // right of the axis
        ASSERT_FALSE(xs.empty());
        EXPECT_EQ(xs.front(), c.firstLine);
        for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_EQ(xs[i] - xs[i - 1], c.step);
        EXPECT_LT(xs.back(), 400 - 16);
        EXPECT_GE(xs.back() + c.step, 400 - 16);
    }
}

TEST_F(TraceRendererTest, NoGridWhenSwitchedOff) {
    p.gridShow = false;
    p.timeScale = true;
    const TestCanvas w = draw();
    EXPECT_TRUE(columnsOf(w, 20, kGrid).empty());
    EXPECT_EQ(w.pixel(30, 8 + 20), kBackground);
    EXPECT_EQ(w.pixel(29, 8 + 32), kBackground);
    EXPECT_EQ(w.pixel(30, 8 + 258), kBackground); // no ticks either
}

TEST_F(TraceRendererTest, SelectionBandCoversTheSelectedColumns) {
    struct Case {
        std::int32_t firstSample, selBegin, selEnd;
        std::uint32_t zoom;
        std::int32_t left, right; // band columns left..right-1
    };
    const Case cases[] = {
        {0, 10, 20, 256, 50, 70},
        {15, 10, 20, 256, 30, 40}, // starts left of the trace
        {0, 300, 900, 128, 330, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selBegin << ".." << c.selEnd);
        p.gridShow = false;
        p.firstSample = c.firstSample;
        p.zoom = c.zoom;
        p.selActive = true;
        p.selBegin = c.selBegin;
        p.selEnd = c.selEnd;
        const std::vector<std::int32_t> xs = columnsOf(draw(), 5, kSelection);
        ASSERT_FALSE(xs.empty());
        EXPECT_EQ(xs.front(), c.left);
        EXPECT_EQ(xs.back(), c.right - 1);
        EXPECT_EQ(std::ssize(xs), c.right - c.left);
    }
    p.selActive = false;
    EXPECT_TRUE(columnsOf(draw(), 5, kSelection).empty());
    // Entirely left of the trace.
    p.selActive = true;
    p.firstSample = 100;
    p.selBegin = 10;
    p.selEnd = 100;
    EXPECT_TRUE(columnsOf(draw(), 5, kSelection).empty());
}

// Below zoom 1 the trace spans more than 2^31 samples: a band past them is drawn too.
TEST_F(TraceRendererTest, SelectionBandPast31Bits) {
    p.gridShow = false;
    p.zoom = 1;
    p.zoomOut = 20; // 2^27 samples a column
    p.selActive = true;
    p.selBegin = (std::int64_t{1} << 31) + (std::int64_t{1} << 28);
    p.selEnd = p.selBegin + (std::int64_t{1} << 28);
    EXPECT_EQ(columnsOf(draw(), 5, kSelection), (std::vector<std::int32_t>{30 + 18, 30 + 19}));
}

TEST_F(TraceRendererTest, ZoomedInTraceJoinsSampleToSample) {
    for (std::uint32_t i = 0; i < 20; ++i)
        theSampleBuffer.samples[i] = static_cast<std::uint8_t>(i * 10);
    theSampleBuffer.length = 10;
    p.zoom = 256;
    const TestCanvas w = draw();
    ASSERT_EQ(w.log().polylines.size(), 1u);
    const std::vector<Point>& pts = w.log().polylines[0];
    // Samples 0..12: the segment of sample 11 is the first past the length and the last drawn.
    ASSERT_EQ(pts.size(), 13u);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].x, 30 + 2 * static_cast<std::int32_t>(i));
        EXPECT_EQ(pts[i].y, 255 - static_cast<std::int32_t>(i * 10));
    }

    // Otherwise the scan ends after n segments.
    theSampleBuffer.length = 0x80000;
    p.zoom = 1024;
    const std::uint32_t n = (400 - 46) * 128 / 1024;
    EXPECT_EQ(draw().log().polylines[0].size(), n + 1);
}

TEST_F(TraceRendererTest, ZoomedOutColumnsShowTheMeanOfTheirSamples) {
    std::mt19937 random(7);
    for (std::uint32_t i = 0; i < 0x80000; ++i)
        theSampleBuffer.samples[i] = static_cast<std::uint8_t>(random());
    struct Case {
        std::uint32_t zoom;
        std::uint32_t averaged;
    };
    for (const Case c : {Case{1, 129}, Case{64, 3}, Case{16, 9}}) {
        SCOPED_TRACE(c.zoom);
        p.zoom = c.zoom;
        p.firstSample = 333;
        const TestCanvas w = draw();
        const std::vector<Point>& pts = w.log().polylines.at(0);
        ASSERT_EQ(pts.size(), 1u + (400 - 46));
        EXPECT_EQ(pts[0].x, 30);
        EXPECT_EQ(pts[0].y, 255 - static_cast<std::int32_t>(theSampleBuffer.samples[333]));
        for (std::int32_t col : {0, 1, 77, 353}) {
            const std::uint32_t s = 333 + 128 * static_cast<std::uint32_t>(col) / c.zoom;
            std::uint32_t sum = 0;
            for (std::uint32_t j = 0; j < c.averaged; ++j)
                sum += 255 - theSampleBuffer.samples[s + j];
            EXPECT_EQ(pts[1 + col].x, 30 + col);
            EXPECT_EQ(pts[1 + col].y, static_cast<std::int32_t>(sum / c.averaged)) << col;
        }
    }
}

// Below zoom 1 a column is a bar from the least to the largest of its samples (and the first
// of the next column), so a single-sample pulse still shows.
TEST_F(TraceRendererTest, BelowZoomOneAColumnSpansItsSamplesFromMinToMax) {
    p.zoom = 1;
    p.zoomOut = 2; // 512 samples a column
    p.firstSample = 1000;
    const std::uint32_t pulse = 1000 + 512 * 40 + 300; // in column 40
    const std::uint32_t dip = 1000 + 512 * 90;         // first of column 90, last of 89
    {
        const EditScope step("Draw", {0, 0x80000});
        theSampleBuffer.setSample(pulse, 0xF0);
        theSampleBuffer.setSample(dip, 0x10);
    }
    const TestCanvas w = draw();
    EXPECT_TRUE(w.log().polylines.empty());
    auto waveRows = [&](std::int32_t column) {
        std::vector<std::int32_t> rows;
        for (std::int32_t y = 0; y < 284; ++y)
            if (w.pixel(30 + column, y + 8) == kWave) rows.push_back(y);
        return rows;
    };
    auto span = [](std::int32_t top, std::int32_t bottom) {
        std::vector<std::int32_t> rows;
        for (std::int32_t y = top; y <= bottom; ++y) rows.push_back(y);
        return rows;
    };
    EXPECT_EQ(waveRows(39), span(127, 127));
    EXPECT_EQ(waveRows(40), span(255 - 0xF0, 127));
    EXPECT_EQ(waveRows(41), span(127, 127));
    EXPECT_EQ(waveRows(89), span(127, 255 - 0x10));
    EXPECT_EQ(waveRows(90), span(127, 255 - 0x10));
    // The last column is the one that holds the last sample.
    theSampleBuffer.length = 1000 + 512 * 100 + 1;
    const TestCanvas shorter = draw();
    EXPECT_EQ(shorter.pixel(30 + 100, 127 + 8), kWave);
    EXPECT_NE(shorter.pixel(30 + 101, 127 + 8), kWave);
}

TEST_F(TraceRendererTest, ZoomedOutTraceStopsPastTheLength) {
    theSampleBuffer.length = 1000;
    p.zoom = 1;
    // Column 7 starts at sample 896, column 8 at 1024 > length and is the last.
    EXPECT_EQ(draw().log().polylines.at(0).size(), 1u + 9);
}

TEST_F(TraceRendererTest, PositionsOutsideTheStorageReadAsEmpty) {
    // A first sample that no geometry update has pulled back yet.
    p.firstSample = -300;
    p.zoom = 1;
    const std::vector<Point> left = draw().log().polylines.at(0);
    EXPECT_EQ(left[0].y, 127);
    EXPECT_EQ(left[1].y, 127);
    p.firstSample = 0x80000 + 5000;
    p.zoom = 256;
    EXPECT_EQ(draw().log().polylines.at(0).size(), 2u);
}

TEST_F(TraceRendererTest, TimeScaleLabelsAreWholeGridStepsApart) {
    p.timeScale = true;
    const TestCanvas w = draw();
    const std::vector<TextCall> texts = textsIn(w, kScaleTextColor);
    // Nine digits of 8 need 72 columns: three grid steps of 32.
    std::vector<TextCall> times;
    for (const TextCall& t : texts)
        if (t.cell.top == 256 + 2) times.push_back(t);
    ASSERT_EQ(times.size(), 4u); // limit 384 - 88 = 296: x 30, 126, 222, 318
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(times[i].cell.left, 30 + 96 * static_cast<std::int32_t>(i));
        EXPECT_EQ(times[i].cell.right - times[i].cell.left, 64);
        EXPECT_EQ(times[i].cell.bottom, 256 + 16);
        EXPECT_FALSE(times[i].style.opaque);
    }
    EXPECT_EQ(times[0].text, "0");
    EXPECT_EQ(times[1].text, "96.00 us");
    EXPECT_EQ(times[3].text, "288.00 us");
    // Ticks below the grid at each label.
    EXPECT_EQ(w.pixel(126, 8 + 256 + 4), kGrid);
    EXPECT_EQ(w.pixel(126, 8 + 256 + 5), kBackground);

    // Division labels, one per horizontal line.
    std::vector<TextCall> divisions;
    for (const TextCall& t : texts)
        if (t.cell.left == 4) divisions.push_back(t);
    ASSERT_EQ(divisions.size(), 9u);
    const char* expected[] = {" 4", " 3", " 2", " 1", " 0", "-1", "-2", "-3", "-4"};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(divisions[i].text, expected[i]);
        EXPECT_EQ(divisions[i].cell.top, 32 * static_cast<std::int32_t>(i));
        EXPECT_EQ(divisions[i].cell.right, 29);
        EXPECT_EQ(divisions[i].cell.bottom, 27 + 32 * static_cast<std::int32_t>(i));
    }
}

TEST_F(TraceRendererTest, LabelsOfALongCaptureTakeThePlacesThatTellThemApart) {
    // 12 samples at 10 MHz between labels, 1.2 us: two places of ms repeat.
    p.timeScale = true;
    p.zoom = 1024;
    p.firstSample = 524188;
    theSettings.clockHz = 10000000;
    auto labels = [&] {
        std::vector<TextCall> times;
        for (const TextCall& t : textsIn(draw(), kScaleTextColor))
            if (t.cell.top == 256 + 2) times.push_back(t);
        return times;
    };
    theSampleBuffer.length = kBaseCapacity;
    std::vector<TextCall> times = labels();
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times[0].text, "52.42 ms");
    EXPECT_EQ(times[1].text, "52.42 ms");

    // One more sample and they differ, each cell a digit wider for its third place, a digit
    // short of the next label; the last keeps as far from the edge.
    ASSERT_TRUE(theSampleBuffer.setCapacity(kBaseCapacity + 1));
    theSampleBuffer.length = kBaseCapacity + 1;
    times = labels();
    ASSERT_EQ(times.size(), 3u); // limit 384 - 96 = 288: x 30, 126, 222
    EXPECT_EQ(times[0].text, "52.419 ms");
    EXPECT_EQ(times[1].text, "52.420 ms");
    EXPECT_EQ(times[2].text, "52.421 ms");
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(times[i].cell.left, 30 + 96 * static_cast<std::int32_t>(i));
        EXPECT_EQ(times[i].cell.right - times[i].cell.left, 9 * 8);
    }

    // Where a wider cell would leave less than a digit to the next label, the labels move
    // apart by grid steps: at 16 MHz 12 samples need seven places, 16 six.
    ASSERT_TRUE(theSampleBuffer.setCapacity(16000100));
    theSampleBuffer.length = 16000100;
    theSettings.clockHz = 16000000;
    p.firstSample = 16000000;
    times = labels();
    ASSERT_EQ(times.size(), 3u); // limit 384 - 120 = 264: x 30, 158, 286
    EXPECT_EQ(times[0].text, "1.000000 s");
    EXPECT_EQ(times[1].text, "1.000001 s");
    EXPECT_EQ(times[1].cell.left, 30 + 128);
    EXPECT_EQ(times[1].cell.right - times[1].cell.left, 12 * 8);
}

TEST_F(TraceRendererTest, LabelsStartFromTheFirstSampleAndSkipNarrowWindows) {
    p.timeScale = true;
    p.firstSample = 1000;
    p.zoom = 64; // 96 columns are 192 samples
    std::vector<TextCall> texts = textsIn(draw(), kScaleTextColor);
    EXPECT_EQ(texts[0].text, "1.00 ms");
    EXPECT_EQ(texts[1].text, "1.19 ms");

    p.width = 100; // limit 84 - 88 < 0: division labels only
    texts = textsIn(draw(), kScaleTextColor);
    EXPECT_EQ(texts.size(), 9u);
}

TEST_F(TraceRendererTest, RemarksAndMarkers) {
    theSettings.remarksEnabled = 1;
    theSampleBuffer.writeRemark(5, "|");
    theSampleBuffer.writeRemark(20, "ab|c");
    theSampleBuffer.writeRemark(40, "x&y");
    p.remarksEnabled = true;
    p.zoom = 256;
    const Rgb marker = markerColor(kGrid);

    struct Case {
        bool timeScale;
        std::int32_t rowTop;
        bool opaque;
    };
    for (const Case c : {Case{true, 28 + 32 * 9, false}, Case{false, 256 + 3, true}}) {
        SCOPED_TRACE(c.timeScale);
        p.timeScale = c.timeScale;
        const TestCanvas w = draw();
        const std::vector<TextCall> remarks = textsIn(w, kRemarkTextColor);
        ASSERT_EQ(remarks.size(), 2u);
        EXPECT_EQ(remarks[0].text, "ab|c");
        EXPECT_EQ(remarks[0].cell.left, 30 + 40);
        EXPECT_EQ(remarks[0].cell.right, 30 + 40 + 4 * (8 + 2));
        EXPECT_EQ(remarks[0].cell.top, c.rowTop);
        EXPECT_EQ(remarks[0].cell.bottom, c.rowTop + 16);
        EXPECT_EQ(remarks[0].style.opaque, c.opaque);
        EXPECT_EQ(remarks[1].text, "x&y");
        // Marker lines at "|" and at the "|" inside "ab|c", one row past the grid.
        for (std::int32_t x : {30 + 10, 30 + 44}) {
            EXPECT_EQ(w.pixel(x, 8 + 3), marker) << x;
            EXPECT_EQ(w.pixel(x, 8 + 256), marker) << x;
            EXPECT_NE(w.pixel(x, 8 + 257), marker) << x;
        }
        EXPECT_EQ(columnsOf(w, 3, marker).size(), 2u);
    }

    p.remarksEnabled = false;
    const TestCanvas w = draw();
    EXPECT_TRUE(textsIn(w, kRemarkTextColor).empty());
    EXPECT_TRUE(columnsOf(w, 3, marker).empty());
}

TEST_F(TraceRendererTest, NarrowWindowShowsBandAndGridOnly) {
    p.timeScale = true;
    p.remarksEnabled = true;
    p.selActive = true;
    p.selBegin = 0;
    p.selEnd = 2;
    p.cursorShown = true;
    p.cursorX = 40;
    p.width = 50;
    TestCanvas w = draw();
    EXPECT_TRUE(w.log().polylines.empty());
    EXPECT_TRUE(w.log().texts.empty());
    EXPECT_EQ(w.pixel(30, 8 + 100), kGrid);
    EXPECT_EQ(w.pixel(29, 8 + 32), kGrid);
    EXPECT_EQ(w.pixel(40, 8 + 100), kBackground); // no cursor
    p.width = 51;
    w = draw();
    EXPECT_EQ(w.log().polylines.size(), 1u);
    EXPECT_FALSE(w.log().texts.empty());
}

TEST_F(TraceRendererTest, ZoomZeroDrawsNothing) {
    p.zoom = 0;
    const TestCanvas w = draw();
    EXPECT_TRUE(
        std::all_of(w.pixels().begin(), w.pixels().end(), [](Rgb c) { return c == kUnpainted; }));
}

TEST_F(TraceRendererTest, CursorLineIsUndoneByASecondInversion) {
    const Rect client{0, 0, p.width, p.height};
    const TestCanvas plain = draw();

    TestCanvas window = draw();
    CursorLine cursor;
    cursor.show(window, client, 100, 50, true, kCursor);
    ASSERT_TRUE(cursor.shown());
    EXPECT_EQ(window.pixel(100, 9), kCursor); // on white it shows in the cursor colour
    EXPECT_EQ(window.pixel(100, 8), kGrid ^ cursorInversion(kCursor));
    EXPECT_EQ(window.pixel(100, 291), kCursor);
    EXPECT_EQ(window.pixel(100, 7), kBackground);
    EXPECT_EQ(window.pixel(100, 292), kBackground);
    EXPECT_EQ(window.pixel(101, 9), kBackground);

    // A repaint while the line is shown draws it at the same place, so an erase after the
    // repaint restores the trace exactly.
    p.cursorShown = cursor.shown();
    p.cursorX = cursor.x();
    drawTrace(window, p);
    EXPECT_EQ(window.pixel(100, 9), kCursor);
    cursor.show(window, client, 0, 0, false, kCursor);
    EXPECT_FALSE(cursor.shown());
    EXPECT_EQ(window.pixels(), plain.pixels());

    // Moving it erases the old column; right of the client it is remembered but not drawn.
    cursor.show(window, client, 120, 60, true, kCursor);
    cursor.show(window, client, 130, 61, true, kCursor);
    EXPECT_EQ(window.pixel(120, 100), kBackground);
    EXPECT_EQ(window.pixel(130, 100), kCursor);
    cursor.show(window, client, 400, 62, true, kCursor);
    EXPECT_FALSE(cursor.shown());
    EXPECT_EQ(cursor.x(), 400);
    EXPECT_EQ(cursor.y(), 62);
    EXPECT_EQ(window.pixels(), plain.pixels());
}

TEST_F(TraceRendererTest, ParamsOfTheViewComeFromTheSharedState) {
    theSettings.zoom = 512;
    theSettings.channelCount = 4;
    theSettings.timeScale = 1;
    theSettings.gridPoints = 7;
    theSettings.colors[ColorGrid] = 0x123456;
    theViewState = ViewState{77, 0, 80, 90, 1};
    theSampleBuffer.length = 0x80000;
    ViewGeometry g;
    g.update(600, 9, 14);
    CursorLine cursor;
    const PaintParams v = viewPaintParams(g, 321, cursor);
    EXPECT_EQ(v.width, 600);
    EXPECT_EQ(v.height, 321);
    EXPECT_EQ(v.zoom, 512u);
    EXPECT_EQ(v.firstSample, 77);
    EXPECT_EQ(v.selBegin, 80);
    EXPECT_EQ(v.selEnd, 90);
    EXPECT_TRUE(v.selActive);
    EXPECT_EQ(v.channelCount, 4u);
    EXPECT_TRUE(v.timeScale);
    EXPECT_EQ(v.gridPoints, 7u);
    EXPECT_EQ(v.digitWidth, 9);
    EXPECT_EQ(v.colors[ColorGrid], 0x123456u);
    EXPECT_FALSE(v.cursorShown);
}

} // namespace
