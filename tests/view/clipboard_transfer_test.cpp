#include "clipboard_transfer.h"

#include "clipboard_block.h"
#include "view_globals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

class ClipboardTransferTest : public ViewGlobals {
protected:
    void SetUp() override {
        ViewGlobals::SetUp();
        theSampleBuffer.length = 100;
        for (std::uint32_t i = 0; i < 100; ++i) theSampleBuffer.setSample(i, i + 3);
        QGuiApplication::clipboard()->setText("foreign");
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }
};

TEST_F(ClipboardTransferTest, CopyReplacesTheClipboardWithTheBlockOnly) {
    EXPECT_FALSE(clipboardHasBlock());
    EXPECT_FALSE(clipboardBlock());

    theViewState.selBegin = 10;
    theViewState.selEnd = 13;
    theViewState.selActive = 1;
    copySelectionToClipboard();
    ASSERT_TRUE(clipboardHasBlock());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(),
              QStringList{QString(kBlockMimeType)});
    const std::optional<QByteArray> block = clipboardBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, QByteArray("\x03\x00\x00\x00\x0D\x0E\x0F", 7));
}

TEST_F(ClipboardTransferTest, NoBlockLeavesTheClipboardAlone) {
    theViewState.selBegin = 10;
    theViewState.selEnd = 13;
    theViewState.selActive = 0;
    copySelectionToClipboard();
    EXPECT_FALSE(clipboardHasBlock());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "foreign");
}

} // namespace
