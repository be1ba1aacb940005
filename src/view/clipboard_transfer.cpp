/*
 * Puts the selected samples on the system clipboard through Qt and fetches such blocks back as raw
 * bytes. The layout of a block is left to writeBlock when copying and to the decoder when pasting.
 */
#include "clipboard_transfer.h"

#include "clipboard_block.h"
#include "report_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <new>

bool copySelectionToClipboard() {
    const std::optional<BlockSpan> span = selectionBlock();
    // Having no selection counts as success; only a refusal or lack of memory returns false.
    if (!span) return true;
    if (!largeBlockAccepted(span->count)) return false;
    // Written straight into the clipboard's own bytes: one copy of the selection, not two.
    QByteArray bytes;
    try {
        // Left uninitialized because writeBlock fills all blockBytes(count) bytes.
        bytes = QByteArray(static_cast<qsizetype>(blockBytes(span->count)), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        ReportBox(box::IconError, "Error Memory allocation!");
        return false;
    }
    writeBlock(span->first, span->count, reinterpret_cast<std::uint8_t*>(bytes.data()));
    auto* data = new QMimeData;
    data->setData(kBlockMimeType, bytes);
    // The clipboard takes ownership.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool clipboardHasBlock() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kBlockMimeType);
}

std::optional<QByteArray> clipboardBlock() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Qt may return no data object at all, so the pointer is tested before use.
    if (!data || !data->hasFormat(kBlockMimeType)) return std::nullopt;
    return data->data(kBlockMimeType);
}
