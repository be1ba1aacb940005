/*
 * Checks the scroll, zoom and column arithmetic of the trace view against worked numbers. A
 * geometry takes its inputs from shared globals (capture length, zoom, zoom-out level, first
 * visible sample), and `update` derives widths, visible samples, scroll step and range from them.
 * Scroll calls turn a bar position into a first sample, and the sync call goes the other way. Zoom
 * calls change the globals, so the tests call `update` again before reading derived fields such as
 * `visibleSamples` and `scrollRange`.
 */
#include "view_geometry.h"

#include "scripted_boxes.h"
#include "view_globals.h"

namespace {

class ViewGeometryTest : public ViewGlobals {
protected:
    // Leaves `firstSample` and the selection as they are, so a test can set `firstSample` first
    // and see how `update` treats it. Inside a loop, the value left by the previous case carries
    // over.
    ViewGeometry layout(std::uint32_t length, std::int32_t clientWidth, std::uint32_t zoom) {
        theSampleBuffer.length = length;
        theSettings.zoom = zoom;
        ViewGeometry g;
        g.update(clientWidth, 8, 13);
        return g;
    }
};

// Expected values for one layout. At zoom 128 a column is one sample, so `visibleSamples` is the
// trace width times 128 / zoom: 1000 columns give 128000 at zoom 1 and 125 at zoom 1024.
struct LayoutCase {
    std::uint32_t length;
    std::int32_t clientWidth;
    std::uint32_t zoom;
    std::uint32_t visibleSamples;
    std::int32_t maxFirstSample;
    std::int32_t scrollStep;
    // Whole steps up to `maxFirstSample` plus an overscroll of 128 / zoom positions, at least one.
    // For 523288 at step 17 that is 30781 + 1; at zoom 1 it is 128 more. It is 0 when everything
    // fits.
    std::int32_t scrollRange;
};

TEST_F(ViewGeometryTest, ScrollModelFollowsLengthWidthAndZoom) {
    const LayoutCase cases[] = {
        {1024, 542, 128, 500, 524, 1, 525},
        {0x80000, 1042, 1, 128000, 396288, 13, 30483 + 128},
        {0x80000, 1042, 128, 1000, 523288, 17, 30782},
        {0x80000, 1042, 1024, 125, 524163, 17, 30834},
        // No wider than the trace: no scrolling.
        {500, 542, 128, 500, 0, 1, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.length << " wide " << c.clientWidth << " zoom " << c.zoom);
        const ViewGeometry g = layout(c.length, c.clientWidth, c.zoom);
        EXPECT_EQ(g.traceWidth, c.clientWidth - 42);
        EXPECT_EQ(g.visibleSamples, c.visibleSamples);
        EXPECT_EQ(g.maxFirstSample, c.maxFirstSample);
        // The step is the excess divided by 32500 positions, rounded up: 396288 / 32500 is 12.2,
        // so 13, and 523288 / 32500 is 16.1, so 17.
        EXPECT_EQ(g.scrollStep, c.scrollStep);
        EXPECT_EQ(g.scrollRange, c.scrollRange);
        EXPECT_EQ(g.scrollBarShown(), c.scrollRange > 0);
        // The selection may reach the right edge of the trace even when the capture is shorter
        // than the view.
        EXPECT_EQ(g.selLimit, std::max(c.length, c.visibleSamples));
        EXPECT_EQ(g.digitWidth, 8);
    }
}

// Sweeps from a single trace column (width 43) upwards. The length 32501 sits just above the 32500
// positions the step is computed for, where rounding down would matter most.
TEST_F(ViewGeometryTest, ScrollRangeNeverPassesTheBarLimit) {
    ScriptedBoxes boxes;
    for (std::uint32_t zoom = 1; zoom <= 1024; zoom *= 2)
        for (std::int32_t width = 43; width < 4000; width += 37)
            for (std::uint32_t length : {0x80000u, 0x7FFFFu, 40000u, 32501u}) {
                const ViewGeometry g = layout(length, width, zoom);
                ASSERT_LE(g.scrollRange, kMaxScrollPosition) << zoom << " " << width;
                ASSERT_GE(g.scrollStep, 1);
                // The last position still reaches the last full trace.
                ASSERT_GE(std::int64_t{g.scrollRange} * g.scrollStep, g.maxFirstSample);
            }
    EXPECT_TRUE(boxes.shown.empty());
}

// Lengths above 2^31 do not fit a signed 32-bit sample position, so first samples must be carried
// in 64 bits while bar positions stay small.
TEST_F(ViewGeometryTest, LongCapturesScrollAndMapColumnsExactlyPast32Bits) {
    ScriptedBoxes boxes;
    ViewGeometry g = layout(0xC0000000u, 1042, 128);
    EXPECT_EQ(g.maxFirstSample, 0xC0000000 - 1000);
    // 3221224472 / 32500 is 99114.6, rounded up to 99115.
    EXPECT_EQ(g.scrollStep, 99115);
    EXPECT_EQ(g.scrollRange, 32499 + 1);
    EXPECT_TRUE(boxes.shown.empty());

    // The last position shows the end and the one sample of overscroll a position of one
    // sample gives at this zoom, not a position's 99115 samples past it.
    EXPECT_TRUE(g.scrollKey(ScrollKey::End, 0));
    EXPECT_EQ(theViewState.firstSample, g.maxFirstSample + 1);
    EXPECT_TRUE(g.scrollKey(ScrollKey::Left, g.scrollRange));
    // Left moves two positions, from 32500 to 32498. Away from the end, a position is simply
    // multiplied by the step.
    EXPECT_EQ(theViewState.firstSample, std::int64_t{99115} * 32498);
    EXPECT_EQ(g.scrollBar(ScrollRequest::Right, 0, 0).position, 32500);
    // 32500 * 99115 would be 13028 samples past `maxFirstSample`, so the last position is held at
    // one sample past it.
    EXPECT_EQ(theViewState.firstSample, g.maxFirstSample + 1);
    EXPECT_EQ(g.scrollBar(ScrollRequest::Thumb, 0, 32499).position, 32499);
    EXPECT_EQ(theViewState.firstSample, std::int64_t{99115} * 32499);
    theViewState.firstSample = g.maxFirstSample;
    // The last sample of the capture falls in the last of the 1000 columns, and the next line maps
    // that column back to it.
    EXPECT_EQ(g.columnOf(0xBFFFFFFF), kTraceLeft + 999);
    EXPECT_EQ(g.sampleAtX(kTraceLeft + 999), 0xBFFFFFFF);
    theViewState.firstSample = 0;
    EXPECT_EQ(g.columnOf(0xBFFFFFFF), INT32_MAX); // far off screen, held at the limit

    // The largest capture at the smallest zoom still fits the bar.
    g = layout(kLargestCapacity, 1042, 1);
    EXPECT_EQ(g.maxFirstSample, std::int64_t{kLargestCapacity} - 128000);
    EXPECT_EQ(g.scrollStep, 132149);
    EXPECT_EQ(g.scrollRange, 32627);
    EXPECT_TRUE(boxes.shown.empty());

    // A page of almost 2^31 positions from near the end.
    g = layout(0x7FFFFF80u + 30000, 16777215 + 42, 1);
    ASSERT_EQ(g.visibleSamples, 0x7FFFFF80u);
    // 16777215 columns of 128 samples make a page of 2147483520 positions at step 1, while only
    // 30000 samples lie outside the view.
    ASSERT_EQ(g.scrollRange, 30000 + 128);
    g.scrollPos = 30100;
    // 30100 plus the page is 2147513620, above the 32-bit signed maximum. The sum has to be
    // clamped to the range before it is narrowed, or it would wrap to a negative position.
    EXPECT_TRUE(g.scrollKey(ScrollKey::PageDown, 30100));
    EXPECT_EQ(g.scrollPos, 30128);
    EXPECT_TRUE(g.scrollKey(ScrollKey::PageUp, 30128));
    EXPECT_EQ(g.scrollPos, 0);
}

// `update` writes back to the globals: it limits `firstSample` to `maxFirstSample` and replaces a
// zoom of 0, which would otherwise be a divisor, with 1.
TEST_F(ViewGeometryTest, FirstSampleIsPulledBackAndZoomZeroRepaired) {
    theViewState.firstSample = 600;
    ViewGeometry g = layout(1024, 542, 128);
    EXPECT_EQ(theViewState.firstSample, 524);
    EXPECT_EQ(g.scrollPos, 524);

    // A negative first sample counts as past the end.
    theViewState.firstSample = -5;
    g = layout(1024, 542, 128);
    EXPECT_EQ(theViewState.firstSample, 524);

    theViewState.firstSample = 3400;
    g = layout(0x80000, 1042, 0);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 1u);
    EXPECT_EQ(theViewState.firstSample, 3400);
    // 3400 is not a multiple of step 13. The position rounds down to 261 while the first sample
    // stays at 3400 rather than snapping to 3393.
    EXPECT_EQ(g.scrollPos, 3400 / 13);

