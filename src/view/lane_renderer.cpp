/*
 * Paints the lane view in layers, later ones over earlier ones: background, selection, grid,
 * labels, traces and annotation rows, then the time scale, remarks, markers and cursor. For the
 * traces, columnLevels reduces the visible samples once to a LevelMasks per pixel column through
 * levelsBetween, and traceLane turns those masks into rectangles for each lane drawn. Positions
 * come from the LaneLayout in PaintParams, which must be laid out beforehand; samples and channel
 * settings are read from globals.
 */
#include "lane_renderer.h"

#include "sample_buffer.h"
#include "sample_summary.h"
#include "view_geometry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr std::int32_t kRightMargin = 16; // the lanes end where the grid does
constexpr std::int32_t kLabelLeft = kLabelPadding;

enum class Levels : std::uint8_t { None, Low, High, Both };

Levels levelsOf(const LevelMasks& m, unsigned channel) {
    const bool one = (m.ones >> channel) & 1u;
    const bool zero = (m.zeros >> channel) & 1u;
    // Neither bit set means the column held no samples, and nothing is drawn for it.
    if (one && zero) return Levels::Both;
    return one ? Levels::High : (zero ? Levels::Low : Levels::None);
}

// The levels of every column from the trace's left edge, for all channels in one pass. The
// columns' first samples, samplesIn(c), step by the same whole samples and fraction of one each,
// counted here instead of divided out twice a column; columns of the same samples, zoomed in,
// share their levels.
std::vector<LevelMasks> columnLevels(const PaintParams& p, std::int32_t left) {
    std::vector<LevelMasks> columns;
    const std::int64_t length = theSampleBuffer.length;
    // Negative when the window is narrower than the labels and margin; the reserve is then 0 and
    // the loop does not run.
    const std::int32_t count = p.width - kRightMargin - left;
    columns.reserve(static_cast<std::size_t>(std::max(count, 0)));
    const std::int64_t zoom = p.zoom;
    const std::int64_t perColumn = std::int64_t{128} << p.zoomOut; // in 1/zoom samples
    // At zoom 96 and zoomOut 0 a column is 128/96 samples: whole 1, part 32. The fraction runs 32,
    // 64, 96, and the third step carries, so three columns advance by 1, 1 and 2 samples. zoom
    // must not be 0.
    const std::int64_t whole = perColumn / zoom;
    const std::int64_t part = perColumn % zoom;
    std::int64_t from = p.firstSample;
    std::int64_t fraction = 0; // of a sample past from, in 1/zoom samples
    auto next = [&]() {
        fraction += part;
        const std::int64_t carry = fraction >= zoom;
        fraction -= carry * zoom;
        return from + whole + carry;
    };
    std::int64_t readFrom = -1, readTo = -1;
    LevelMasks levels;
    for (std::int32_t c = 0; c < count; ++c) {
        // Columns behind the capture's end get no entry, so the traces stop there.
        if (from >= length) break;
        const std::int64_t nextFrom = next();
        // Zoomed in, a step can be 0, yet a column must show at least one sample. At zoom 256 the
        // first two columns both cover sample 0, and the second reuses the first one's levels.
        const std::int64_t to = std::min(std::max(nextFrom, from + 1), length);
        if (from != readFrom || to != readTo) {
            levels = levelsBetween(from, to);
            readFrom = from;
            readTo = to;
        }
        columns.push_back(levels);
        from = nextFrom;
    }
    return columns;
}

