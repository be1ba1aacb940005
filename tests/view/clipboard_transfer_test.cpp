/*
 * Checks that the selection reaches the system clipboard as a block and can be read back from it.
 * The clipboard is shared by the whole process, so the fixture puts a foreign text there before
 * each test, which shows whether a copy replaced it, and clears it afterwards.
 */
#include "clipboard_transfer.h"

#include "clipboard_block.h"
#include "view_globals.h"

#include "scripted_boxes.h"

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
    // The length is given because the header contains zero bytes, at which a plain C string would
    // end. Samples 10 to 12 hold 13 to 15.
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

TEST_F(ClipboardTransferTest, ALongSelectionGoesWholeAndOneAbove256MiBOnlyAfterYes) {
    constexpr std::uint32_t n = 10'000'000;
    ASSERT_TRUE(theSampleBuffer.holdCapture(n));
    theSampleBuffer.setSample(n - 1, 0x5A);
    theViewState.selBegin = 0;
    theViewState.selEnd = n;
    theViewState.selActive = 1;
    EXPECT_TRUE(copySelectionToClipboard());
    const std::optional<QByteArray> block = clipboardBlock();
    ASSERT_TRUE(block);
    ASSERT_EQ(block->size(), n + 4);
    EXPECT_EQ(block->back(), 0x5A);

    // Declined: nothing is placed, and the false tells Cut to remove nothing.
    ASSERT_TRUE(theSampleBuffer.holdCapture(256u << 20));
    theViewState.selEnd = 256 << 20;
    ScriptedBoxes boxes;
    boxes.answer(box::IdNo);
    EXPECT_FALSE(copySelectionToClipboard());
    EXPECT_EQ(boxes.shown.size(), 1u);
    // The earlier block of n samples is still there.
    EXPECT_EQ(clipboardBlock()->size(), n + 4);
}

} // namespace
