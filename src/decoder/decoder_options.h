// The decoder options: how decoded data is to be shown, and the run after a capture file
// has been opened.
#pragma once

#include "form_layout.h"

#include <array>
#include <cstdint>
#include <string>

// Not saved: clear at every program start.
extern std::int32_t decoderDebugMode;

// The nine check boxes of the "Decoder Options" dialog, copied in when the dialog is built.
struct DecoderOptions {
    bool hex = false;
    bool dec = false;
    bool bin = false;
    bool ascii = false;
    bool autorun = false;
    bool dumpView = false;
    bool appendNew = false;
    bool showHeader = false;
    bool debugMode = false;
};

// The current values, each stored value read as ticked when non-zero.
DecoderOptions currentDecoderOptions();
// OK: writes all nine values back as 0 or 1 (decoderDumpView and decoderDebugMode as whole
// 32-bit values, the others as bytes).
void storeDecoderOptions(const DecoderOptions& options);

struct DecoderOptionBox {
    int id;
    const char* text;
    DialogRect rect;
    bool DecoderOptions::*value;
};

// The check boxes in dialog order; the "View Data" group box holds the first four.
extern const std::array<DecoderOptionBox, 9> kDecoderOptionBoxes;

// The fixed listing the run shows in the log while no decoding engine exists: a title, a
// blank line and 100 lines "READ %03X, %02X\r\n".
std::string autorunListing();
