/*
 * Fits a sample range into a picture by laying out the lanes, whose labels narrow the trace, then
 * choosing the zoom for the columns left. Zoom, zoom-out and first sample stay in the shared
 * settings and view state after the call.
 */
#include "snapshot_view.h"

#include "cursor_line.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "view_state.h"

#include <algorithm>

PaintParams snapshotParams(const SnapshotRequest& r) {
    ViewGeometry g;
    if (r.lanes) {
        const auto lanes = static_cast<std::int32_t>(
            std::min(std::uint32_t{theSettings.channelCount}, kChannelCount));
        g.lanes = layOutLanes(
            laneAreaHeight(r.height, theSettings.timeScale != 0, theSettings.remarksEnabled != 0),
            lanes, r.annotations ? static_cast<std::int32_t>(r.annotations->rows.size()) : 0,
            labelColumnWidth(r.longestLabel), 0);
    }
    const std::int64_t length = theSampleBuffer.length;
    const std::int64_t to = r.to < 0 ? length : std::min(r.to, length);
    // A start past the end becomes the end, giving an empty range that keeps the largest zoom.
    const std::int64_t from = std::clamp<std::int64_t>(r.from, 0, std::max<std::int64_t>(to, 0));
    const std::int64_t columns = r.width - kTraceMargin - (g.traceLeft() - kTraceLeft);
    // A sample takes zoom/128 columns: 10000 samples in 1200 columns need 1250 at zoom 16, so
    // halving stops at 8, which needs 625.
    std::uint32_t zoom = kZoomMax;
    while (zoom > kZoomMin && (to - from) * zoom / 128 > columns) zoom /= 2;
    theSettings.zoom = zoom;
    // A stretch wider than zoom 1 shows is drawn zoomed out, as Zoom Fit draws it.
    theViewState.zoomOut = zoom == kZoomMin ? zoomOutToFit(static_cast<std::int32_t>(columns),
                                                           static_cast<std::uint64_t>(to - from))
                                            : 0;
    theViewState.firstSample = static_cast<std::int64_t>(from);
    g.update(r.width, r.digitWidth, r.digitHeight);
    PaintParams p = viewPaintParams(g, r.height, CursorLine{});
    p.annotations = r.annotations;
    return p;
}
