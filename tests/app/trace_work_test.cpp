// Working on the trace through the main window: the clipboard commands and Paste's enable rule,
// the remark and channel dialogs reached from the view, Search and the view's status texts.
#include "clipboard_transfer.h"
#include "command_ids.h"
#include "main_frame.h"
#include "profile_file.h"
#include "sample_summary.h"
#include "scope_app.h"
#include "scope_doc.h"
#include "scope_view.h"
#include "view_state.h"

#include "dialog_driver.h"
#include "started_program.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the started program as a user would, with commands, keys, mouse events and modal dialogs,
// and checks the outcome in the global sample buffer, view state and settings, in the document's
// modified flag and in the status panes. SetUp leaves a known ramp of 1000 samples, which several
// tests overwrite with a pattern of their own. The tests share state through those globals, so
// selections and cursor positions are set there directly. A dialog's handler is registered before
// the action that opens the dialog.
class TraceWorkTest : public StartedProgram {
protected:
    void SetUp() override {
        StartedProgram::SetUp();
        frame().show();
        frame().resize(900, 500);
        // The values repeat every 251 samples, so moved data can be told from what was there
        // before. Sample 600 starts as 600 - 502 = 98, for example, and a paste of samples 100 to
        // 149 turns it into 100.
        for (std::uint32_t i = 0; i < 1000; ++i) theSampleBuffer.setSample(i, i % 251);
        theSampleBuffer.length = 1000;
        frame().refreshAll();
    }
    CScopeView& view() { return *frame().view(); }
    // The range is half open: select(100, 150) covers 50 samples, 100 to 149. The bounds count as
    // a selection through selActive, so clearing that flag alone is enough to drop it.
    static void select(int begin, int end) {
        theViewState.selBegin = begin;
        theViewState.selEnd = end;
        theViewState.selActive = 1;
    }
};

TEST_F(TraceWorkTest, CopyAndPasteTravelAsABlockOnTheSystemClipboard) {
    // The system clipboard outlives a single test, so it gets plain text first. Otherwise a block
    // left there earlier could enable Paste.
    QGuiApplication::clipboard()->setText("not a block");
    EXPECT_FALSE(enabled(cmd::Copy));
    EXPECT_FALSE(enabled(cmd::Paste));

    select(100, 150);
    ASSERT_TRUE(commands().execute(cmd::Copy));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList{kBlockMimeType});
    // The block is a 4-byte count followed by one byte per sample: 4 + 50 = 54.
    EXPECT_EQ(data->data(kBlockMimeType).size(), 54);
    EXPECT_FALSE(app->document()->isModified());

    // With the selection gone, the cursor alone tells where the block goes. The 50 samples land at
    // 600 to 649 and become the new selection, and the cursor moves behind them to 650.
    theViewState.selActive = 0;
    theViewState.cursorSample = 600;
    ASSERT_TRUE(enabled(cmd::Paste));
    ASSERT_TRUE(commands().execute(cmd::Paste));
    EXPECT_EQ(theSampleBuffer.sample(600), 100u);
    EXPECT_EQ(theSampleBuffer.sample(649), 149u);
    EXPECT_EQ(theViewState.selBegin, 600);
    EXPECT_EQ(theViewState.selEnd, 650);
    EXPECT_EQ(theViewState.cursorSample, 650);
    EXPECT_TRUE(app->document()->isModified());
}

TEST_F(TraceWorkTest, PasteFollowsTheClipboardAsItChanges) {
    auto* block = new QMimeData;
    // A count of 1, low byte first, and one sample of value 7. The length 5 has to be given,
    // because QByteArray would otherwise end the data at the first zero byte. The clipboard takes
    // ownership of the mime data, so the test does not delete it.
    block->setData(kBlockMimeType, QByteArray("\x01\x00\x00\x00\x07", 5));
    QGuiApplication::clipboard()->setMimeData(block);
    // No menu is opened: the frame brings the states up to date when the clipboard changes.
    QTRY_VERIFY(commands().action(cmd::Paste)->isEnabled());
    QGuiApplication::clipboard()->setText("text only");
    // The change notice comes through the event loop, so the state is polled while events are
    // processed instead of being checked once.
    QTRY_VERIFY(!commands().action(cmd::Paste)->isEnabled());
}

TEST_F(TraceWorkTest, CutRemovesTheSelectionAndMarksTheDocument) {
    select(100, 150);
    ASSERT_TRUE(commands().execute(cmd::Cut));
    // 50 of the 1000 samples are gone and the rest has closed up: the former sample 150, whose
    // value is 150, is now at 100.
    EXPECT_EQ(theSampleBuffer.length, 950u);
    EXPECT_EQ(theSampleBuffer.sample(100), 150u);
    EXPECT_EQ(theViewState.selActive, 0);
    EXPECT_FALSE(enabled(cmd::Cut));
    EXPECT_TRUE(app->document()->isModified());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(kBlockMimeType).size(), 54);
}