// One block per run of columns at the same levels, a bar where a column holds both, and an
// edge where one level follows the other; all lanes go to the canvas as one list.
void traceLane(std::vector<Rect>& blocks, const std::vector<LevelMasks>& columns, unsigned channel,
               std::int32_t left, std::int32_t highY, std::int32_t lowY) {
    auto run = [&](std::int32_t from, std::int32_t to, Levels levels) {
        switch (levels) {
        case Levels::Low:
            blocks.push_back({from, lowY, to, lowY + 1});
            break;
        case Levels::High:
            blocks.push_back({from, highY, to, highY + 1});
            break;
        case Levels::Both:
            blocks.push_back({from, highY, to, lowY + 1});
            break;
        case Levels::None:
            break;
        }
    };
    // Starting from None keeps the first column from drawing an edge at the left border.
    Levels runLevels = Levels::None;
    std::int32_t runStart = left;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const Levels levels = levelsOf(columns[c], channel);
        if (levels == runLevels) continue;
        const std::int32_t x = left + static_cast<std::int32_t>(c);
        // Low, Low, High from left 30 gives a low block from 30 to 32, an edge at 32 and a high
        // block from 32 to 33.
        run(runStart, x, runLevels);
        // Next to Both no edge is needed, since its bar already spans from highY to lowY.
        const bool edge = (levels == Levels::Low && runLevels == Levels::High) ||
                          (levels == Levels::High && runLevels == Levels::Low);
        if (edge) blocks.push_back({x, highY, x + 1, lowY + 1});
        runStart = x;
        runLevels = levels;
    }
    // The loop emits a run only when the next one begins, so the last is closed here.
    run(runStart, left + static_cast<std::int32_t>(columns.size()), runLevels);
}

Rgb labelColor(const ChannelSettings& channel, Rgb enabledColor) {
    // Highlighting wins over the disabled colour.
    if (channel.highlighted) return kLaneHighlightedColor;
    return channel.enabled ? enabledColor : kLaneDisabledColor;
}

void drawLaneLines(Canvas& lanes, const PaintParams& p, const LaneLayout& l) {
    if (!p.gridShow) return;
    std::vector<Rect> lines;
    // Line i lies on the bottom pixel row of lane i - 1, so the last lane is closed off too and
    // none lies above the first.
    for (std::int32_t i = 1; i <= l.lanes; ++i) {
        const std::int32_t y = l.laneTop(i) - 1;
        lines.push_back({0, y, p.width - kRightMargin, y + 1});
    }
    lanes.patternBlocks(lines, p.colors[ColorGrid]);
}

void drawLabels(Canvas& lanes, const PaintParams& p, const LaneLayout& l) {
    for (std::int32_t c = 0; c < l.lanes; ++c) {
        // Indexed without a check: the layout must not hold more lanes than there are channel
        // settings.
        const ChannelSettings& channel = theChannelSettings[static_cast<std::size_t>(c)];
        const std::int32_t top = l.middleY(c) - p.digitHeight / 2;
        const Rect cell{kLabelLeft, top, l.labelWidth - kLabelPadding / 2, top + p.digitHeight};
        lanes.text(cell, laneLabel(static_cast<unsigned>(c)),
                   TextStyle{labelColor(channel, p.colors[ColorNames]), false, kWhite});
    }
}

void drawTraces(Canvas& lanes, const PaintParams& p, const LaneLayout& l) {
    const std::vector<LevelMasks> columns = columnLevels(p, l.labelWidth);
    std::vector<Rect> blocks;
    for (std::int32_t c = 0; c < l.lanes; ++c) {
        // A disabled channel keeps its lane and label and loses only its trace.
        if (!theChannelSettings[static_cast<std::size_t>(c)].enabled) continue;
        // Lanes scrolled wholly out of the area add no blocks.
        if (l.laneTop(c) + l.laneHeight <= 0 || l.laneTop(c) >= l.areaHeight) continue;
        traceLane(blocks, columns, static_cast<unsigned>(c), l.labelWidth, l.highY(c), l.lowY(c));
    }
    lanes.patternBlocks(blocks, p.colors[ColorWave]);
}
} // namespace

