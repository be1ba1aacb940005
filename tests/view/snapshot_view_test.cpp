/*
 * Checks which zoom and first sample snapshotParams picks for a requested stretch, reusing one
 * request across a table of cases.
 */
#include "snapshot_view.h"

#include "view_globals.h"

namespace {

class SnapshotViewTest : public ViewGlobals {};

TEST_F(SnapshotViewTest, TheLargestZoomThatShowsTheStretchWhole) {
    theSampleBuffer.length = 0x80000;
    SnapshotRequest r;
    r.width = 1280;
    r.longestLabel = 52; // a label column of 60: 1208 columns of trace
    struct Case {
        // A to of -1 runs to the end of the capture.
        std::int64_t from, to;
        // At zoom 128 a column is one sample, so 1208 samples fit and 1209 drop to 64.
        std::uint32_t zoom, zoomOut;
        // Can lie before from: the last 256 samples at zoom 512 need 1024 of 1208 columns, so the
        // start moves back to 523986.
        std::int32_t first;
    };
    // 1208 columns hold 154 624 samples at zoom 1, the whole capture at 512 a column.
    for (const Case c :
         {Case{1000, 2000, 128, 0, 1000}, Case{1000, 2208, 128, 0, 1000},
          Case{1000, 2209, 64, 0, 1000}, Case{0, -1, 1, 2, 0},
          Case{1000, 1000 + 1208 * 128, 1, 0, 1000}, Case{1000, 1001 + 1208 * 128, 1, 1, 1000},
          Case{500, 500, 1024, 0, 500}, Case{0x7FF00, -1, 512, 0, 0x80000 - 1208 * 128 / 512}}) {
        SCOPED_TRACE(c.to);
        r.from = c.from;
        r.to = c.to;
        const PaintParams p = snapshotParams(r);
        EXPECT_EQ(p.zoom, c.zoom);
        EXPECT_EQ(p.zoomOut, c.zoomOut);
        EXPECT_EQ(p.firstSample, c.first);
        EXPECT_TRUE(p.lanes.shown);
        EXPECT_EQ(p.lanes.labelWidth, 60);
        EXPECT_EQ(p.width, 1280);
    }
    r.lanes = false;
    EXPECT_FALSE(snapshotParams(r).lanes.shown);
}

} // namespace
