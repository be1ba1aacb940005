// The Edit menu's in-place edits of theSampleBuffer: smoothing, inversion, time stretch and
// squeeze, resampling and cropping. Each works a chunk at a time (inChunks) and stops when the
// user stops it, returning RefreshAll: its undo step then puts the capture back as it was.
#pragma once

#include "redraw.h"

#include <cstdint>

// The view's selection as the edits see it: positions begin up to (not including) end, -1
// when unset; it counts only while active.
struct SampleSelection {
    std::int64_t begin = -1;
    std::int64_t end = -1;
    bool active = false;
};

inline constexpr const char* kExpandTooBig = "Buffer too small for expand.\nContinue anyway?";
inline constexpr const char* kResampleTooBig = "Buffer too small for resample.\nContinue anyway?";

// moveSamples in chunks; false when stopped part way.
bool moveInChunks(std::uint32_t dst, std::uint32_t src, std::uint32_t count);

// Three-point moving average, in place, over positions 1 to bufferSize - 1.
Redraw lowPass();
// 255 - sample over positions 0 to bufferSize - 1.
Redraw invert();
// Doubles every sample up to the last change on the enabled channels, and the remarks with
// them; asks first when the result would not fit.
Redraw expand();
// Keeps every second sample and halves the length.
Redraw compress();
// Converts the used part from theSettings.clockHz to newRate samples per second (the clock
// itself is left alone); asks first when the result would not fit.
Redraw resample(std::uint32_t newRate);
// Keeps only the active selection, which it then clears; without one, trims the length to the
// used part. The main window refreshes the mode bar's readouts before it refreshes the view.
Redraw crop(SampleSelection& selection);
