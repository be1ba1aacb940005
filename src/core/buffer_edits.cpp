#include "buffer_edits.h"

#include "edit_history.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "waveform_generators.h"

#include <algorithm>
#include <cmath>

namespace {

bool confirmed(const char* question) {
    return ReportBox(box::OkCancel | box::IconInformation, "%s", question) == box::IdOk;
}

// A remark that starts at k moves to 2k, working down from n so that no text is overwritten
// before it was read. Its old text and NUL spanned k..k + len, so its doubled span
// 2k..2k + 2len + 1 is cleared before the text is written, and position 0 is visited like any
// other: otherwise bytes left from the old texts would read as stray remarks beside the moved
// ones.
void expandRemarks(std::uint32_t n) {
    SampleBuffer& buffer = theSampleBuffer;
    for (std::uint32_t k = n + 1; k-- > 0;) {
        if (buffer.remarkByte(k) == 0) {
            buffer.setRemarkByte(2 * k, 0);
            buffer.setRemarkByte(2 * k + 1, 0);
            continue;
        }
        k = buffer.remarkStart(k);
        const std::string text = buffer.remarkText(k);
        for (std::uint32_t p = 2 * k; p <= 2 * (k + text.size()) + 1; ++p)
            buffer.setRemarkByte(p, 0);
        buffer.writeRemark(2 * k, text);
    }
}

void invertSamples(std::uint64_t from, std::uint64_t to) {
    std::uint8_t* samples = theSampleBuffer.samples.get();
    std::transform(samples + from, samples + to, samples + from,
                   [](std::uint8_t s) { return static_cast<std::uint8_t>(255 - s); });
}

} // namespace

bool moveInChunks(std::uint32_t dst, std::uint32_t src, std::uint32_t count) {
    SampleBuffer& buffer = theSampleBuffer;
    // moveSamples' own bounds, taken once for the whole move.
    if (dst >= buffer.capacity || src >= buffer.areaSize()) return true;
    count = std::min({count, buffer.capacity - dst, buffer.areaSize() - src});
    // Moving down the chunks go from the start, moving up from the end, so that no chunk
    // overwrites positions a later one still reads.
    return inChunks(count, dst < src ? ChunkOrder::Upward : ChunkOrder::Downward,
                    [dst, src](std::uint64_t from, std::uint64_t to) {
                        theSampleBuffer.moveSamples(static_cast<std::uint32_t>(dst + from),
                                                    static_cast<std::uint32_t>(src + from),
                                                    static_cast<std::uint32_t>(to - from));
                    });
}

Redraw lowPass() {
    SampleBuffer& buffer = theSampleBuffer;
    const std::uint32_t span = editSpan();
    // In place: sample i - 1 is already smoothed; the last step reads one past the span.
    const bool done = inChunks(
        span, ChunkOrder::Upward, atEachPosition([&buffer](std::uint32_t i) {
            if (i > 0)
                buffer.setSample(
                    i, (buffer.sample(i - 1) + buffer.sample(i) + buffer.sample(i + 1)) / 3);
        }));
    return done ? Redraw::Repaint : Redraw::RefreshAll;
}

Redraw invert() {
    std::uint64_t inverted = 0;
    const bool done =
        inChunks(editSpan(), ChunkOrder::Upward, [&inverted](std::uint64_t from, std::uint64_t to) {
            invertSamples(from, to);
            inverted = to;
        });
    // Edit > Invert's step keeps no bytes to put back: a stopped one inverts its part again.
    if (done) return Redraw::Repaint;
    invertSamples(0, inverted);
    return Redraw::RefreshAll;
}

