// What the "Recorder Options" dialog edits: a copy of the recorder's settings, taken when the
// dialog is made and written back only on OK. Nothing else reads them.
#pragma once

#include <cstdint>

struct RecorderOptions {
    // Copies the recorder fields of theSettings.
    RecorderOptions();

    // OK: every field back into theSettings, the flags as 1 or 0.
    void store() const;

    bool pullup;
    bool inversion;
    bool continual;
    std::uint32_t startDelayMs;
};
