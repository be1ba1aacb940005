// The pages Print would print, written as a PDF: vectors through the same page renderer, on
// pages of a standard size without margins. Needs Qt's GUI module, not a display.
#pragma once

#include <cstdint>
#include <string>

enum class PdfPaper { A4, Letter };

struct PdfResult {
    bool ok = false;
    std::string error;       // what went wrong when not ok
    std::uint32_t pages = 0; // pages written
    std::int32_t width = 0;  // W and H of each page in device pixels
    std::int32_t height = 0;
};

// Writes every page of the capture as it stands (theSampleBuffer, theSettings,
// theChannelSettings) to path at dpi device pixels per inch. A failed write leaves a file
// already at path as it was.
PdfResult writeCapturePdf(const std::string& path, PdfPaper paper, int dpi);
