/*
 * Carries a run of samples from theSampleBuffer into a self-contained byte block and back, and
 * applies Copy, Cut and Paste to the buffer and theViewState. Copying runs from selectionBlock
 * through encodeBlock to writeBlock; pasting takes a block from readBlock, hands it to pasteBlock
 * and then calls revealPasteEnd. Sizes and offsets in a block rest on blockBytesPerSample, so
 * writing and reading must agree on it. Cut does not copy by itself, and both edits change the
 * view's selection only after the buffer work succeeded, apart from Cut's clamping of the bounds.
 */
#include "clipboard_block.h"

#include "buffer_edits.h"
#include "edit_history.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "view_geometry.h"
#include "view_state.h"

#include <algorithm>
#include <cstring>

std::uint32_t blockBytesPerSample() {
    // A copy: the packed record's fields must not be bound to references.
    const std::uint32_t count = theSettings.channelCount;
    // A count of 0 would give 0 bytes per sample, by which decodeBlock and pasteBlock then divide.
    const std::uint32_t channels = std::clamp<std::uint32_t>(count, 1, 8);
    return (channels + 7) / 8;
}

std::uint64_t blockBytes(std::uint32_t count) {
    // Widened before multiplying: a count of 4294967295 needs 4294967299 bytes, more than 32 bits
    // hold.
    return kBlockHeaderBytes + std::uint64_t{count} * blockBytesPerSample();
}

void writeBlock(std::uint32_t first, std::uint32_t count, std::uint8_t* out) {
    const std::uint32_t b = blockBytesPerSample();
    // Lowest byte first on any host: a count of 300 is written as 2C 01 00 00.
    for (std::uint32_t i = 0; i < kBlockHeaderBytes; ++i)
        out[i] = static_cast<std::uint8_t>(count >> (8 * i));
    if (count > 0)
        std::memcpy(out + kBlockHeaderBytes, theSampleBuffer.samples.get() + std::size_t{first} * b,
                    std::size_t{count} * b);
}

std::vector<std::uint8_t> encodeBlock(std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint8_t> block(blockBytes(count));
    writeBlock(first, count, block.data());
    return block;
}

std::optional<DecodedBlock> decodeBlock(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kBlockHeaderBytes) return std::nullopt;
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < kBlockHeaderBytes; ++i)
        count |= std::uint32_t{bytes[i]} << (8 * i);
    const std::uint32_t b = blockBytesPerSample();
    // The size check above keeps this subtraction from wrapping. With 1 byte per sample, 10 bytes
    // that claim 20 samples give present 6, so count becomes 6 while stored stays 20; a trailing
    // part of a sample is dropped.
    const std::size_t present = (bytes.size() - kBlockHeaderBytes) / b;
    const std::uint32_t stored = count;
    count = static_cast<std::uint32_t>(std::min<std::size_t>(count, present));
    // samples is a view into the given bytes, which must outlive the returned block.
    return DecodedBlock{count, bytes.subspan(kBlockHeaderBytes, std::size_t{count} * b), stored};
}

std::optional<DecodedBlock> readBlock(std::span<const std::uint8_t> bytes) {
    const std::optional<DecodedBlock> block = decodeBlock(bytes);
    if (!block)
        ReportBox(box::IconWarning, "%s", kDamagedBlock);
    else if (block->count < block->stored)
        ReportBox(box::IconWarning, kShortBlock, block->count, block->stored);
    // A short block is still returned after its warning, so what is there can be pasted.
    return block;
}

std::optional<BlockSpan> selectionBlock() {
    const ViewState& view = theViewState;
    if (!view.selActive || view.selBegin < 0 || view.selEnd < view.selBegin) return std::nullopt;
    const std::uint32_t storage = theSampleBuffer.capacity;
    // Both bounds are cut to the storage in 64 bits before they are narrowed. The end is
    // exclusive: 10 to 15 gives 5 samples, and equal bounds give a span of count 0, not nullopt.
    const auto begin = static_cast<std::uint32_t>(std::min<std::int64_t>(view.selBegin, storage));
    const auto end = static_cast<std::uint32_t>(std::min<std::int64_t>(view.selEnd, storage));
    return BlockSpan{begin, end - begin};
}

bool largeBlockAccepted(std::uint32_t count) {
    const std::uint64_t bytes = blockBytes(count);
    if (bytes <= kLargeBlockBytes) return true;
    // Rounded up to whole MiB, so one byte above 256 MiB is asked about as 257.
    return ReportBox(box::YesNo | box::IconQuestion, kLargeBlockQuestion,
                     static_cast<unsigned long long>((bytes + (1 << 20) - 1) >> 20)) == box::IdYes;
}

