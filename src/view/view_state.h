// Position, cursor and selection of the waveform view, shared with the document, the main
// frame and the mode bar.
#pragma once

#include <cstdint>

struct ViewState {
    std::int32_t firstSample = 0;  // sample drawn at the left edge of the trace (x = 30)
    std::int32_t cursorSample = 0; // insertion and paste point, shown as a time
    std::int32_t selBegin = 0;     // first selected sample, -1 when none
    std::int32_t selEnd = 0;       // end of the selection (exclusive), -1 when none
    std::int32_t selActive = 0;    // non-zero while a selection is shown
    std::int32_t markerA = -1;     // the two markers' samples, -1 when not placed
    std::int32_t markerB = -1;
};

// Zeroed at start-up; the view marks the selection unset when it is constructed.
extern ViewState theViewState;
