#include "lane_renderer.h"

#include "test_canvas.h"
#include "view_globals.h"

#include <algorithm>

namespace {

constexpr Rgb kWave = 0x000001;
constexpr Rgb kBackground = 0xFFFFFF;
constexpr Rgb kSelection = 0x0000F0;
constexpr Rgb kNames = 0x000002;
constexpr Rgb kGrid = 0x00F000;
constexpr Rgb kCursor = 0x0A1EF0;
constexpr std::int32_t kLabels = 60;

class LaneRendererTest : public ViewGlobals {
protected:
    void SetUp() override {
        ViewGlobals::SetUp();
        resetChannelSettings();
        theSampleBuffer.length = 1000;
        p.width = 400;
        p.height = 300;
        p.zoom = 128;
        p.gridShow = false;
        p.digitWidth = 8;
        p.digitHeight = 12;
        p.colors = {kWave, kBackground, kSelection, kNames, kGrid, kCursor};
        layOut(0);
    }

    void layOut(std::int32_t rows, std::int32_t scrollY = 0) {
        p.lanes = layOutLanes(laneAreaHeight(p.height, p.timeScale, p.remarksEnabled),
                              static_cast<std::int32_t>(p.channelCount), rows, kLabels, scrollY);
    }

    TestCanvas draw() {
        TestCanvas window(p.width, p.height);
        drawTrace(window, p);
        return window;
    }

    // The window row of a lane's level: the picture starts below the 8-row strip.
    std::int32_t high(std::int32_t lane) const { return 8 + p.lanes.highY(lane); }
    std::int32_t low(std::int32_t lane) const { return 8 + p.lanes.lowY(lane); }

    // Window rows of column x in lane that show the wave.
    std::vector<std::int32_t> waveRows(const TestCanvas& w, std::int32_t lane, std::int32_t x) {
        std::vector<std::int32_t> rows;
        for (std::int32_t y = 8 + p.lanes.laneTop(lane);
             y < 8 + p.lanes.laneTop(lane) + p.lanes.laneHeight; ++y)
            if (w.pixel(x, y) == kWave) rows.push_back(y);
        return rows;
    }

    std::vector<std::int32_t> fullBar(std::int32_t lane) const {
        std::vector<std::int32_t> rows;
        for (std::int32_t y = high(lane); y <= low(lane); ++y) rows.push_back(y);
        return rows;
    }