    theViewState.firstSample = 100;
    g = layout(300, 542, 128);
    // 300 samples fit in 500 columns, so `maxFirstSample` is 0 and any scroll offset is dropped.
    EXPECT_EQ(theViewState.firstSample, 0);
}

TEST_F(ViewGeometryTest, SampleAndColumnMapping) {
    theViewState.firstSample = 100;
    ViewGeometry g = layout(0x80000, 1042, 128);
    EXPECT_EQ(g.sampleAtX(30), 100);
    EXPECT_EQ(g.sampleAtX(40), 110);
    EXPECT_EQ(g.columnOf(110), 40);
    // No `update` follows: the mapping reads the zoom from the settings at each call.
    theSettings.zoom = 256;
    EXPECT_EQ(g.sampleAtX(41), 105);
    // At zoom 256 a sample covers two columns. Columns 40 and 41 both belong to sample 105, and
    // `columnOf` returns the first of them.
    EXPECT_EQ(g.columnOf(105), 40);
    theSettings.zoom = 1;
    EXPECT_EQ(g.sampleAtX(31), 228);
    EXPECT_EQ(g.columnOf(228), 31);
    EXPECT_EQ(rowAtY(8), 0);
    // Rows are 32 pixels high below a strip of 8: (39 - 8) / 32 is 0 and (40 - 8) / 32 is 1.
    EXPECT_EQ(rowAtY(39), 0);
    EXPECT_EQ(rowAtY(40), 1);
}

