// Where the logic lanes go: one lane per channel, channel 1 at the top, its label in a column
// as wide as the longest label, the annotation rows of a decode beneath the lanes, and the
// vertical scrolling when they do not fit the view's height.
//
// Vertical positions are those of the view's picture: y 0 is the first row below the top
// background strip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

inline constexpr std::int32_t kMinLaneHeight = 24;
inline constexpr std::int32_t kMinLabelColumn = 30;
inline constexpr std::int32_t kMaxLabelColumn = 200;
inline constexpr std::int32_t kAnnotationRowHeight = 20;
// Room left and right of the longest label in its column.
inline constexpr std::int32_t kLabelPadding = 4;

// "%2u : NAME" with the channel's number from 1, cut to 31 characters: the label of a lane on
// screen and on paper.
std::string laneLabel(unsigned channel);

// The label column for a longest label of textWidth pixels.
std::int32_t labelColumnWidth(std::int32_t textWidth);

struct LaneLayout {
    bool shown = false;
    std::int32_t labelWidth = kMinLabelColumn; // the trace starts here
    std::int32_t lanes = 0;
    std::int32_t rows = 0;       // annotation rows beneath the lanes
    std::int32_t areaHeight = 0; // of the lanes and rows on screen
    std::int32_t laneHeight = kMinLaneHeight;
    std::int32_t scrollY = 0; // pixels of the lanes and rows scrolled off the top

    std::int32_t contentHeight() const { return lanes * laneHeight + rows * kAnnotationRowHeight; }
    std::int32_t maxScroll() const;
    // The lanes and rows end here, or at the bottom of the area when they fill it.
    std::int32_t usedHeight() const;
    std::int32_t laneTop(std::int32_t lane) const { return lane * laneHeight - scrollY; }
    // The rows of the high and the low level of a lane.
    std::int32_t highY(std::int32_t lane) const { return laneTop(lane) + laneHeight / 4; }
    std::int32_t lowY(std::int32_t lane) const {
        return laneTop(lane) + laneHeight - 1 - laneHeight / 4;
    }
    std::int32_t middleY(std::int32_t lane) const { return laneTop(lane) + laneHeight / 2; }
    std::int32_t rowTop(std::int32_t row) const {
        return lanes * laneHeight + row * kAnnotationRowHeight - scrollY;
    }
    // The lane or row under picture row y, if any.
    std::optional<std::int32_t> laneAt(std::int32_t y) const;
    std::optional<std::int32_t> rowAt(std::int32_t y) const;
};

// The picture rows a client area of clientHeight leaves to the lanes and rows, with the time
// scale and the remark row beneath them when they are shown.
std::int32_t laneAreaHeight(std::int32_t clientHeight, bool timeScale, bool remarks);
inline constexpr std::int32_t kTimeScaleRow = 16; // 2 above the labels, 14 of labels
inline constexpr std::int32_t kRemarkRow = 17;    // 1 above the texts, 16 of texts

// The layout of lanes and rows in areaHeight picture rows; scrollY is kept within range.
LaneLayout layOutLanes(std::int32_t areaHeight, std::int32_t lanes, std::int32_t rows,
                       std::int32_t labelWidth, std::int32_t scrollY);
