#include "print_page.h"

#include "measure_text.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The labels and traces stay this far from the right and bottom edges.
constexpr std::int32_t kPageMargin = 16;
// W - 516 is what a row's samples get.
constexpr std::int32_t kRowReserve = kPrintTraceLeft + kPageMargin;
constexpr std::int32_t kHighOffset = 9;
constexpr std::int32_t kLowOffset = 81;
constexpr std::int32_t kEdgeHeight = kLowOffset - kHighOffset + 1;
constexpr std::int32_t kGridStep = 10; // samples between vertical grid lines
// "%2u : " and at most 26 characters of the name.
constexpr std::size_t kLabelSize = 32;

// Positions outside the storage read as the empty mid-scale value, so a page that runs past
// a short capture never reads out of bounds.
std::uint8_t sampleAt(const SampleBuffer& buffer, std::int64_t s) {
    return s >= 0 && s < buffer.areaSize() ? buffer.samples[static_cast<std::size_t>(s)]
                                           : kEmptySample;
}

std::uint32_t channels() {
    const std::uint32_t count = theSettings.channelCount; // packed: a copy, never a reference
    return std::min<std::uint32_t>(count, kChannelCount);
}

void drawGrid(Canvas& page, const PrintLayout& l, std::int32_t yTop, std::int64_t first,
              std::int32_t gridHeight, std::int32_t right) {
    const std::int32_t b = l.pixelsPerSample;
    std::vector<Rect> lines{{kPrintTraceLeft, 0, kPrintTraceLeft + 1, gridHeight}};
    // The lines fall on every tenth sample, counted from the start of the capture; the
    // remainder keeps its sign, so a negative first starts them left of the axis.
    const std::int64_t step = std::int64_t{kGridStep} * b;
    for (std::int64_t x = kPrintTraceLeft + first * b % step; x < right; x += step) {
        const auto column = static_cast<std::int32_t>(x);
        lines.push_back({column, yTop, column + 1, yTop + gridHeight});
    }
    for (std::uint32_t i = 0; i <= channels(); ++i) {
        const std::int32_t y = yTop + kPrintLane * static_cast<std::int32_t>(i);
        lines.push_back({1, y, right - 1, y + 1});
    }
    page.hatchBlocks(lines, kPrintGridColor, kWhite);
}

Rgb labelColor(const ChannelSettings& channel) {
    if (channel.highlighted) return kPrintHighlightedColor;
    return channel.enabled ? kPrintEnabledColor : kPrintDisabledColor;
}

// One level block per run of equal bits and one edge per change: the same pixels as a block
// per sample, in far fewer blocks, and all of them in one call (a printer or a PDF keeps
// every block, and every call costs it more).
// The row shows samples first to end - 1, with the edge to sample end when it is still one of
// the capture's.
void drawLane(Canvas& page, const PrintLayout& l, std::int32_t laneTop, std::int64_t first,
              std::int64_t end, unsigned channel, std::vector<Rect>& blocks) {
    const SampleBuffer& buffer = theSampleBuffer;
    const std::int32_t b = l.pixelsPerSample;
    const std::int32_t highY = laneTop + kHighOffset;
    auto levelBlock = [&blocks, laneTop](std::int32_t from, std::int32_t to, unsigned bit) {
        const std::int32_t y = laneTop + (bit ? kHighOffset : kLowOffset);
        blocks.push_back({from, y, to, y + 1});
    };
    blocks.clear();
    std::int32_t runStart = kPrintTraceLeft;
    std::int32_t x = kPrintTraceLeft;
    unsigned level = (sampleAt(buffer, first) >> channel) & 1u;
    const std::int64_t length = buffer.length;
    for (std::int64_t s = first + 1; s <= end; ++s) {
        const unsigned next = (sampleAt(buffer, s) >> channel) & 1u;
        x += b;
        if (s < length && next != level) {
            levelBlock(runStart, x, level);
            blocks.push_back({x - 1, highY, x, highY + kEdgeHeight});
            runStart = x;
            level = next;
        }
    }
    levelBlock(runStart, x, level);
    page.patternBlocks(blocks, kPrintEnabledColor);
}
std::size_t printedRows() {
    const ShownAnnotations* shown = thePrintedAnnotations;
    return shown && shown->store ? shown->rows.size() : 0;
}