Redraw expand() {
    SampleBuffer& buffer = theSampleBuffer;
    buffer.setValueMask(allChannelMask());
    std::uint32_t n = buffer.lastMaskedChange();
    // Expand doubles positions 0..limit at most, so the result fits the capacity.
    const std::uint32_t limit = buffer.capacity / 2 - 1;
    if (n >= limit) {
        if (!confirmed(kExpandTooBig)) return Redraw::Nothing;
        n = limit;
    }
    if (!inChunks(std::uint64_t{n} + 1, ChunkOrder::Downward,
                  atEachPositionDown([&buffer](std::uint32_t k) {
                      const unsigned b = buffer.sample(k);
                      buffer.setSample(2 * k, b);
                      buffer.setSample(2 * k + 1, b);
                  })))
        return Redraw::RefreshAll;
    if (theSettings.remarksEnabled) expandRemarks(n);
    buffer.length = 2 * n + 2;
    return Redraw::RefreshAll;
}

Redraw compress() {
    SampleBuffer& buffer = theSampleBuffer;
    const std::uint32_t end = std::min(buffer.length, (buffer.areaSize() + 1) / 2);
    if (!inChunks(end, ChunkOrder::Upward, atEachPosition([&buffer](std::uint32_t i) {
                      buffer.setSample(i, buffer.sample(2 * i));
                  })))
        return Redraw::RefreshAll;
    buffer.length /= 2;
    return Redraw::RefreshAll;
}

Redraw resample(std::uint32_t newRate) {
    SampleBuffer& buffer = theSampleBuffer;
    const std::uint32_t oldRate = theSettings.clockHz;
    if (newRate == oldRate || newRate == 0 || oldRate == 0) return Redraw::Nothing;
    std::uint32_t c = buffer.usedLength();
    const float e = static_cast<float>(static_cast<double>(newRate) / oldRate);
    const std::uint32_t capacity = buffer.capacity;
    if (c * double{e} >= capacity - 1) {
        if (!confirmed(kResampleTooBig)) return Redraw::Nothing;
        // A step above the capacity leaves no whole source sample: keep just the first.
        const double fit = std::trunc(capacity / double{e});
        c = fit >= 1 ? static_cast<std::uint32_t>(fit) - 1 : 0;
    }
    // A ratio that rounds to 1 can still ask for one sample more than the capacity holds.
    const std::uint32_t f = std::min(static_cast<std::uint32_t>(c * double{e} + 1), capacity - 1);
    // Past the used part every sample equals the last one, so a source position beyond the
    // capacity (a large downsampling step) reads the last stored sample instead.
    auto source = [&](std::uint32_t i) {
        const double pos = std::trunc(i / double{e});
        return buffer.sample(pos >= capacity ? capacity - 1 : static_cast<std::uint32_t>(pos));
    };
    // Reading ahead when shrinking and behind when growing keeps every source sample until read.
    auto write = [&buffer, &source](std::uint32_t i) { buffer.setSample(i, source(i)); };
    const bool done =
        e < 1 ? inChunks(std::uint64_t{f} + 1, ChunkOrder::Upward, atEachPosition(write))
              : inChunks(std::uint64_t{f} + 1, ChunkOrder::Downward, atEachPositionDown(write));
    if (!done) return Redraw::RefreshAll;
    buffer.fillTail(f + 1);
    buffer.length = f + 1;
    return Redraw::RefreshAll;
}

Redraw crop(SampleSelection& selection) {
    SampleBuffer& buffer = theSampleBuffer;
    if (!selection.active) {
        buffer.length = buffer.usedLength();
        return Redraw::RefreshAll;
    }
    if (selection.begin < 0 || selection.end <= selection.begin ||
        static_cast<std::uint32_t>(selection.begin) >= buffer.capacity)
        return Redraw::Nothing;
    const auto begin = static_cast<std::uint32_t>(selection.begin);
    const std::uint32_t n =
        std::min(static_cast<std::uint32_t>(selection.end) - begin, buffer.capacity - begin);
    if (!moveInChunks(0, begin, n)) return Redraw::RefreshAll;
    buffer.fillTail(n);
    selection = {};
    buffer.length = n;
    return Redraw::RefreshAll;
}