TEST_F(TraceWorkTest, KeyROpensTheRemarkDialogAndOkMarksTheDocument) {
    theSettings.remarksEnabled = 1;
    theViewState.cursorSample = 0;
    view().setFocus();
    QTest::mouseMove(&view(), QPoint(200, 100));
    // The handler has to be waiting before R is pressed, because the key opens a modal dialog that
    // the handler must fill in and close. The text is entered before Cancel to show that even
    // typed input is dropped.
    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Remark");
        directChildren<QLineEdit>(dialog).last()->setText("edge");
        dialogButton(dialog, "Cancel")->click();
    });
    QTest::keyClick(&view(), Qt::Key_R);
    EXPECT_FALSE(app->document()->isModified()) << "Cancel stores nothing";

    whenModal([](QWidget& dialog) {
        directChildren<QLineEdit>(dialog).last()->setText("edge");
        dialogButton(dialog, "OK")->click();
    });
    QTest::keyClick(&view(), Qt::Key_R);
    EXPECT_TRUE(app->document()->isModified());
    bool found = false;
    // The expected position is not fixed here, so the whole capture is searched for the text.
    for (std::uint32_t p = 0; p < 1000 && !found; ++p)
        found = theSampleBuffer.remarkText(p) == "edge";
    EXPECT_TRUE(found);
}

TEST_F(TraceWorkTest, DoubleClickOnALabelEditsTheChannel) {
    view().setLogicLanes(false);
    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Channel 2");
        QLineEdit* name = directChildren<QLineEdit>(dialog).first();
        name->setText("SDA");
        dialogButton(dialog, "OK")->click();
    });
    // The click at x = 20 and y = 50 falls on the label of channel 2, which has index 1 in the
    // channel settings.
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, QPoint(20, 8 + 32 + 10));
    EXPECT_EQ(theChannelSettings[1].name, "SDA");
    EXPECT_TRUE(app->document()->isModified());
}

TEST_F(TraceWorkTest, LogicLanesFollowTheCommandAndStayInTheIni) {
    // On when the INI file does not say otherwise.
    EXPECT_TRUE(view().logicLanes());
    commands().updateStates();
    EXPECT_TRUE(commands().action(cmd::LogicLanes)->isChecked());
    const int lanesLeft = view().viewGeometry().traceLeft();
    EXPECT_GT(lanesLeft, kTraceLeft); // the column fits " 1 : C1"
    ASSERT_TRUE(commands().execute(cmd::LogicLanes));
    EXPECT_FALSE(view().logicLanes());
    EXPECT_EQ(view().viewGeometry().traceLeft(), kTraceLeft);
    EXPECT_TRUE(frame().toolBar()->actions().contains(commands().action(cmd::LogicLanes)));

    frame().close();
    // The default of -1 keeps a missing key apart from a stored 0, so this proves that closing the
    // window wrote the setting.
    EXPECT_EQ(ProfileFile(dir.file("scope.INI")).getInt("View", "LogicLanes", -1), 0);
    // A second program started on the same files must come up with the lanes off, although they
    // are on by default.
    app = std::make_unique<CScopeApp>();
    ASSERT_TRUE(app->startUp(dir.file("scope"), "", {}));
    EXPECT_FALSE(app->frame()->view()->logicLanes());
}

