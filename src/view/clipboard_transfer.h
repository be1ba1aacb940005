// Clipboard blocks on the system clipboard, under a MIME type named after the block format.
// Only that type is written or read: no text or image form is offered.
#pragma once

#include <QByteArray>

#include <optional>

inline constexpr const char* kBlockMimeType = "application/x-ktbdata";

// Replaces the clipboard's contents with the block of the selection; places nothing when Copy
// gives no block. False when nothing was placed because the user declined a block above 256
// MiB or the memory for it was refused ("Error Memory allocation!"): Cut then removes nothing.
bool copySelectionToClipboard();
// Paste's enable rule.
bool clipboardHasBlock();
// The block bytes as the clipboard holds them, still to be decoded.
std::optional<QByteArray> clipboardBlock();