// Steps double or halve within 1 to 1024. Values that are not powers of two land on one as well:
// 700 goes up to 1024 and 3 goes down to 1.
TEST_F(ViewGeometryTest, ZoomSteps) {
    EXPECT_EQ(zoomedIn(1024), 1024u);
    EXPECT_EQ(zoomedIn(128), 256u);
    EXPECT_EQ(zoomedIn(700), 1024u);
    EXPECT_EQ(zoomedOut(1), 1u);
    EXPECT_EQ(zoomedOut(128), 64u);
    EXPECT_EQ(zoomedOut(3), 1u);
    EXPECT_EQ(kZoomFull, 256u);
}

// The ideal zoom is trace width * 128 / span, rounded to the nearer power of two with ties going
// to the larger, then held within 1 to 1024. An empty or reversed span gets the largest zoom
// instead of a division by zero.
TEST_F(ViewGeometryTest, FittingZoomIsTheNearestPowerOfTwo) {
    struct Case {
        std::int32_t traceWidth;
        std::int32_t span;
        std::uint32_t zoom;
    };
    const Case cases[] = {
        {1000, 500, 256},   // exact fit, not halved
        {1000, 1000, 128},  //
        {1000, 300, 512},   // 426.7 lies nearer 512 than 256
        {1000, 600, 256},   // 213.3 lies nearer 256 than 128
        {3, 128, 4},        // 3: exactly between 2 and 4 keeps the larger
        {1000, 1000000, 1}, // below 1
        {1000, 0, 1024},    // empty selection
        {1000, -50, 1024},  // reversed selection
        {1000, 10, 1024},   // above the largest zoom
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittingZoom(c.traceWidth, c.span), c.zoom) << c.traceWidth << "/" << c.span;

    // Below zoom 1: 1000 columns show 128000 samples at zoom 1, 256000 at zoomOut 1.
    const struct {
        std::int64_t span;
        std::uint32_t zoomOut;
    } below[] = {
        {128000, 0}, {170666, 0}, // the zoom that fits, 0.75, is as near 1 as 1/2: the larger
        {170667, 1}, {256000, 1}, {0x80000 + 1, 2}, {10000000, 6}, {0, 0}, {-5, 0}, {1000, 0},
    };
    // Nearest does not mean fitting: 10000000 samples in 1000 columns give level 6, which shows
    // 8192000 of them. Zoom Min has to go to level 7 for the same capture.
    for (const auto& c : below) EXPECT_EQ(fittingZoomOut(1000, c.span), c.zoomOut) << c.span;
}

