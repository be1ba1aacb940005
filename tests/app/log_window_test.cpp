/*
 * Tests the log view inside the decoder bar: filling it from a decoder run or a file, saving,
 * editing, searching, formatting and scrolling. Commands go either through the frame's command
 * table or straight to the log, while scripted prompts, message boxes and modal callbacks answer
 * whatever opens; those answers must be in place before the command runs. Long appends go in by
 * slices from the event loop, so the tests on them look at the log both while text is pending and
 * after it has all gone in.
 */
#include "command_ids.h"
#include "decoder_bar.h"
#include "decoder_options.h"
#include "log_view.h"
#include "main_frame.h"
#include "scope_app.h"
#include "scope_doc.h"

#include "dialog_driver.h"
#include "scripted_boxes.h"
#include "started_program.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

// A listing far longer than one slice of the log takes, its line ends of every kind.
QString longListing(int lines, int first) {
    static const QString kEnds[] = {QStringLiteral("\n"), QStringLiteral("\r\n"),
                                    QStringLiteral("\n"), QStringLiteral("\r")};
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("%1 rx-data 54").arg(first + i * 100) + kEnds[i % 4];
    return text;
}
// Must stay large enough that one append leaves text pending; the slice tests assert that before
// they go on.
constexpr int kLongLines = 60000;