// The time axis in the empty lane under a row: a tick and the time of every tenth sample whose
// label falls at least an inch after the last one.
void drawTimeAxis(Canvas& page, const PrintLayout& l, std::int32_t top, std::int64_t first,
                  std::int64_t end, std::int32_t right) {
    constexpr std::int64_t kLabelSpacing = kPrintDpi;
    constexpr std::int32_t kTick = 20;
    const std::int64_t b = l.pixelsPerSample;
    const std::int64_t step = kGridStep * ((kLabelSpacing + kGridStep * b - 1) / (kGridStep * b));
    std::vector<Rect> ticks;
    for (std::int64_t s = first; s < end; s += step) {
        const std::int64_t x = kPrintTraceLeft + (s - first) * b;
        if (x >= right) break;
        const auto column = static_cast<std::int32_t>(x);
        // Below the lane's border, which the grid may draw.
        ticks.push_back({column, top + 1, column + 1, top + 1 + kTick});
        const auto cellRight =
            static_cast<std::int32_t>(std::min<std::int64_t>(x + step * b, right));
        page.text({column + 8, top + 5, cellRight, top + kPrintLane},
                  axisTimeText(static_cast<std::uint64_t>(std::max<std::int64_t>(s, 0)),
                               static_cast<std::uint64_t>(step)),
                  TextStyle{kPrintEnabledColor, false, kWhite});
    }
    page.patternBlocks(ticks, kPrintEnabledColor);
}
} // namespace

const ShownAnnotations* thePrintedAnnotations = nullptr;

PrintLayout printLayout(std::int32_t width, std::int32_t height, std::uint32_t zoom,
                        std::uint32_t channelCount, std::uint32_t length,
                        std::uint32_t annotationRows) {
    PrintLayout l;
    l.pixelsPerSample = std::max<std::int32_t>(static_cast<std::int32_t>(zoom / 32), 1);
    l.width = width;
    l.height = height;
    l.rows = height /
             (kPrintLane * static_cast<std::int32_t>(channelCount + annotationRows) + kPrintLane);
    l.samplesPerRow = (width - kRowReserve) / l.pixelsPerSample;
    l.samplesPerPage = std::int64_t{l.rows} * l.samplesPerRow;
    if (l.samplesPerPage == 0) l.samplesPerPage = 1;
    // A page too narrow for a trace (P below 0) still prints once.
    if (l.samplesPerPage > 0) {
        const auto perPage = static_cast<std::uint64_t>(l.samplesPerPage);
        l.pages = std::max<std::uint32_t>(
            static_cast<std::uint32_t>((std::uint64_t{length} + perPage - 1) / perPage), 1);
    }
    return l;
}

PrintLayout capturePrintLayout(std::int32_t width, std::int32_t height) {
    return printLayout(width, height, theSettings.zoom, channels(), theSampleBuffer.length,
                       static_cast<std::uint32_t>(printedRows()));
}

void drawPrintPage(Canvas& page, std::uint32_t pageNumber) {
    const PrintLayout l = capturePrintLayout(page.width(), page.height());
    const std::int32_t lanes = static_cast<std::int32_t>(channels());
    const auto rows = static_cast<std::int32_t>(printedRows());
    const std::int32_t right = l.width - kPageMargin;
    std::int32_t gridHeight = l.height - kPageMargin;
    page.fillRect({0, 0, right, gridHeight}, kWhite);
    gridHeight = std::min(gridHeight, kPrintLane * lanes);

    Rect cell{1, 5, kPrintTraceLeft - 1, kPrintLane};
    std::vector<Rect> blocks;
    const std::int64_t pageFirst = (std::int64_t{pageNumber} - 1) * l.samplesPerPage;
    const std::int64_t length = theSampleBuffer.length;
    for (std::int32_t r = 0; r < l.rows; ++r) {
        const std::int32_t yTop = kPrintLane * (lanes + rows + 1) * r;
        const std::int64_t first = pageFirst + std::int64_t{r} * l.samplesPerRow;
        if (r > 0 && first >= length) break;
        if (theSettings.gridShow) drawGrid(page, l, yTop, first, gridHeight, right);

        for (std::int32_t c = 0; c < lanes; ++c) {
            const ChannelSettings& channel = theChannelSettings[static_cast<std::size_t>(c)];
            char label[kLabelSize];
            std::snprintf(label, sizeof label, "%2u : %s", static_cast<unsigned>(c + 1),
                          channel.name.c_str());
            page.text(cell, label, TextStyle{labelColor(channel), true, kWhite});
            cell.top += kPrintLane;
            cell.bottom += kPrintLane;
        }
        cell.top += kPrintLane * (rows + 1); // the annotation rows and the time axis
        cell.bottom += kPrintLane * (rows + 1);

        const std::int64_t end = std::min(first + l.samplesPerRow, length);
        if (end <= first) continue;
        const RowPlacement placement{kPrintTraceLeft,
                                     right,
                                     first,
                                     {static_cast<std::uint32_t>(l.pixelsPerSample) * 128, 0},
                                     kPrintLane};
        for (std::int32_t i = 0; i < rows; ++i)
            drawAnnotationRow(page, *thePrintedAnnotations, static_cast<std::size_t>(i),
                              yTop + kPrintLane * (lanes + i), placement);
        drawTimeAxis(page, l, yTop + kPrintLane * (lanes + rows), first, end, right);
        for (std::int32_t c = 0; c < lanes; ++c)
            if (theChannelSettings[static_cast<std::size_t>(c)].enabled)
                drawLane(page, l, yTop + kPrintLane * c, first, end, static_cast<unsigned>(c),
                         blocks);
    }
}
