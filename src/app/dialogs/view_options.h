// What the "View Options" dialog edits: a copy of the view's grid, time scale and remarks
// settings, taken when the dialog is made and written back only on OK.
#pragma once

#include <cstdint>

struct ViewOptions {
    // Copies the view fields of theSettings.
    ViewOptions();

    // OK: every field back into theSettings, the flags as 1 or 0.
    void store() const;

    bool gridShow;
    std::uint32_t gridPoints;
    bool timeScale;
    bool remarksEnabled;
};
