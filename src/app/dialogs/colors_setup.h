// What "Colors Setup" edits: a working copy of all 32 colour slots of the settings, taken when
// the dialog is made and copied back as a whole only on OK.
#pragma once

#include "settings_record.h"

#include <cstdint>
#include <string>
#include <vector>

// The names of the editable slots, in slot order: "Wave" to "Cursor".
const std::vector<std::string>& colorSlotNames();

class ColorsSetup {
public:
    ColorsSetup();

    // 0x00BBGGRR.
    std::uint32_t color(int slot) const;
    void setColor(int slot, std::uint32_t color);
    // The editable slots get their defaults; the others keep their values.
    void restoreDefaults();

    // OK: all 32 slots go to the settings.
    void store() const;

private:
    PackedColor workColors_[32];
};
