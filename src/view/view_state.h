// Position, cursor and selection of the waveform view, shared with the document, the main
// frame and the mode bar.
#pragma once

#include <cstdint>

// Positions are 64-bit: a capture may hold up to 2^32 samples, and column arithmetic on them
// must not wrap.
struct ViewState {
    std::int64_t firstSample = 0;  // sample drawn at the left edge of the trace (x = 30)
    std::int64_t cursorSample = 0; // insertion and paste point, shown as a time
    std::int64_t selBegin = 0;     // first selected sample, -1 when none
    std::int64_t selEnd = 0;       // end of the selection (exclusive), -1 when none
    std::int32_t selActive = 0;    // non-zero while a selection is shown
    std::int64_t markerA = -1;     // the two markers' samples, -1 when not placed
    std::int64_t markerB = -1;
    // Below zoom 1 (theSettings.zoom is then 1): each column holds 128 << zoomOut samples.
    std::uint32_t zoomOut = 0;
};

// Zeroed at start-up; the view marks the selection unset when it is constructed.
extern ViewState theViewState;