TEST_F(ViewGeometryTest, FitSelectionStartsAtTheSelection) {
    ViewGeometry g = layout(0x80000, 1042, 1);
    theViewState.selBegin = 2000;
    theViewState.selEnd = 2500;
    theViewState.selActive = 1;
    fitSelection(g.traceWidth);
    EXPECT_EQ(theViewState.firstSample, 2000);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 256u);
    g.update(1042, 8, 13);
    // `update` has already set `scrollPos` from the first sample, so syncing again reports no move
    // and leaves 2000 alone, although it is no multiple of the step.
    EXPECT_FALSE(g.syncScrollFromFirstSample(g.scrollPos));
    EXPECT_EQ(theViewState.firstSample, 2000);

    // A selection wider than zoom 1 shows is viewed below it.
    theViewState.selBegin = 0;
    theViewState.selEnd = 0x80000;
    fitSelection(g.traceWidth);
    g.update(1042, 8, 13);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 1u);
    // 128000 / 524288 is 0.244, nearest to 1/4, hence two halvings below zoom 1.
    EXPECT_EQ(theViewState.zoomOut, 2u);
}

// Line requests move one position and page requests ten, whatever the number of visible samples.
// Every result is held between 0 and the range, including a thumb position of 32000.
TEST_F(ViewGeometryTest, ScrollBarRequests) {
    struct Case {
        ScrollRequest request;
        std::int32_t barPos;
        std::int32_t thumb;
        std::int32_t position;
    };
    // 0x80000 samples, 1042 wide, zoom 128: step 17, range 30782.
    const Case cases[] = {
        {ScrollRequest::LineLeft, 50, 0, 49},     {ScrollRequest::LineRight, 50, 0, 51},
        {ScrollRequest::PageLeft, 50, 0, 40},     {ScrollRequest::PageRight, 50, 0, 60},
        {ScrollRequest::PageLeft, 5, 0, 0},       {ScrollRequest::PageRight, 30780, 0, 30782},
        {ScrollRequest::Thumb, 50, 32000, 30782}, {ScrollRequest::Thumb, 50, 1234, 1234},
        {ScrollRequest::Left, 50, 0, 0},          {ScrollRequest::Right, 50, 0, 30782},
    };
    for (const Case& c : cases) {
        ViewGeometry g = layout(0x80000, 1042, 128);
        // Overrides the position `update` derived from the first sample the previous case left
        // behind.
        g.scrollPos = c.barPos;
        const ScrollBarMove move = g.scrollBar(c.request, c.barPos, c.thumb);
        EXPECT_EQ(move.position, c.position);
        EXPECT_EQ(move.moved, c.position != c.barPos);
        EXPECT_EQ(g.scrollPos, c.position);
        // At this length the end position is a plain product too: 30782 * 17 is 523294, six
        // samples past `maxFirstSample`.
        EXPECT_EQ(theViewState.firstSample, 17 * c.position);
    }
}

