// The "KTBData" clipboard block and the view's Copy, Cut and Paste on theSampleBuffer and
// theViewState. A block is a little-endian uint32 sample count followed by the samples' raw
// bytes, blockBytesPerSample() bytes each; remark texts are not part of it.
//
// Cut and Paste are each one step of the undo history.
//
// A block holds up to the whole store (its count is 32-bit, as the store's positions are); one
// above 256 MiB is put on the clipboard only when the user agrees (largeBlockAccepted).
//
// Blocks from the clipboard may come from another program: decodeBlock never reads past the
// bytes it is given, readBlock says what was wrong with a damaged or short one, and pasteBlock
// never writes past the capacity.
#pragma once

#include "redraw.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct ViewGeometry;

inline constexpr const char* kBlockFormatName = "KTBData";
inline constexpr std::uint32_t kBlockHeaderBytes = 4;
inline constexpr std::uint64_t kLargeBlockBytes = std::uint64_t{256} << 20;
inline constexpr const char* kLargeBlockQuestion =
    "The selection takes %llu MiB on the clipboard. Copy it?";
inline constexpr const char* kDamagedBlock =
    "The clipboard's block of samples is damaged: nothing was pasted.";
inline constexpr const char* kShortBlock =
    "The clipboard's block of samples is cut short: %u of its %u samples were pasted.";

// (channelCount + 7) / 8, over a channel count taken as 1..8: always 1 with the widths the
// program allows.
std::uint32_t blockBytesPerSample();

// Bytes of the block of count samples.
std::uint64_t blockBytes(std::uint32_t count);
// Writes the block of count samples from first on to out (blockBytes(count) bytes).
void writeBlock(std::uint32_t first, std::uint32_t count, std::uint8_t* out);
// The block of count samples from first on.
std::vector<std::uint8_t> encodeBlock(std::uint32_t first, std::uint32_t count);

struct DecodedBlock {
    std::uint32_t count = 0;               // whole samples present, at most the stored count
    std::span<const std::uint8_t> samples; // count * blockBytesPerSample() bytes
    std::uint32_t stored = 0;              // the count the block claims
};

// No block below 4 bytes; a count that claims more samples than follow is cut to those present.
std::optional<DecodedBlock> decodeBlock(std::span<const std::uint8_t> bytes);
// decodeBlock for Paste: kDamagedBlock when there is none, kShortBlock when it is cut short.
std::optional<DecodedBlock> readBlock(std::span<const std::uint8_t> bytes);

// The positions Copy takes: first and count; nullopt while selActive is 0 or when the
// selection has an unset bound or runs backwards. A selection reaching past the last sample
// position is taken up to it.
struct BlockSpan {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};
std::optional<BlockSpan> selectionBlock();
// True for a block of count samples up to kLargeBlockBytes; above, asks kLargeBlockQuestion
// (Yes/No) and tells the answer.
bool largeBlockAccepted(std::uint32_t count);

// Copy: the block of selectionBlock(), if any.
std::optional<std::vector<std::uint8_t>> copySelection();

// Cut, after the caller has copied the selection: removes the selection, clamped into the
// capture, shortens the capture and clears the selection. Nothing when selActive is 0; Repaint
// when nothing was left to remove once clamped; RefreshAll (geometry, scroll bar, repaint and
// the readouts) when samples were removed.
Redraw cutSelection();

// Paste: writes the block's samples over the capture at cursorSample (nothing is shifted, the
// remarks stay), selects the pasted run with the cursor at its end and recomputes the length
// from the content. The caller then updates the geometry and scroll bar, calls
// revealPasteEnd, repaints and refreshes the readouts.
void pasteBlock(const DecodedBlock& block);

// After a paste: when the cursor lies past the right edge, scrolls so that it stands at the
// right edge, to within a scroll step. Returns true when the view moved, as the scroll moves
// of ViewGeometry do.
bool revealPasteEnd(ViewGeometry& geometry, std::int32_t barPos);
