// The logic lanes on screen: each channel below channelCount as a two-level trace in its own
// lane, its label in the column left of the lanes, the selection band, grid, remarks and the
// cursor across all lanes, the time scale and the remark row beneath them.
#pragma once

#include "canvas.h"
#include "trace_renderer.h"

#include <cstdint>

// Which levels the samples of a stretch hold, one bit per channel: the bits set in ones were 1
// somewhere, those set in zeros were 0 somewhere.
struct LevelMasks {
    std::uint8_t ones = 0;
    std::uint8_t zeros = 0;
};

// The levels of samples from up to, not including, to; the one place the lanes read the
// samples, so that a summary of the store can answer for long stretches.
LevelMasks levelsBetween(std::int64_t from, std::int64_t to);

inline constexpr Rgb kLaneHighlightedColor = 0x00FF00;
inline constexpr Rgb kLaneDisabledColor = 0xB4B4B4;

// Draws the picture as drawTrace does when params.lanes is shown; returns the client height.
std::int32_t drawLanes(Canvas& window, const PaintParams& params);