TEST_F(TraceWorkTest, PanesShowTheMarkersAndThePulseUnderThePointer) {
    // A 25 % PWM of period 100 on channel 2 at 1 MHz.
    theSettings.clockHz = 1000000;
    // The value 2 is bit 1, which is channel 2. It is set in the first 25 samples of each 100.
    for (std::uint32_t i = 0; i < 1000; ++i) theSampleBuffer.setSample(i, i % 100 < 25 ? 2 : 0);
    noteStoreReplaced(); // written past the history
    frame().refreshAll();
    const ViewGeometry& g = view().viewGeometry();
    const int y = 8 + g.lanes.middleY(1);
    // Sample 110 lies in the high pulse from 100 to 124. At 1 MHz a sample lasts 1 us, which gives
    // 25 us high in a period of 100 us, or 10 kHz.
    QTest::mouseMove(&view(), QPoint(g.columnOf(110), y));
    EXPECT_EQ(frame().pulsePane()->text(),
              "C2 high 25.00 us, period 100.00 us, 10000.00 Hz, duty 25.0 %");
    QTest::mouseMove(&view(), QPoint(g.traceLeft() - 5, y)); // over the label: no pulse
    EXPECT_EQ(frame().pulsePane()->text(), "");

    EXPECT_EQ(frame().markerPane()->text(), "A -  B -");
    view().setFocus();
    QCursor::setPos(view().mapToGlobal(QPoint(g.columnOf(100), y)));
    QTest::keyClick(&view(), Qt::Key_1);
    QCursor::setPos(view().mapToGlobal(QPoint(g.columnOf(300), y)));
    // The second marker is set with the numeric keypad's digit, so both kinds of digit key are
    // covered.
    QTest::keyClick(&view(), Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(theViewState.markerA, 100);
    EXPECT_EQ(theViewState.markerB, 300);
    // The markers are 200 samples apart: 200 us at 1 MHz, and 1 / 200 us = 5000 Hz.
    EXPECT_EQ(frame().markerPane()->text().toStdString(),
              "A 100.00 us  B 300.00 us  \u0394t 200.00 us  1/\u0394t 5000.00 Hz  \u0394 200");
    // The message area's texts leave the panes alone.
    frame().setStatusText("Select block");
    EXPECT_EQ(theViewState.markerB, 300);
    EXPECT_FALSE(frame().markerPane()->text().isEmpty());

    // Ctrl+wheel away from the user doubles the zoom with the pointer's sample kept in place.
    const int x = g.columnOf(300);
    // The sample is read back from the column before zooming, so the comparison afterwards does
    // not depend on how columns round to samples.
    const std::int32_t kept = g.sampleAtX(x);
    QWheelEvent wheel(QPointF(x, y), view().mapToGlobal(QPointF(x, y)), {}, {0, 120}, Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the event may live on the stack and the
    // new zoom can be checked at once.
    QCoreApplication::sendEvent(&view(), &wheel);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 256u);
    EXPECT_EQ(g.sampleAtX(x), kept);
}

TEST_F(TraceWorkTest, SearchKeepsItsTextsAndMovesTheCursor) {
    // The only change from 0 to 1 is between samples 499 and 500. The hit selects both sides of
    // it, 499 up to but not including 501, and puts the cursor on the second state.
    for (std::uint32_t i = 0; i < 1000; ++i) theSampleBuffer.setSample(i, i == 500 ? 1 : 0);
    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Search state");
        directChildren<QLineEdit>(dialog)[0]->setText("0");
        directChildren<QLineEdit>(dialog)[1]->setText("1");
        dialogButton(dialog, "OK")->click();
    });
    ASSERT_TRUE(commands().execute(cmd::Search));
    EXPECT_EQ(theViewState.cursorSample, 500);
    EXPECT_EQ(theViewState.selBegin, 499);
    EXPECT_EQ(theViewState.selEnd, 501);
    EXPECT_EQ(frame().searchPattern1, "0");
    EXPECT_EQ(frame().searchPattern2, "1");
    EXPECT_FALSE(app->document()->isModified());

    whenModal([](QWidget& dialog) {
        EXPECT_EQ(directChildren<QLineEdit>(dialog)[0]->text(), "0");
        dialogButton(dialog, "OK")->click();
    });
    // The cursor is now at 500 and no further change from 0 to 1 follows, so the search clears the
    // selection's start to -1.
    commands().execute(cmd::Search);
    EXPECT_EQ(theViewState.selBegin, -1) << "no second hit";
}

TEST_F(TraceWorkTest, ModeKeysShowTheirStatusTexts) {
    view().setFocus();
    // Press and release are sent separately because the text belongs to the time the key is held;
    // a key click would already have ended the mode.
    QTest::keyPress(&view(), Qt::Key_Shift);
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Select block");
    QTest::keyRelease(&view(), Qt::Key_Shift);
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Ready");
    QTest::keyPress(&view(), Qt::Key_Control);
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Edit data");
    QTest::keyRelease(&view(), Qt::Key_Control);
}

TEST_F(TraceWorkTest, PulseButtonsStepThroughTheTrace) {
    // The trace has a single edge, between 299 and 300. Both directions stop at 299, the last
    // sample before the edge, whether the view starts at 0 or at 600.
    for (std::uint32_t i = 0; i < 1000; ++i) theSampleBuffer.setSample(i, i >= 300 ? 1 : 0);
    theViewState.firstSample = 0;
    ASSERT_TRUE(commands().execute(cmd::NextPulse));
    EXPECT_EQ(theViewState.firstSample, 299);
    theViewState.firstSample = 600;
    ASSERT_TRUE(commands().execute(cmd::PrevPulse));
    EXPECT_EQ(theViewState.firstSample, 299) << "the last sample of the preceding level";
}

} // namespace