LevelMasks levelsBetween(std::int64_t from, std::int64_t to) {
    const SampleBuffer& buffer = theSampleBuffer;
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, buffer.areaSize());
    // Empty masks mean no samples, which levelsOf reports as None.
    if (from >= to) return {};
    if (to - from == 1)
        return {buffer.samples[from], static_cast<std::uint8_t>(~buffer.samples[from])};
    // Below zoom 1 a column is longer than this, and the summary answers in a few blocks.
    if (to - from > kZoomOneToOne) {
        // The long stretch is answered by the store's summary instead of by reading each sample
        // here.
        const SampleSpan span = storeSpan(from, to);
        return {span.ones, span.zeros()};
    }
    // Eight samples at a time, then the bytes of the words folded together.
    std::uint64_t ones = 0;
    // All bits set is the neutral start for AND, so a stretch without a full word still leaves
    // 0xFF for the tail loop.
    std::uint64_t all = ~std::uint64_t{0};
    const std::uint8_t* samples = buffer.samples.get();
    std::int64_t s = from;
    for (std::uint64_t word; s + 8 <= to; s += 8) {
        // memcpy because samples + s need not be aligned for a 64-bit read.
        std::memcpy(&word, samples + s, sizeof word);
        ones |= word;
        all &= word;
    }
    // Shifts of 32, 16 and 8 gather all eight bytes in the lowest one; OR and AND do not depend on
    // their order, so neither does the result on the host's byte order.
    for (int shift = 32; shift >= 8; shift /= 2) {
        ones |= ones >> shift;
        all &= all >> shift;
    }
    auto one = static_cast<std::uint8_t>(ones);
    auto both = static_cast<std::uint8_t>(all);
    // At most seven samples are left over from the words.
    for (; s < to; ++s) {
        one |= samples[s];
        both &= samples[s];
    }
    // A bit missing from the AND was 0 somewhere: samples 0x01 and 0x03 give ones 0x03 and zeros
    // 0xFE.
    return {one, static_cast<std::uint8_t>(~both)};
}

std::int32_t drawLanes(Canvas& window, const PaintParams& p) {
    const std::int32_t W = p.width;
    const std::int32_t H = p.height;
    const Rgb background = p.colors[ColorWaveBackground];
    window.fillRect({0, 0, W, H}, background);
    const LaneLayout& l = p.lanes;
    const std::int32_t B = H - 2 * kStripHeight;
    // The background is already filled, so a window too small for a picture is still painted.
    if (W <= 0 || B <= 0) return H;

    const std::unique_ptr<Canvas> picture = window.part({0, kStripHeight, W, kStripHeight + B});
    const TraceArea area = traceArea(p, l.labelWidth, l.usedHeight());
    {
        // The lanes get a part of their own, areaHeight rows high, while the time scale and
        // remarks go to the whole picture beneath it.
        const std::unique_ptr<Canvas> lanes = picture->part({0, 0, W, l.areaHeight});
        drawSelection(*lanes, p, area);
        if (p.gridShow) drawVerticalGrid(*lanes, p, area);
        drawLaneLines(*lanes, p, l);
        drawLabels(*lanes, p, l);
        drawTraces(*lanes, p, l);
        if (p.annotations && p.annotations->store) {
            const RowPlacement placement{l.labelWidth, W - kRightMargin, p.firstSample, p.scale()};
            for (std::size_t r = 0; r < p.annotations->rows.size(); ++r) {
                const std::int32_t top = l.rowTop(static_cast<std::int32_t>(r));
                if (top + kAnnotationRowHeight > 0 && top < l.areaHeight)
                    drawAnnotationRow(*lanes, *p.annotations, r, top, placement);
            }
        }
    }
    // Tracks the first free row: with areaHeight 300 and the time scale shown, its labels start at
    // 302 and the remarks at 317.
    std::int32_t below = l.areaHeight;
    if (p.timeScale) {
        drawTimeLabels(*picture, p, area, below + 2);
        below += kTimeScaleRow;
    }
    if (p.remarksEnabled) drawRemarks(*picture, p, area, below + 1, p.timeScale);
    drawMarkers(*picture, p, area);
    // Drawn last because it inverts finished pixels; painting over it afterwards would keep a
    // second inversion from erasing it.
    if (p.cursorShown)
        picture->invertBlock(p.cursorX, 0, 1, H, cursorInversion(p.colors[ColorCursor]));
    return H;
}
