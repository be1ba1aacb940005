// The decoder's runs that the frame starts outside the menus.
#pragma once

#include <cstdint>

class CMainFrame;

// After a capture file has been opened: with "Autorun" set, shows the Decoder bar and replaces
// the log with the decoder's listing: the decode of the capture when the chosen chip has a
// decoder stack, else the fixed listing.
void autorunDecoder(CMainFrame& frame);

// Goes to an annotation of the last decode: the cursor to its start, on screen; with the logic
// lanes shown its samples are selected too.
void showDecoded(CMainFrame& frame, std::uint64_t start, std::uint64_t end);
