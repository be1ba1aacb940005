/*
 * Checks how a description is converted between its stored form and the edit box, then drives the
 * dialog by keystrokes and through its modal runner. The shared state is captureDescription, a
 * byte string with CR LF line breaks. Each dialog test sets it first, because the box is filled
 * from it and only OK writes it back.
 */
#include "description_dialog.h"

#include "capture_file.h"
#include "dialog_builder.h"
#include "dialog_driver.h"
#include "fresh_capture.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace description_dialog;

TEST(DescriptionLinesTest, EditorBreaksLinesWithLfAndTheDescriptionWithCrLf) {
    const struct {
        const char* description;
        const char* editor;
    } cases[] = {{"", ""}, {"one", "one"}, {"a\r\nb\r\n", "a\nb\n"}, {"\r\n\r\n", "\n\n"}};
    for (const auto& c : cases) {
        EXPECT_EQ(editorLines(c.description), c.editor);
        EXPECT_EQ(descriptionLines(c.editor), c.description);
    }
    EXPECT_EQ(editorLines("a\rb\nc\r"), "a\rb\nc\r"); // only pairs are line breaks
}

class DescriptionDialogTest : public FreshCapture {
protected:
    static QPlainTextEdit* text(const QWidget& dialog) {
        return dialogControl<QPlainTextEdit>(dialog, kText);
    }
};

TEST_F(DescriptionDialogTest, EditsTheDescriptionAsLinesOfLatin1Text) {
    // In Latin-1, E9 is an accented e and A0 the no-break space. QPlainTextEdit::toPlainText()
    // turns a no-break space into a plain one, so the dialog must read its text some other way for
    // the A0 byte to survive OK.
    captureDescription = "Probe \xE9\xA0x\r\nline 2";
    CDescriptionDialog dialog(nullptr);
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Edit");
    EXPECT_EQ(dialog.size(), dialogUnits(dialog.font()).size(237, 116));
    QPlainTextEdit* edit = text(dialog);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->blockCount(), 2);
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Enter breaks the line instead of pressing OK; Tab leaves the box.
    edit->setFocus();
    // Without this the cursor would stand at the start, and the new line would go before "Probe".
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "3");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(captureDescription, "Probe \xE9\xA0x\r\nline 2"); // not before OK
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialogButton(dialog, "OK"));

    dialogButton(dialog, "OK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(captureDescription, "Probe \xE9\xA0x\r\nline 2\r\n3");
}

TEST_F(DescriptionDialogTest, RunReportsOkAndOnlyOkWrites) {
    for (DialogClose how : {DialogClose::Cancel, DialogClose::Escape, DialogClose::CloseBox}) {
        captureDescription = "old";
        // Set up before the dialog runs, since runDescriptionDialog() returns only after the
        // dialog has closed.
        whenModal([how](QWidget& dialog) {
            text(dialog)->setPlainText("new");
            closeDialog(dialog, how);
        });
        EXPECT_FALSE(runDescriptionDialog(nullptr));
        EXPECT_EQ(captureDescription, "old");
    }
    whenModal([](QWidget& dialog) {
        EXPECT_EQ(text(dialog)->toPlainText(), "old");
        text(dialog)->clear();
        closeDialog(dialog, DialogClose::Ok);
    });
    EXPECT_TRUE(runDescriptionDialog(nullptr));
    EXPECT_EQ(captureDescription, "");
}

} // namespace