std::optional<std::vector<std::uint8_t>> copySelection() {
    const std::optional<BlockSpan> span = selectionBlock();
    if (!span) return std::nullopt;
    return encodeBlock(span->first, span->count);
}

namespace {
void clearSelection() {
    theViewState.selActive = 0;
    theViewState.selBegin = theViewState.selEnd = -1;
}
} // namespace

Redraw cutSelection() {
    ViewState& view = theViewState;
    if (!view.selActive) return Redraw::Nothing;
    const std::uint32_t length = theSampleBuffer.length;
    // Unset bounds (-1) count as past the end, as every bound beyond the capture does.
    const auto clamped = [length](std::int64_t bound) {
        // Widened first so that an empty capture yields -1 instead of wrapping; both bounds are
        // then equal and nothing is removed.
        return bound < 0 || bound >= length ? std::int64_t{length} - 1 : bound;
    };
    // Written back to the view, so the clamped bounds remain even if the edit is given up below.
    view.selEnd = clamped(view.selEnd);
    view.selBegin = clamped(view.selBegin);
    // A backwards selection (an end set before any begin) removes nothing either.
    if (view.selEnd <= view.selBegin) {
        clearSelection();
        return Redraw::Repaint;
    }
    const std::uint32_t begin = static_cast<std::uint32_t>(view.selBegin);
    const std::uint32_t end = static_cast<std::uint32_t>(view.selEnd);
    // The step covers everything from begin on, not just the removed samples, because those behind
    // the cut move down.
    const EditScope step("Cut", {begin, theSampleBuffer.areaSize() - std::uint64_t{begin}});
    if (!step) return Redraw::Nothing;
    // With length 100 and a cut from 20 to 50, the 50 samples at 50 move to 20 and the length
    // becomes 70. If the move fails, length and selection stay as they are.
    if (!moveInChunks(begin, end, length - end)) return Redraw::RefreshAll;
    theSampleBuffer.fillTail(length - (end - begin));
    theSampleBuffer.length = length - (end - begin);
    clearSelection();
    return Redraw::RefreshAll;
}

void pasteBlock(const DecodedBlock& block) {
    ViewState& view = theViewState;
    const std::uint32_t b = blockBytesPerSample();
    const std::uint32_t limit = theSampleBuffer.capacity;
    const std::int64_t cursor = view.cursorSample;
    const bool inside = cursor >= 0 && cursor < limit;
    // p must be a valid position even when the cursor is not, since an address is formed from it
    // below.
    const auto p = static_cast<std::uint32_t>(inside ? cursor : 0);
    // Nothing lands from a cursor outside the storage, and the rest stops at its end.
    const std::uint32_t n = inside ? static_cast<std::uint32_t>(std::min<std::size_t>(
                                         {block.count, block.samples.size() / b, limit - p}))
                                   : 0;
    // Nothing shifts, so the step needs only the bytes that are overwritten.
    const EditScope step("Paste", {std::uint64_t{p} * b, std::uint64_t{n} * b});
    if (!step) return;
    std::uint8_t* to = theSampleBuffer.samples.get() + std::size_t{p} * b;
    // On failure the selection, cursor and length are left alone.
    if (!inChunks(std::uint64_t{n} * b, ChunkOrder::Upward,
                  [to, from = block.samples.data()](std::uint64_t first, std::uint64_t end) {
                      std::memcpy(to + first, from + first, end - first);
                  }))
        return;
    // Must come before the cursor moves: pasting 50 samples at 100 selects 100 to 150 and leaves
    // the cursor at 150.
    view.selBegin = view.cursorSample;
    view.cursorSample = view.selEnd = cursor + n;
    view.selActive = 1;
    // One past the sample after the last change, kept within the capture's storage.
    theSampleBuffer.length = std::min(theSampleBuffer.lastChange() + 2, theSampleBuffer.capacity);
}

bool revealPasteEnd(ViewGeometry& geometry, std::int32_t barPos) {
    ViewState& view = theViewState;
    const std::int64_t end = view.cursorSample;
    if (end <= view.firstSample + geometry.visibleSamples) return false;
    view.firstSample = end - geometry.visibleSamples;
    // The division drops the remainder, hence the tolerance of a scroll step: position 500 with a
    // step of 8 gives 62.
    geometry.scrollPos = static_cast<std::int32_t>(view.firstSample / geometry.scrollStep);
    return geometry.applyScrollPos(barPos);
}