class LogViewTest : public StartedProgram {
protected:
    void SetUp() override {
        // The base class has to start the program first, since the frame and the log used below
        // belong to it.
        StartedProgram::SetUp();
        // From here on the script answers the log's own file dialogs.
        auto scripted = std::make_unique<ScriptedPrompt>();
        // The frame takes ownership of the prompt, so a plain pointer is kept for queueing answers
        // and reading the filters it was given.
        prompt = scripted.get();
        frame().setLogFilePrompt(std::move(scripted));
        log().setText(QString());
        // The clipboard is shared by the whole process, and text left by an earlier test would
        // enable Paste in the context menu test.
        QGuiApplication::clipboard()->clear();
    }
    CDecoderBar& bar() { return *frame().decoderBar(); }
    CLogView& log() { return *bar().logView(); }
    void run(int id) { frame().commands().action(id)->trigger(); }
    // The filter number counts from 1. It decides which extension is added when the name has none.
    void answer(const std::string& path, int filter = 1) {
        prompt->answers.push_back(FileChoice{QString::fromStdString(path), filter});
    }
    void select(int start, int end) {
        QTextCursor cursor = log().textCursor();
        // The anchor stays at start and the caret ends up at end, so the character at end is not
        // part of the selection.
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        log().setTextCursor(cursor);
    }
    QTextCharFormat formatAt(int position) {
        QTextCursor cursor(log().document());
        // A cursor reports the format of the character before it, so the character at position 0
        // is read with the cursor at 1.
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
    // Lets the event loop put in the rest of a long text.
    void finishFilling() {
        // Each round of the event loop lets more slices in. The limit of 20 seconds turns a
        // filling that never ends into a failure instead of a hang.
        QElapsedTimer waited;
        waited.start();
        while (log().hasPendingText() && waited.elapsed() < 20000)
            QCoreApplication::processEvents();
        ASSERT_FALSE(log().hasPendingText());
    }
    // Fills the search form that opens next and confirms it.
    void searchFor(const QString& text, bool colour) {
        // Registered before the command, which blocks in the modal form. The text is captured by
        // value because the callback runs later, from the form's event loop.
        whenModal([text, colour](QWidget& dialog) {
            directChildren<QLineEdit>(dialog)[0]->setText(text);
            if (colour) directChildren<QCheckBox>(dialog)[0]->click();
            closeDialog(dialog, DialogClose::Ok);
        });
        log().runCommand(logcmd::Search);
    }
};

TEST_F(LogViewTest, TheDecoderBarHoldsTheLogInAFixedWidthFontAndToggles) {
    EXPECT_EQ(bar().objectName(), "DecoderBar59998");
    EXPECT_EQ(bar().windowTitle(), "Decoder");
    EXPECT_EQ(bar().widget(), &log());
    EXPECT_EQ(log().font().pixelSize(), 13);
    EXPECT_TRUE(QFontInfo(log().font()).fixedPitch());
    EXPECT_FALSE(log().isReadOnly());

    QAction* toggle = frame().commands().action(cmd::ToggleDecoderBar);
    // The test does not assume whether the bar starts out shown; it only expects the opposite
    // afterwards.
    const bool shown = bar().isVisible();
    run(cmd::ToggleDecoderBar);
    // The check mark is worked out when states are updated, so without this call it could still
    // show the old visibility.
    frame().commands().updateStates();
    EXPECT_EQ(bar().isVisible(), !shown);
    EXPECT_EQ(toggle->isChecked(), !shown);
    EXPECT_TRUE(toggle->isEnabled());
}

TEST_F(LogViewTest, AutorunAfterAnOpenShowsTheListingInPlaceOfTheLog) {
    const std::string capture = dir.file("capture.raw");
    writeBytes(capture, {1, 2, 3, 4});
    bar().hide();
    log().setText("kept");
    // With autorun off, opening a capture must leave both the hidden bar and the old log text
    // alone.
    theSettings.decoderAutorun = 0;
    ASSERT_TRUE(frame().document().onOpenDocument(QString::fromStdString(capture)));
    EXPECT_TRUE(bar().isHidden());
    EXPECT_EQ(log().getAllText(), "kept");

    theSettings.decoderAutorun = 1;
    // The second open shows that the listing replaces the log; if it were appended, the text would
    // hold it twice.
    for (int open = 0; open < 2; ++open) {
        ASSERT_TRUE(frame().document().onOpenDocument(QString::fromStdString(capture)));
        EXPECT_FALSE(bar().isHidden());
        EXPECT_EQ(log().getAllText().toStdString(), autorunListing());
        EXPECT_EQ(log().textCursor().position(), 0);
    }
    // The title, a blank line, 100 READ lines, and the empty line after the last line end.
    EXPECT_EQ(log().lineCount(), 103);
    EXPECT_EQ(log().document()->findBlockByNumber(2).text(), "READ 000, AA");
    EXPECT_EQ(log().document()->findBlockByNumber(101).text(), "READ 063, C9");
}

TEST_F(LogViewTest, SaveLogWritesThePlainTextUnderTheChosenExtension) {
    ScriptedBoxes boxes;
    log().setText("ab");
    log().selectAll();
    log().runCommand(logcmd::Bold); // formatting is not saved
    // The name has no extension, so the second filter supplies .txt.
    answer(dir.file("plain"), 2);
    run(cmd::SaveLog);
    EXPECT_EQ(readText(dir.file("plain.txt")), "ab");
    EXPECT_EQ(prompt->filters.back(), kSaveLogFilter);

    // An extension already in the name stays, whichever filter is chosen. The mixed line ends must
    // also reach the file unchanged.
    answer(dir.file("report.dat"), 3);
    log().setText("one\r\ntwo\nthree");
    run(cmd::SaveLog);
    EXPECT_EQ(readText(dir.file("report.dat")), "one\r\ntwo\nthree");

    log().setText("x");
    // A log of one character is not written: there is neither a file nor a message.
    answer(dir.file("single"), 1);
    run(cmd::SaveLog);
    EXPECT_FALSE(std::filesystem::exists(dir.file("single.log")));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LogViewTest, SaveLogToAnUnwritableFileReportsItAndKeepsTheFile) {
    ScriptedBoxes boxes;
    const std::string path = dir.file("locked.log");
    // The old content goes in before the file is made read-only, since afterwards this helper
    // could not write it either.
    writeBytes(path, {'o', 'l', 'd'});
    ::chmod(path.c_str(), 0444);
    log().setText("new log");
    answer(path);
    run(cmd::SaveLog);
    // The second way to fail: the folder does not exist, so the file cannot even be created. Each
    // attempt reports its own box.
    answer(dir.file("no/such/folder/a.log"));
    run(cmd::SaveLog);
    EXPECT_EQ(readText(path), "old");
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const BoxRequest& shown : boxes.shown) {
        EXPECT_EQ(shown.text, "Error open file");
        EXPECT_EQ(shown.type, box::IconError);
    }
    EXPECT_EQ(log().getAllText(), "new log");
}

