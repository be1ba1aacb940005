// The view as a picture of a given size, for a snapshot without a window: the paint
// parameters a window of that size would have showing samples from..to.
#pragma once

#include "trace_renderer.h"

#include <cstdint>

struct SnapshotRequest {
    std::int32_t width = 1280;
    std::int32_t height = 720;
    std::int64_t from = 0;
    std::int64_t to = -1; // -1: the end of the capture
    bool lanes = true;
    const ShownAnnotations* annotations = nullptr; // rows beneath the lanes
    std::int32_t longestLabel = 0;                 // of the lanes' labels, in the picture's font
    std::int32_t digitWidth = 8;                   // of "0" in that font
    std::int32_t digitHeight = 13;
};

// The largest zoom (a power of two in 1..1024) that shows from..to whole, firstSample at from
// (pulled back as the view does near the end); reads theSettings, theSampleBuffer and sets
// theSettings.zoom and theViewState.firstSample as the view would.
PaintParams snapshotParams(const SnapshotRequest& request);
