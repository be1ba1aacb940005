// What the main window must do after a command changed (or declined to change) the capture.
#pragma once

enum class Redraw {
    Nothing,    // the command ended without a change
    Repaint,    // the samples changed but the length cannot have: repaint only
    RefreshAll, // the length may have changed: view geometry, scroll range, repaint, spectrum
};
