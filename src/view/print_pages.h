// Pages of the printed capture on a paged device: a printer (Print, Print Preview) or a PDF
// writer (scope-cli print). Each page is the device's printable area in device pixels.
#pragma once

#include <cstdint>

class QPagedPaintDevice;

// Draws the pages from..to (counted from 1, to >= from) onto device as one job, a device page
// each.
void printPages(QPagedPaintDevice& device, std::uint32_t from, std::uint32_t to);