// One wheel unit is one position, with the sign reversed: -120 takes 50 to 170, and 240 from 170
// stops at 0. The return value tells whether the position changed.
TEST_F(ViewGeometryTest, WheelMovesTowardsTheStartWhenTurnedAway) {
    ViewGeometry g = layout(0x80000, 1042, 128);
    g.scrollPos = 50;
    EXPECT_TRUE(g.wheel(-120, 50));
    EXPECT_EQ(g.scrollPos, 170);
    EXPECT_EQ(theViewState.firstSample, 170 * 17);
    EXPECT_TRUE(g.wheel(240, 170));
    EXPECT_EQ(g.scrollPos, 0);
    // Already at the start: nothing to redraw.
    EXPECT_FALSE(g.wheel(120, 0));

    g = layout(1024, 542, 128); // range 525
    g.scrollPos = 500;
    EXPECT_TRUE(g.wheel(-120, 500));
    EXPECT_EQ(g.scrollPos, 525);
}

// The new first sample is the sample under the pointer minus the columns left of it at the new
// zoom. From 1100, three notches in give 1100 - 100 / 8 = 1088, and one notch out gives 1100 - 200
// = 900.
TEST_F(ViewGeometryTest, CtrlWheelZoomsAroundTheSampleUnderThePointer) {
    struct Case {
        std::uint32_t zoom;
        std::int32_t first;
        std::int32_t x;
        int notches;
        std::uint32_t newZoom;
        std::int32_t newFirst;
    };
    // Column 130 shows sample first + 100 at zoom 128.
    for (const Case c : {Case{128, 1000, 130, 1, 256, 1050}, Case{128, 1000, 130, -1, 64, 900},
                         Case{128, 1000, 130, 3, 1024, 1088}, Case{1024, 1000, 130, 1, 1024, 1000},
                         Case{1, 0, 130, -1, 1, 0}, Case{128, 50, 130, -1, 64, 0},
                         Case{64, 1000, 10, 1, 128, 1000}}) {
        SCOPED_TRACE(c.first + c.zoom * 1000 + c.notches);
        ViewGeometry g = layout(0x80000, 1042, c.zoom);
        theViewState.firstSample = c.first;
        // A pointer left of the trace counts as its first column, so zooming from x = 10 keeps
        // `firstSample`.
        const std::int32_t kept = g.sampleAtX(std::max(c.x, kTraceLeft));
        g.zoomAtColumn(c.x, c.notches);
        EXPECT_EQ(std::uint32_t{theSettings.zoom}, c.newZoom);
        EXPECT_EQ(theViewState.firstSample, c.newFirst);
        // When the new first sample is held at 0, the sample under the pointer has to shift: 150 -
        // 200 would be -50.
        if (c.newFirst > 0 && c.x >= kTraceLeft) EXPECT_EQ(g.sampleAtX(c.x), kept);
    }
}

// Unlike the scroll bar's page request, the page keys move by a screenful. Left and Right move two
// positions, Up and Down one.
TEST_F(ViewGeometryTest, ScrollKeys) {
    struct Case {
        ScrollKey key;
        std::int32_t position;
    };
    // Page: visibleSamples 1000 / step 17 = 58 positions.
    const Case cases[] = {
        {ScrollKey::PageUp, 100 - 58}, {ScrollKey::PageDown, 100 + 58}, {ScrollKey::Home, 0},
        {ScrollKey::End, 30782},       {ScrollKey::Left, 98},           {ScrollKey::Right, 102},
        {ScrollKey::Up, 99},           {ScrollKey::Down, 101},
    };
    for (const Case& c : cases) {
        ViewGeometry g = layout(0x80000, 1042, 128);
        g.scrollPos = 100;
        EXPECT_TRUE(g.scrollKey(c.key, 100));
        EXPECT_EQ(g.scrollPos, c.position);
        EXPECT_EQ(theViewState.firstSample, 17 * c.position);
    }
    ViewGeometry g = layout(0x80000, 1042, 128);
    g.scrollPos = 1;
    EXPECT_TRUE(g.scrollKey(ScrollKey::PageUp, 1));
    EXPECT_EQ(g.scrollPos, 0);
}

