// Pages of the printed capture on a paged device: a printer (Print, Print Preview) or a PDF
// writer (scope-cli print). Each page is the device's printable area in device pixels.
#pragma once

#include <cstdint>

class QPagedPaintDevice;
class QPaintDevice;

// Draws the pages from..to (counted from 1, to >= from) onto device as one job, a device page
// each.
void printPages(QPagedPaintDevice& device, std::uint32_t from, std::uint32_t to);

// Draws page number page (from 1) alone on device, whose size is the printable area: a page of
// the preview, which draws only the page it shows.
void printPage(QPaintDevice& device, std::uint32_t page);
