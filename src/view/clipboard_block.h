// The "KTBData" clipboard block and the view's Copy, Cut and Paste on theSampleBuffer and
// theViewState. A block is a little-endian uint32 sample count followed by the samples' raw
// bytes, blockBytesPerSample() bytes each; remark texts are not part of it.
//
// Cut and Paste are each one step of the undo history.
//
// Blocks from the clipboard may come from another program: decodeBlock never reads past the
// bytes it is given and pasteBlock never writes past sample 0x7FFFF.
#pragma once

#include "redraw.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct ViewGeometry;

inline constexpr const char* kBlockFormatName = "KTBData";
inline constexpr std::uint32_t kBlockHeaderBytes = 4;

// (channelCount + 7) / 8, over a channel count taken as 1..8: always 1 with the widths the
// program allows.
std::uint32_t blockBytesPerSample();

// The block of count samples from first on.
std::vector<std::uint8_t> encodeBlock(std::uint32_t first, std::uint32_t count);

struct DecodedBlock {
    std::uint32_t count = 0;               // whole samples present, at most the stored count
    std::span<const std::uint8_t> samples; // count * blockBytesPerSample() bytes
};

// No block below 4 bytes; a count that claims more samples than follow is cut to those present.
std::optional<DecodedBlock> decodeBlock(std::span<const std::uint8_t> bytes);

// Copy: the block of the selection selBegin..selEnd (exclusive); nothing while selActive is 0
// or when the selection has an unset bound or runs backwards. A selection reaching past the
// last sample position is copied up to it.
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