// Syncing moves the bar to the nearest position at or below the first sample, 1710 / 17 = 100,
// without rounding the sample to 1700.
TEST_F(ViewGeometryTest, SyncKeepsTheFirstSampleItWasGiven) {
    ViewGeometry g = layout(0x80000, 1042, 128);
    theViewState.firstSample = 1710;
    EXPECT_TRUE(g.syncScrollFromFirstSample(0));
    EXPECT_EQ(g.scrollPos, 100);
    EXPECT_EQ(theViewState.firstSample, 1710);
    // A step smaller than scrollStep may leave the position where it was.
    theViewState.firstSample = 1715;
    EXPECT_FALSE(g.syncScrollFromFirstSample(100));
    theViewState.firstSample = 0x7FFFF;
    g.syncScrollFromFirstSample(0);
    // 524287 / 17 is 30839, so the position is limited to the range.
    EXPECT_EQ(g.scrollPos, 30782);
}

} // namespace

namespace {
// Below zoom 1 a column holds 128 << zoomOut samples; column arithmetic is 64-bit.
TEST(ZoomScaleTest, ColumnsAndSamplesBelowAndAboveZoomOne) {
    // Samples are columns * (128 << zoomOut) / zoom. The cases divide evenly, so converting back
    // must give the same columns; `{1, 25}` puts 2^32 samples in one column.
    const struct {
        ZoomScale scale;
        std::int64_t columns, samples;
    } cases[] = {
        {{128, 0}, 1000, 1000},
        {{1, 0}, 1000, 128000},
        {{1, 3}, 1000, 1024000},
        {{1, 25}, 1, std::int64_t{1} << 32},
        // Past 2^31 columns: a long capture at zoom 1024.
        {{1024, 0}, std::int64_t{4800000008}, 600000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.zoom << " / " << c.scale.zoomOut);
        EXPECT_EQ(c.scale.samplesIn(c.columns), c.samples);
        EXPECT_EQ(c.scale.columnsOf(c.samples), c.columns);
    }
}
} // namespace

// Zoom Min and Zoom Fit show the whole capture from its start, without a scroll bar.
TEST_F(ViewGeometryTest, TheWidestZoomFitsTheWholeCapture) {
    const struct {
        std::uint32_t length;
        std::int32_t clientWidth;
        // The smallest level whose view holds the whole capture: 524289 samples in 1000 columns
        // exceed the 512000 of level 2, so level 3 is needed.
        std::uint32_t minZoomOut;
        std::int64_t minVisible; // Zoom Min: zoom 1 and below
        std::uint32_t fitZoom, fitZoomOut;
        std::int64_t fitVisible; // Zoom Fit
    } cases[] = {
        {0x80000 + 1, 1042, 3, 1024000, 1, 3, 1024000}, // 1000 columns of 1024 samples
        {0x80000 + 1, 4138, 1, 1048576, 1, 1, 1048576}, // 4096 columns at zoom 1: one short
        {0x80000, 4138, 0, 524288, 1, 0, 524288},
        {10000000, 1042, 7, 16384000, 1, 7, 16384000},
        {10000000, 43, 17, 1u << 24, 1, 17, 1u << 24}, // a single column
        {500, 1042, 0, 128000, 256, 0, 500},
        // 1100 columns of 2^22 samples: more than 2^32 across the trace.
        {3000000000u, 1142, 15, 4613734400, 1, 15, 4613734400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " in " << c.clientWidth);
        ViewGeometry g = layout(c.length, c.clientWidth, 128);
        // A nonzero start shows that zooming to the whole capture also returns the view to sample
        // 0.
        theViewState.firstSample = 1234;
        g.zoomMin();
        g.update(c.clientWidth, 8, 13);
        EXPECT_EQ(std::uint32_t{theSettings.zoom}, 1u);
        EXPECT_EQ(theViewState.zoomOut, c.minZoomOut);
        EXPECT_EQ(g.visibleSamples, c.minVisible);
        EXPECT_EQ(g.scrollRange, 0);
        EXPECT_EQ(theViewState.firstSample, 0);
        // Zoom 1024 makes `update` clear the zoom-out level left by `zoomMin`, so `zoomFit` starts
        // from a zoomed-in view.
        g = layout(c.length, c.clientWidth, 1024);
        theViewState.firstSample = 1234;
        g.zoomFit();
        g.update(c.clientWidth, 8, 13);
        EXPECT_EQ(std::uint32_t{theSettings.zoom}, c.fitZoom);
        EXPECT_EQ(theViewState.zoomOut, c.fitZoomOut);
        EXPECT_EQ(g.visibleSamples, c.fitVisible);
        EXPECT_EQ(g.scrollRange, 0);
        EXPECT_EQ(theViewState.firstSample, 0);
    }
}

