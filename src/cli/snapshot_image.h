// The view of the capture as a PNG or SVG picture, drawn by the view's renderers; needs Qt's
// GUI module, not a display.
#pragma once

#include "snapshot_view.h"

#include <string>

struct SnapshotResult {
    bool ok = false;
    std::string error;
};

// Writes the capture as it stands (theSampleBuffer, theSettings, theChannelSettings) to path:
// SVG when its name ends in ".svg", else PNG. A failed write leaves a file at path as it was.
SnapshotResult writeSnapshot(const std::string& path, SnapshotRequest request);
