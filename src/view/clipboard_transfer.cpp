#include "clipboard_transfer.h"

#include "clipboard_block.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void copySelectionToClipboard() {
    const std::optional<std::vector<std::uint8_t>> block = copySelection();
    if (!block) return;
    auto* data = new QMimeData;
    data->setData(kBlockMimeType, QByteArray(reinterpret_cast<const char*>(block->data()),
                                             static_cast<qsizetype>(block->size())));
    // The clipboard takes ownership.
    QGuiApplication::clipboard()->setMimeData(data);
}

bool clipboardHasBlock() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kBlockMimeType);
}

std::optional<QByteArray> clipboardBlock() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kBlockMimeType)) return std::nullopt;
    return data->data(kBlockMimeType);
}