// Between the widest view and zoom 1 the view scrolls as at any zoom, and a step in or out
// keeps the sample under the pointer.
TEST_F(ViewGeometryTest, BelowZoomOneTheViewScrollsAndZoomsInSteps) {
    ViewGeometry g = layout(10000000, 1042, 1);
    g.zoomOut();
    g.update(1042, 8, 13);
    ASSERT_EQ(theViewState.zoomOut, 1u);
    EXPECT_EQ(g.visibleSamples, 256000u);
    EXPECT_EQ(g.maxFirstSample, 10000000 - 256000);
    EXPECT_EQ(g.scrollStep, 300); // 9744000 samples over at most 32500 positions
    EXPECT_EQ(g.scrollRange, 9744000 / 300 + 128);
    EXPECT_TRUE(g.scrollKey(ScrollKey::End, 0));
    // 32608 positions * 300 would run far past the end, so End is held at 128 samples of
    // overscroll, which the next `update` removes.
    EXPECT_EQ(theViewState.firstSample, g.maxFirstSample + 128);
    g.update(1042, 8, 13);
    EXPECT_EQ(theViewState.firstSample, g.maxFirstSample);
    EXPECT_EQ(g.sampleAtX(130), g.maxFirstSample + 100 * 256);
    // A column covers 256 samples here, so the last of them, at offset 255, still maps to the same
    // column.
    EXPECT_EQ(g.columnOf(g.maxFirstSample + 100 * 256 + 255), 130);

    theViewState.firstSample = 5000000;
    const std::int32_t kept = g.sampleAtX(530);
    g.zoomAtColumn(530, -2); // two notches out
    // Notches run through one ladder: out from level 1 to 3, then five in, as three levels back to
    // zoom 1 and two doublings to 4.
    EXPECT_EQ(theViewState.zoomOut, 3u);
    EXPECT_EQ(g.sampleAtX(530), kept);
    g.zoomAtColumn(530, 5); // back through zoom 1 to 4
    EXPECT_EQ(theViewState.zoomOut, 0u);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 4u);
    EXPECT_EQ(g.sampleAtX(530), kept);

    // Zooming out stops at the widest view, and a shorter capture narrows it.
    for (int i = 0; i < 20; ++i) g.zoomOut();
    // From zoom 4, two steps reach zoom 1 and seven more reach the widest level; the rest of the
    // twenty change nothing.
    EXPECT_EQ(theViewState.zoomOut, 7u);
    theSampleBuffer.length = 0x80000;
    g.update(1042, 8, 13);
    EXPECT_EQ(theViewState.zoomOut, 3u);
    // Any zoom above 1 ends the zoomed-out view.
    theSettings.zoom = 256;
    g.update(1042, 8, 13);
    EXPECT_EQ(theViewState.zoomOut, 0u);
}
