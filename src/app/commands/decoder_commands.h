// The decoder's runs that the frame starts outside the menus.
#pragma once

class CMainFrame;

// After a capture file has been opened: with "Autorun" set, shows the Decoder bar and replaces
// the log with the decoder's listing: the decode of the capture when the chosen chip has a
// decoder stack, else the fixed listing.
void autorunDecoder(CMainFrame& frame);