    PaintParams p;
};

TEST_F(LaneRendererTest, LanesShareTheHeightAndScrollWhenTheyDoNotFit) {
    // 284 picture rows: eight lanes of 35.
    EXPECT_EQ(p.lanes.laneHeight, 35);
    EXPECT_EQ(p.lanes.maxScroll(), 0);
    EXPECT_EQ(p.lanes.laneAt(0), 0);
    EXPECT_EQ(p.lanes.laneAt(35 * 8 - 1), 7);
    EXPECT_EQ(p.lanes.laneAt(35 * 8), std::nullopt);

    // Three annotation rows and a short view: lanes keep 24 rows and the content scrolls.
    p.height = 200;
    layOut(3, 1000);
    EXPECT_EQ(p.lanes.laneHeight, 24);
    EXPECT_EQ(p.lanes.contentHeight(), 8 * 24 + 3 * kAnnotationRowHeight);
    EXPECT_EQ(p.lanes.scrollY, p.lanes.maxScroll());
    EXPECT_EQ(p.lanes.rowAt(p.lanes.areaHeight - 1), 2); // the bottom shows the last row
    EXPECT_EQ(p.lanes.laneAt(0), p.lanes.maxScroll() / 24);
    EXPECT_EQ(p.lanes.rowAt(0), std::nullopt);

    // The label column fits the longest label, within its bounds.
    EXPECT_EQ(labelColumnWidth(10), 30);
    EXPECT_EQ(labelColumnWidth(100), 108);
    EXPECT_EQ(labelColumnWidth(400), 200);
}

TEST_F(LaneRendererTest, EachChannelIsATwoLevelTraceWithItsEdges) {
    // Channel 1 low for samples 0..9 and high from 10; channel 2 the other way round.
    for (std::uint32_t i = 0; i < 1000; ++i) theSampleBuffer.samples[i] = i < 10 ? 0x02 : 0x01;
    const TestCanvas w = draw();
    // One column a sample from the label column on.
    EXPECT_EQ(waveRows(w, 0, kLabels + 5), std::vector<std::int32_t>{low(0)});
    EXPECT_EQ(waveRows(w, 0, kLabels + 20), std::vector<std::int32_t>{high(0)});
    EXPECT_EQ(waveRows(w, 1, kLabels + 5), std::vector<std::int32_t>{high(1)});
    EXPECT_EQ(waveRows(w, 0, kLabels + 10), fullBar(0)); // the edge in the first new column
    EXPECT_EQ(waveRows(w, 1, kLabels + 10), fullBar(1));
    // Level 1 above the lane's middle, level 0 below it.
    EXPECT_LT(p.lanes.highY(0), p.lanes.middleY(0));
    EXPECT_GT(p.lanes.lowY(0), p.lanes.middleY(0));
    // No trace in the label column, none right of the grid's end, none past the length.
    EXPECT_TRUE(waveRows(w, 0, kLabels - 1).empty());
    EXPECT_TRUE(waveRows(w, 0, p.width - 16).empty());
    theSampleBuffer.length = 100;
    EXPECT_TRUE(waveRows(draw(), 0, kLabels + 100).empty());
    EXPECT_EQ(waveRows(draw(), 0, kLabels + 99), std::vector<std::int32_t>{high(0)});
}

TEST_F(LaneRendererTest, AColumnHoldingBothLevelsIsAFullHeightBarAtAnyZoom) {
    // A single one-sample pulse of channel 3 at 300000 among zeros.
    theSampleBuffer.length = 0x80000;
    {
        const EditScope step("Draw", {300000, 1});
        theSampleBuffer.samples[300000] = 0x04;
    }
    const ZoomScale scales[] = {{1, 0},   {3, 0},    {8, 0},   {64, 0}, {100, 0},
                                {128, 0}, {1024, 0}, {300, 0}, {1, 3},  {1, 5}};
    for (const ZoomScale scale : scales) {
        const std::uint32_t zoom = scale.zoom;
        p.zoom = zoom;
        p.zoomOut = scale.zoomOut;
        p.firstSample = static_cast<std::int32_t>(300000 - scale.samplesIn(24));
        const TestCanvas w = draw();
        std::int32_t bars = 0;
        for (std::int32_t x = kLabels; x < p.width - 16; ++x) {
            const std::vector<std::int32_t> rows = waveRows(w, 2, x);
            if (rows == fullBar(2))
                ++bars;
            else if (p.firstSample + scale.samplesIn(x - kLabels) < 0x80000) // not past the end
                EXPECT_TRUE(rows == std::vector<std::int32_t>{low(2)} ||
                            rows == std::vector<std::int32_t>{high(2)})
                    << "zoom " << zoom << "/" << scale.zoomOut << " x " << x;
        }
        // Below 128 the pulse shares its column with zeros; above, it is two edges.
        EXPECT_EQ(bars, zoom < 128 ? 1 : 2) << zoom << "/" << scale.zoomOut;
        EXPECT_EQ(waveRows(w, 2, kLabels + 24), fullBar(2)) << zoom << "/" << scale.zoomOut;
    }
}

TEST_F(LaneRendererTest, LabelsAndDisabledLanes) {
    theChannelSettings[1].name = "SDA";
    theChannelSettings[2].highlighted = true;
    theChannelSettings[3].enabled = false;
    std::fill_n(theSampleBuffer.samples.get(), 1000, std::uint8_t{0xFF});
    const TestCanvas w = draw();
    std::vector<TextCall> labels = w.log().texts;
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[0].text, " 1 : C1");
    EXPECT_EQ(labels[1].text, " 2 : SDA");
    EXPECT_EQ(labels[0].style.color, kNames);
    EXPECT_EQ(labels[2].style.color, kLaneHighlightedColor);
    EXPECT_EQ(labels[3].style.color, kLaneDisabledColor);
    // Each label sits in its lane, inside the label column.
    for (std::int32_t c = 0; c < 8; ++c) {
        EXPECT_GE(labels[c].cell.top, 8 + p.lanes.laneTop(c));
        EXPECT_LE(labels[c].cell.bottom, 8 + p.lanes.laneTop(c + 1));
        EXPECT_LE(labels[c].cell.right, kLabels);
    }
    // The disabled lane keeps its place but has no trace.
    EXPECT_TRUE(waveRows(w, 3, kLabels + 50).empty());
    EXPECT_EQ(waveRows(w, 4, kLabels + 50), std::vector<std::int32_t>{high(4)});
}

TEST_F(LaneRendererTest, SelectionGridAndCursorSpanAllLanes) {
    p.gridShow = true;
    p.selActive = true;
    p.selBegin = 100;
    p.selEnd = 110;
    p.cursorShown = true;
    p.cursorX = 300;
    const TestCanvas w = draw();
    const std::int32_t bottom = 8 + 8 * p.lanes.laneHeight;
    for (const std::int32_t y : {8 + 1, 8 + p.lanes.laneHeight + 2, bottom - 2}) {
        EXPECT_EQ(w.pixel(kLabels + 105, y), kSelection) << y;
        EXPECT_EQ(w.pixel(kLabels, y), kGrid) << y; // the axis
        EXPECT_EQ(w.pixel(300, y), kBackground ^ cursorInversion(kCursor)) << y;
    }
    EXPECT_EQ(w.pixel(kLabels + 111, 9), kBackground);
    // Lines between the lanes, the label column included.
    EXPECT_EQ(w.pixel(5, 8 + p.lanes.laneHeight - 1), kGrid);
}

TEST_F(LaneRendererTest, MarkersAreLabelledLinesAcrossTheLanes) {
    p.markerA = 50;
    p.markerB = 5000; // not in view
    const TestCanvas w = draw();
    for (const std::int32_t y : {8 + 20, 8 + 7 * p.lanes.laneHeight})
        EXPECT_EQ(w.pixel(kLabels + 50, y), kMarkerAColor) << y;
    ASSERT_EQ(w.log().texts.size(), 9u); // the labels and "A"
    EXPECT_EQ(w.log().texts.back().text, "A");
    EXPECT_EQ(w.log().texts.back().cell.left, kLabels + 52);
}

} // namespace