TEST_F(LogViewTest, OpenLogReadsTheFileAsItIsAndShowsTheBar) {
    ScriptedBoxes boxes;
    // One very long line shows that nothing is split or cut while loading. The text has three line
    // ends and none after the last line, which makes the four lines counted below.
    const std::string longLine(20000, 'z');
    const std::string content = "first\r\nsecond\n" + longLine + "\r\nlast \xC3\xA4";
    const std::string path = dir.file("run.dmp");
    writeBytes(path, std::vector<unsigned char>(content.begin(), content.end()));
    bar().hide();
    log().setText("replaced");
    answer(path);
    run(cmd::OpenLog);
    EXPECT_FALSE(bar().isHidden());
    EXPECT_EQ(prompt->filters.back(), kOpenLogFilter);
    EXPECT_EQ(log().lineCount(), 4);
    EXPECT_EQ(log().document()->findBlockByNumber(3).text(), QString::fromUtf8("last \xC3\xA4"));
    EXPECT_EQ(log().textCursor().position(), 0);

    // Saved again, it is the same file, line ends included.
    answer(dir.file("again.dmp"), 3);
    // The file mixes \r\n and \n, so equal content means that the log remembers the end of each
    // line and not one kind for all.
    run(cmd::SaveLog);
    EXPECT_EQ(readText(dir.file("again.dmp")), content);

    // A file that is not UTF-8 is read byte for byte.
    writeBytes(path, {'a', 0xE4, '\n', 0xFF});
    // 0xE4 opens a longer UTF-8 sequence, but a line feed follows it, so the file cannot be UTF-8.
    // Each byte then becomes the Latin-1 character of the same value.
    answer(path);
    run(cmd::OpenLog);
    EXPECT_EQ(log().getAllText(), QString::fromLatin1("a\xE4\n\xFF"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LogViewTest, OpenLogFailuresKeepTheLog) {
    ScriptedBoxes boxes;
    const std::string large = dir.file("large.log");
    writeBytes(large, {});
    // One byte over the limit is the smallest size that must be refused. Resizing makes the file
    // that long without the test building its content in memory.
    std::filesystem::resize_file(large, kMaxLogFileSize + 1);
    log().setText("kept");
    answer(dir.file("missing.log"));
    run(cmd::OpenLog);
    answer(large);
    run(cmd::OpenLog);
    EXPECT_EQ(log().getAllText(), "kept");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Error open file:\n" + dir.file("missing.log"));
    EXPECT_EQ(boxes.shown[1].text, "Log file too large");
    for (const BoxRequest& shown : boxes.shown) EXPECT_EQ(shown.type, box::IconError);
}

TEST_F(LogViewTest, ContextMenuEnablesEditingAsSelectionAndClipboardAllow) {
    // Builds a new menu for each call, because the entries get their enabled state when the menu
    // is created. The result maps each caption, key text included, to that state.
    auto states = [this] {
        std::map<QString, bool> enabled;
        const std::unique_ptr<QMenu> menu = log().createContextMenu();
        EXPECT_EQ(menu->title(), "&Edit");
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) enabled[action->text()] = action->isEnabled();
        return enabled;
    };
    log().setText("some text");
    std::map<QString, bool> enabled = states();
    // Looking up a missing caption in the map would yield false and pass as disabled, so the
    // number of entries is checked first.
    ASSERT_EQ(enabled.size(), 9u);
    EXPECT_FALSE(enabled["Cu&t\tCtrl+X"]);
    EXPECT_FALSE(enabled["&Copy\tCtrl+C"]);
    EXPECT_FALSE(enabled["&Paste\tCtrl+V"]);
    for (const char* text :
         {"Search\tCtrl+F", "Select &All\tCtrl+A", "&Bold", "Ita&lic", "&Underline", "C&olor"})
        EXPECT_TRUE(enabled[text]) << text;

    select(0, 4);
    QGuiApplication::clipboard()->setText("clip");
    enabled = states();
    EXPECT_TRUE(enabled["Cu&t\tCtrl+X"]);
    EXPECT_TRUE(enabled["&Copy\tCtrl+C"]);
    EXPECT_TRUE(enabled["&Paste\tCtrl+V"]);

    // Cut and Paste would change the text and go off; Copy only reads the selection and stays on.
    log().setReadOnly(true);
    enabled = states();
    EXPECT_FALSE(enabled["Cu&t\tCtrl+X"]);
    EXPECT_TRUE(enabled["&Copy\tCtrl+C"]);
    EXPECT_FALSE(enabled["&Paste\tCtrl+V"]);
}

TEST_F(LogViewTest, KeysCopyPasteSelectAndSearchInTheLogNotTheCapture) {
    frame().show();
    frame().activateWindow();
    // Key events reach the shortcuts as they would for a user only while the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    log().setText("hello world");
    log().setFocus();
    select(0, 5);
    QTest::keyClick(&log(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
    // A different word is selected for the second key, so the clipboard shows that Ctrl+C worked
    // by itself and not just Ctrl+Insert before it.
    select(6, 11);
    QTest::keyClick(&log(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "world");

    // Moving the caret drops the selection; otherwise the first paste would replace "world" and
    // not follow it.
    log().moveCursor(QTextCursor::End);
    QTest::keyClick(&log(), Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(&log(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(log().getAllText(), "hello worldworldworld");

    QTest::keyClick(&log(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(log().textCursor().selectedText(), "hello worldworldworld");

    // Read-only, the control would let its paste keys go; they still must not paste into the
    // capture.
    int frameCommands = 0;
    QObject::connect(&frame().commands(), &CommandTable::commandExecuted,
                     [&frameCommands] { ++frameCommands; });
    log().setReadOnly(true);
    QGuiApplication::clipboard()->setText("clip");
    QTest::keyClick(&log(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&log(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(frameCommands, 0);
    EXPECT_EQ(log().getAllText(), "hello worldworldworld");
    log().setReadOnly(false);

    // Stays false if the key opens no dialog, or one with another title.
    bool searched = false;
    whenModal([&searched](QWidget& dialog) {
        searched = dialog.windowTitle() == "Search";
        closeDialog(dialog, DialogClose::Cancel);
    });
    QTest::keyClick(&log(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(searched);
}

TEST_F(LogViewTest, SearchFindsTextInAnyCaseAndKeepsItForTheNextSearch) {
    log().setText("alpha\nBeta\ngamma");
    searchFor("beta", false);
    EXPECT_EQ(log().textCursor().selectedText(), "Beta");
    EXPECT_EQ(log().searchText(), "beta");

    // Not found: nothing changes and nothing is said.
    ScriptedBoxes boxes;
    // The view keeps the former match selected, but the form remembers the new text: the next
    // search opens with "delta", not "beta".
    searchFor("delta", false);
    EXPECT_EQ(log().textCursor().selectedText(), "Beta");
    EXPECT_TRUE(boxes.shown.empty());

    whenModal([](QWidget& dialog) {
        EXPECT_EQ(directChildren<QLineEdit>(dialog)[0]->text(), "delta");
        EXPECT_EQ(directChildren<QLineEdit>(dialog)[0]->maxLength(), 32);
        ASSERT_EQ(directChildren<QCheckBox>(dialog).size(), 1);
        EXPECT_FALSE(directChildren<QCheckBox>(dialog)[0]->isChecked());
        QStringList labels;
        for (QLabel* label : directChildren<QLabel>(dialog))
            if (!label->text().isEmpty()) labels << label->text();
        EXPECT_EQ(labels, QStringList({"Color Selection"}));
        closeDialog(dialog, DialogClose::Cancel);
    });
    log().runCommand(logcmd::Search);
}

TEST_F(LogViewTest, ColourSearchMarksEveryMatchAndLeavesLaterTextPlain) {
    log().setText("one ONE\none");
    select(0, 3);
    log().runCommand(logcmd::Bold);
    searchFor("one", true);
    // The matches start at 0, 4 and 8 and are three characters long, so the first and last
    // character of each is checked. Position 3 is the space between two matches and must keep its
    // colour.
    for (int position : {0, 4, 8}) {
        EXPECT_EQ(formatAt(position).foreground().color(), QColor(0, 0, 239)) << position;
        EXPECT_EQ(formatAt(position + 2).foreground().color(), QColor(0, 0, 239)) << position;
    }
    EXPECT_NE(formatAt(3).foreground().color(), QColor(0, 0, 239));
    EXPECT_FALSE(log().textCursor().hasSelection());

    // The text is 11 characters long, so x lands at 11 and y at 12. The first match is bold and
    // all are coloured, and none of that may carry over to what is typed.
    QTest::keyClicks(&log(), "xy");
    const QTextCharFormat typed = formatAt(12);
    EXPECT_EQ(log().getAllText(), "one ONE\nonexy");
    EXPECT_EQ(typed.foreground().color(), QColor(Qt::black));
    EXPECT_EQ(typed.fontWeight(), QFont::Normal);
    EXPECT_FALSE(typed.fontUnderline());
}

TEST_F(LogViewTest, BoldOnAPartlyBoldSelectionMakesItAllBoldThenPlain) {
    log().setText("abcdef");
    select(0, 2);
    log().runCommand(logcmd::Bold);
    // Only a and b are bold here. A mixed selection counts as not bold, so the first command sets
    // all six and the second clears them.
    select(0, 6);
    log().runCommand(logcmd::Bold);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(formatAt(i).fontWeight(), QFont::Bold) << i;
    log().runCommand(logcmd::Bold);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(formatAt(i).fontWeight(), QFont::Normal) << i;

    select(2, 4);
    log().runCommand(logcmd::Italic);
    log().runCommand(logcmd::Underline);
    // The selection covers positions 2 and 3; their neighbours 1 and 4 show that the formats stop
    // at its edges.
    EXPECT_TRUE(formatAt(2).fontItalic() && formatAt(3).fontUnderline());
    EXPECT_FALSE(formatAt(1).fontItalic() || formatAt(4).fontUnderline());
}

TEST_F(LogViewTest, ColourAppliesTheChoiceAndACancelFixesTheColourItHad) {
    log().setText("abcd");
    select(0, 2);
    // Text without a colour of its own opens the chooser at black.
    whenModal([](QWidget& dialog) {
        auto& chooser = static_cast<QColorDialog&>(dialog);
        EXPECT_EQ(chooser.currentColor(), QColor(Qt::black));
        chooser.setCurrentColor(QColor(200, 10, 10));
        chooser.accept();
    });
    log().runCommand(logcmd::Color);
    EXPECT_EQ(formatAt(1).foreground().color(), QColor(200, 10, 10));
    // Position 2 lies just behind the selection and still has no brush at all, which is what the
    // cancel below changes.
    EXPECT_EQ(formatAt(2).foreground().style(), Qt::NoBrush);

    select(2, 4);
    whenModal([](QWidget& dialog) { static_cast<QColorDialog&>(dialog).reject(); });
    log().runCommand(logcmd::Color);
    // A cancel writes the colour the text was shown in into its format. It looks the same as
    // before but no longer follows the palette.
    EXPECT_NE(formatAt(2).foreground().style(), Qt::NoBrush);
    EXPECT_EQ(formatAt(3).foreground().color(), log().palette().color(QPalette::Text));
}

TEST_F(LogViewTest, AppendingScrollsToTheEndAndLinesScrollWithoutTheCaret) {
    // A fixed window size makes sure that 300 lines do not fit, so that there is something to
    // scroll.
    frame().resize(800, 600);
    frame().show();
    bar().show();
    for (int i = 0; i < 300; ++i) log().appendText(QStringLiteral("line %1\n").arg(i));
    QScrollBar* scroll = log().verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // The last line is in sight.
    const QRect caret = log().cursorRect();
    EXPECT_TRUE(log().viewport()->rect().contains(caret)) << caret.y();
    EXPECT_GT(log().firstVisibleLine(), 200);

    const int caretPosition = log().textCursor().position();
    log().scrollLineIntoView(10);
    EXPECT_EQ(log().firstVisibleLine(), 10);
    log().scrollLines(5);
    EXPECT_EQ(log().firstVisibleLine(), 15);
    // 15 - 20 would be line -5; scrolling stops at the first line.
    log().scrollLines(-20);
    EXPECT_EQ(log().firstVisibleLine(), 0);
    EXPECT_EQ(log().textCursor().position(), caretPosition);

    log().scrollToEnd();
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

TEST_F(LogViewTest, ALongAppendGoesInSlicesLeavingTheViewToTheUserUntilItsEnd) {
    frame().resize(800, 600);
    frame().show();
    bar().show();
    // The caret at the end, as a former listing left it, moves on with the text.
    log().setText("first\r\n");
    log().moveCursor(QTextCursor::End);
    const QString listing = longListing(kLongLines, 0);
    log().appendText(listing);
    ASSERT_TRUE(log().hasPendingText());
    // Only a first part has gone in so far, so the view has fewer lines than the listing.
    EXPECT_LT(log().lineCount(), kLongLines);
    // What is still to come is the log's already, for Save Log and the rest.
    EXPECT_EQ(log().getAllText(), "first\r\n" + listing);

    // The user scrolls to the top meanwhile and stays there while the slices go in.
    QScrollBar* scroll = log().verticalScrollBar();
    scroll->setValue(0);
    const int before = log().lineCount();
    // A single round of the event loop must add lines, and it must not pull the view away from the
    // top where the user left it.
    QCoreApplication::processEvents();
    EXPECT_GT(log().lineCount(), before);
    EXPECT_EQ(log().firstVisibleLine(), 0);

    // Once the last slice is in, the log is what one insertion makes, at its end.
    finishFilling();
    EXPECT_EQ(log().getAllText(), "first\r\n" + listing);
    // The 60000 lines of the listing, the line "first" above them and the empty line after the
    // last line end.
    EXPECT_EQ(log().lineCount(), kLongLines + 2);
    // "first" is block 0, so the block numbered kLongLines is the listing's last line, with 59999
    // * 100 = 5999900 in front.
    EXPECT_EQ(log().document()->findBlockByNumber(kLongLines).text(),
              QStringLiteral("%1 rx-data 54").arg((kLongLines - 1) * 100));
    EXPECT_EQ(scroll->value(), scroll->maximum());
    // The character count includes the document's closing paragraph mark, so the last place for
    // the caret is one less.
    EXPECT_EQ(log().textCursor().position(), log().document()->characterCount() - 1);
}

TEST_F(LogViewTest, TextThatComesWhileALongAppendGoesInFollowsItOrReplacesIt) {
    const QString listing = longListing(kLongLines, 0);
    // Numbered from 7 where the other listing starts at 0, so no line is the same in both and a
    // leftover of the old text would show.
    const QString next = longListing(kLongLines, 7);

    // A second listing follows the first.
    log().setText("kept\n");
    log().appendText(listing);
    // Short enough to go in at once, but it has to wait behind the pending lines or it would end
    // up in their middle.
    log().appendText(QStringLiteral("second\n"));
    ASSERT_TRUE(log().hasPendingText());
    finishFilling();
    EXPECT_EQ(log().getAllText(), "kept\n" + listing + "second\n");

    // Save Log writes all of it, also what is still to come; the log goes on as it was.
    log().setText("kept\n");
    log().appendText(listing);
    answer(dir.file("saved.log"));
    run(cmd::SaveLog);
    EXPECT_EQ(readText(dir.file("saved.log")), ("kept\n" + listing).toStdString());
    finishFilling();
    EXPECT_EQ(log().getAllText(), "kept\n" + listing);

    // A new text in place of the log, short or long, drops what the old one still had to take;
    // a long one is shown from the top as it goes in.
    log().appendText(listing);
    // Even an empty text has to cancel the pending slices, or the next rounds of the event loop
    // would fill the log again.
    log().setText(QString());
    finishFilling();
    EXPECT_EQ(log().getAllText(), "");
    log().appendText(listing);
    log().setText(next);
    EXPECT_EQ(log().textCursor().position(), 0);
    finishFilling();
    EXPECT_EQ(log().getAllText(), next);
    EXPECT_EQ(log().firstVisibleLine(), 0);
    EXPECT_EQ(log().textCursor().position(), 0);

    // So does Open Log.
    const std::string path = dir.file("opened.log");
    writeBytes(path, {'o', 'k', '\n'});
    log().appendText(listing);
    answer(path);
    run(cmd::OpenLog);
    finishFilling();
    EXPECT_EQ(log().getAllText(), "ok\n");
}

TEST_F(LogViewTest, ClosingTheWindowWhileALongAppendGoesInEndsIt) {
    log().appendText(longListing(kLongLines, 0));
    ASSERT_TRUE(log().hasPendingText());
    // Destroys the window and its log while slices are still due. The event loop runs once more
    // afterwards, and a slice that still reached for the log would fail there.
    app.reset();
    QCoreApplication::processEvents();
}

} // namespace
