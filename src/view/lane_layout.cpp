/*
 * Divides the view's height among channel lanes and annotation rows and maps picture rows back to
 * them. laneAreaHeight and labelColumnWidth supply sizes for layOutLanes, whose LaneLayout then
 * answers the position queries.
 */
#include "lane_layout.h"

#include "sample_buffer.h"
#include "view_geometry.h"

#include <algorithm>
#include <cstdio>

namespace {
// "%2u : " and at most 26 characters of the name.
constexpr std::size_t kLabelSize = 32;
} // namespace

std::string laneLabel(unsigned channel) {
    char label[kLabelSize];
    // The conditional yields a temporary string, which this reference keeps alive; a channel out
    // of range gets an empty name.
    const std::string& name =
        channel < kChannelCount ? theChannelSettings[channel].name : std::string();
    std::snprintf(label, sizeof label, "%2u : %s", channel + 1, name.c_str());
    return label;
}

std::int32_t labelColumnWidth(std::int32_t textWidth) {
    // A text of 10 pixels needs 18 and gets the minimum of 30.
    return std::clamp(textWidth + 2 * kLabelPadding, kMinLabelColumn, kMaxLabelColumn);
}

std::int32_t laneAreaHeight(std::int32_t clientHeight, bool timeScale, bool remarks) {
    const std::int32_t below = (timeScale ? kTimeScaleRow : 0) + (remarks ? kRemarkRow : 0);
    return std::max(clientHeight - 2 * kStripHeight - below, 0);
}

std::int32_t LaneLayout::maxScroll() const {
    return std::max(contentHeight() - areaHeight, 0);
}

std::int32_t LaneLayout::usedHeight() const {
    return std::min(contentHeight() - scrollY, areaHeight);
}

std::optional<std::int32_t> LaneLayout::laneAt(std::int32_t y) const {
    if (y < 0 || y >= areaHeight) return std::nullopt;
    // With laneHeight 24 and scrollY 30, y 20 is content row 50 and so lane 2.
    const std::int32_t lane = (y + scrollY) / laneHeight;
    if (lane >= lanes) return std::nullopt;
    return lane;
}

std::optional<std::int32_t> LaneLayout::rowAt(std::int32_t y) const {
    if (y < 0 || y >= areaHeight) return std::nullopt;
    const std::int32_t below = y + scrollY - lanes * laneHeight;
    // Tested before dividing, as -5 / 20 is 0 and would report a lane's pixel as row 0.
    if (below < 0) return std::nullopt;
    const std::int32_t row = below / kAnnotationRowHeight;
    if (row >= rows) return std::nullopt;
    return row;
}

LaneLayout layOutLanes(std::int32_t areaHeight, std::int32_t lanes, std::int32_t rows,
                       std::int32_t labelWidth, std::int32_t scrollY) {
    LaneLayout l;
    l.shown = true;
    l.labelWidth = labelWidth;
    l.lanes = std::max(lanes, 0);
    l.rows = std::max(rows, 0);
    l.areaHeight = std::max(areaHeight, 0);
    // The lanes share what the rows leave, but never get too low to read.
    const std::int32_t share =
        l.lanes > 0 ? (l.areaHeight - l.rows * kAnnotationRowHeight) / l.lanes : 0;
    // For 200 rows, 8 lanes and 2 annotation rows the share is 20, raised to 24; the content is
    // then 232 high and can scroll by 32. maxScroll reads laneHeight, so this must be set first.
    l.laneHeight = std::max(share, kMinLaneHeight);
    l.scrollY = std::clamp(scrollY, 0, l.maxScroll());
    return l;
}
