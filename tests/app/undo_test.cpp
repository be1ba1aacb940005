// Undo and Redo through the main window: every command that changes the capture is one step,
// the menu names it, the modified flag follows the history and the view shows what came back.
#include "buffer_setup_dialog.h"
#include "capture_file.h"
#include "command_ids.h"
#include "decoder_pins.h"
#include "edit_history.h"
#include "main_frame.h"
#include "scope_view.h"
#include "settings_record.h"
#include "spectrum.h"
#include "spectrum_bar.h"
#include "view_state.h"

#include "capture_state.h"
#include "dialog_driver.h"
#include "progress_watch.h"
#include "scripted_boxes.h"
#include "started_program.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs editing commands through the main window and compares snapshots of the whole capture taken
// before and after each edit, undo and redo. The fixture starts each test from a random capture
// and an empty history, so step counts and captions begin from a known point. The capture, the
// history and the view state are globals: data written to them directly bypasses the history,
// which is why such writes come before a reset or before the first recorded step. The last two
// tests use captures large enough to bring up the progress window and stop the work from there.
class UndoTest : public StartedProgram {
protected:
    void SetUp() override {
        StartedProgram::SetUp();
        theSettings.remarksEnabled = 1;
        // So that Expand and Resample (to 1.5 MHz) fit without asking.
        theSettings.bufferSize = 0x10000;
        theSettings.clockHz = 1000000;
        frame().show();
        frame().resize(900, 500);
        frame().activateWindow();
        // A failed assertion in SetUp keeps the test body from running, so no test sends keys to a
        // window that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
        randomCapture(1, 20000);
        lastFileHeader.sampleCount = 20000;
        // The random capture was written past the history, so the history is restarted afterwards
        // and the first step builds on exactly this content.
        theEditHistory.reset();
        frame().refreshAll();
    }
    void TearDown() override {
        // The pins are global and one test names them, so they are cleared for the tests that
        // follow.
        theDecoderPins = {};
        StartedProgram::TearDown();
    }
    CScopeView& view() { return *frame().view(); }
    QString caption(int id) {
        // The item's text is brought up to date along with its state. Without this call the
        // caption could still name an earlier step.
        commands().updateStates();
        return commands().action(id)->text();
    }
    static void select(int begin, int end) {
        theViewState.selBegin = begin;
        theViewState.selEnd = end;
        theViewState.selActive = 1;
    }
    // Another capture, with its own channel names and description, for Join and Append.
    std::string otherFile() {
        // The file is written from the global capture, so the other capture has to take its place
        // for a while. The snapshot holds copies from which the test's own samples, remarks,
        // channels and description are put back. None of this is recorded as a step, so call it
        // before the first edit.
        const CaptureState mine = captureState();
        randomCapture(2, 3000);
        theChannelSettings[2] = {"CLK", 1, 1};
        captureDescription = "from the other file";
        const std::string path = dir.file("other.kta");
        EXPECT_EQ(writeCaptureFile(path, 1), 0);
        std::copy(mine.samples.begin(), mine.samples.end(), theSampleBuffer.samples.get());
        std::copy(mine.remarks.begin(), mine.remarks.end(), theSampleBuffer.remarks.get());
        // The remarks were copied in through the raw pointer, so the buffer has to be told which
        // range changed.
        theSampleBuffer.remarksWritten(0, mine.remarks.size());
        theChannelSettings = mine.channels;
        captureDescription = mine.description;
        return path;
    }
    void drag(int fromX, int toX, int y) {
        // A dialog that just closed may have taken the window's activation with it.
        frame().activateWindow();
        // A failed assertion here leaves only this helper, not the calling test, which goes on
        // without the drag.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
        view().setFocus();
        ASSERT_TRUE(view().hasFocus());
        QTest::keyPress(&view(), Qt::Key_Control);
        QTest::mousePress(&view(), Qt::LeftButton, Qt::ControlModifier, QPoint(fromX, y));
        // The moves come every 10 pixels and include the start: a drag from 100 to 160 sends
        // seven. If the distance is not a multiple of 10, the last move falls short of toX and
        // only the release reaches it.
        for (int x = fromX; x <= toX; x += 10) {
            // The event is built by hand so that it reports the left button and Ctrl as held, with
            // no button as its cause, as a move during a drag does.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, y), view().mapToGlobal(QPointF(x, y)),
                             Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
            QApplication::sendEvent(&view(), &move);
        }
        QTest::mouseRelease(&view(), Qt::LeftButton, Qt::ControlModifier, QPoint(toX, y));
        QTest::keyRelease(&view(), Qt::Key_Control);
    }
};

TEST_F(UndoTest, EveryCommandIsOneStepThatUndoesAndRedoesByteForByte) {
    const std::string other = otherFile();
    // Name Channels from Pins takes its name from here. Without a named pin on a channel that step
    // would have nothing to change, and the test would stop there.
    std::strcpy(theDecoderPins[0].name, "SCL");
    theDecoderPins[0].channel = 1;

    struct Kind {
        const char* name; // as the Undo item shows it
        std::function<void()> act;
    };
    // The order matters, because each command works on what the one before it left behind. An
    // entry has to change the capture and record exactly one step under its name. When adding one,
    // check that the later ranges and positions still fit.
    const Kind kinds[] = {
        {"Remark",
         [this] {
             view().setFocus();
             QTest::mouseMove(&view(), QPoint(200, 100));
             whenModal([](QWidget& dialog) {
                 directChildren<QLineEdit>(dialog).last()->setText("edge");
                 dialogButton(dialog, "OK")->click();
             });
             QTest::keyClick(&view(), Qt::Key_R);
         }},
        {"Channel",
         [this] {
             whenModal([](QWidget& dialog) {
                 directChildren<QLineEdit>(dialog).first()->setText("SDA");
                 dialogButton(dialog, "OK")->click();
             });
             QTest::mouseDClick(&view(), Qt::LeftButton, {}, QPoint(20, 8 + 32 + 10));
         }},
        {"Draw", [this] { drag(100, 160, 58); }},
        {"Insert",
         [this] {
             theViewState.cursorSample = 50;
             view().setFocus();
             QTest::keyClick(&view(), Qt::Key_Insert);
         }},
        {"Paste",
         [this] {
             // Copy only fills the clipboard and records no step, so this entry still counts once.
             // The selection is dropped before pasting so that the block goes to the cursor.
             select(100, 150);
             commands().execute(cmd::Copy);
             theViewState.selActive = 0;
             theViewState.cursorSample = 9000;
             ASSERT_TRUE(commands().execute(cmd::Paste));
         }},
        {"Cut",
         [this] {
             select(300, 700);
             ASSERT_TRUE(commands().execute(cmd::Cut));
         }},
        {"Filter Lo-pass", [this] { ASSERT_TRUE(commands().execute(cmd::LoPass)); }},
        {"Invert", [this] { ASSERT_TRUE(commands().execute(cmd::Invert)); }},
        {"Expand", [this] { ASSERT_TRUE(commands().execute(cmd::Expand)); }},
        {"Compress", [this] { ASSERT_TRUE(commands().execute(cmd::Compress)); }},
        {"Resample",
         [this] {
             whenModal([](QWidget& dialog) {
                 dialog.findChild<QLineEdit*>()->setText("1500000");
                 dialogButton(dialog, "OK")->click();
             });
             ASSERT_TRUE(commands().execute(cmd::Resample));
         }},
        {"Crop",
         [this] {
             select(1000, 25000);
             ASSERT_TRUE(commands().execute(cmd::Crop));
         }},
        {"Join file",
         [this, other] {
             // The answer is queued first, because the command asks for a file name while it runs.
             prompt->answers.push_back(FileChoice{QString::fromStdString(other), 1});
             ASSERT_TRUE(commands().execute(cmd::JoinFile));
         }},
        {"Append File",
         [this, other] {
             prompt->answers.push_back(FileChoice{QString::fromStdString(other), 1});
             ASSERT_TRUE(commands().execute(cmd::AppendFile));
         }},
        {"Description",
         [this] {
             whenModal([](QWidget& dialog) {
                 dialog.findChild<QPlainTextEdit*>()->setPlainText("bench\nrun");
                 dialogButton(dialog, "OK")->click();
             });
             ASSERT_TRUE(commands().execute(cmd::Description));
         }},
        {"Name Channels from Pins",
         [this] { ASSERT_TRUE(commands().execute(cmd::NameChannelsFromPins)); }},
        {"Delete All",
         [this] {
             whenModal([](QWidget& dialog) {
                 dialogButton(dialog, "Delete All")->click();
                 dialogButton(dialog, "OK")->click();
             });
             ASSERT_TRUE(commands().execute(cmd::Remarks));
         }},
        {"Buffer",
         [this] {
             whenModal([](QWidget& dialog) {
                 QLineEdit* size =
                     dialogControl<QComboBox>(dialog, buffer_setup_dialog::kSize)->lineEdit();
                 // The size is typed over the old text key by key, and Return then confirms the
                 // dialog.
                 size->clear();
                 QTest::keyClicks(size, "4K");
                 QTest::keyClick(size, Qt::Key_Return);
             });
             ScriptedBoxes boxes;
             boxes.answer(box::IdOk); // cut the capture to 4K
             ASSERT_TRUE(commands().execute(cmd::BufferOptions));
             // Exactly one question is expected, the one about cutting the capture; the answer for
             // it was queued before the command.
             ASSERT_EQ(boxes.shown.size(), 1u);
         }},
        {"Fill Sinus",
         [this] {
             whenModal([](QWidget& dialog) { closeDialog(dialog, DialogClose::Ok); });
             ASSERT_TRUE(commands().execute(cmd::FillSinus));
         }},
        {"Fill Noise", [this] { ASSERT_TRUE(commands().execute(cmd::FillNoise)); }},
        {"Fill 0", [this] { ASSERT_TRUE(commands().execute(cmd::Fill0)); }},
    };

    EXPECT_EQ(caption(cmd::Undo), "&Undo\tCtrl+Z");
    EXPECT_FALSE(enabled(cmd::Undo));
    EXPECT_FALSE(enabled(cmd::Redo));
    // The list ends up one longer than the table: states[i] is the capture before command i and
    // states[i + 1] the one after it. With 21 commands there are 22 snapshots.
    std::vector<CaptureState> states{captureState()};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.act();
        // A command that changes nothing would make the undo checks pass without proving anything.
        // This also stops the test when an assertion inside an entry fails before its edit, since
        // such a failure only leaves the entry's function.
        ASSERT_NE(captureState(), states.back()) << "the command changed nothing";
        states.push_back(captureState());
        EXPECT_EQ(caption(cmd::Undo), QStringLiteral("&Undo %1\tCtrl+Z").arg(kind.name));
    }
    // No command was split into several steps or merged with its neighbour, and the history has
    // kept them all.
    ASSERT_EQ(theEditHistory.stepCount(), std::size(kinds));

    // The index is unsigned, so it is tested before it is decremented: the body sees 20 down to 0
    // and the loop ends without a wrapped index being used.
    for (std::size_t i = std::size(kinds); i-- > 0;) {
        SCOPED_TRACE(kinds[i].name);
        ASSERT_TRUE(commands().execute(cmd::Undo));
        EXPECT_EQ(caption(cmd::Redo), QStringLiteral("&Redo %1\tCtrl+Y").arg(kinds[i].name));
        ASSERT_EQ(captureState(), states[i]);
    }
    EXPECT_FALSE(enabled(cmd::Undo));
    // Undoing everything leads back to the clean point, so nothing is left to save.
    EXPECT_FALSE(doc().isModified());
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(kinds[i].name);
        ASSERT_TRUE(commands().execute(cmd::Redo));
        ASSERT_EQ(captureState(), states[i + 1]);
    }
    EXPECT_FALSE(enabled(cmd::Redo));
    EXPECT_EQ(caption(cmd::Redo), "&Redo\tCtrl+Y");
}

TEST_F(UndoTest, TheModifiedFlagFollowsTheHistoryAndSavesMoveTheCleanPoint) {
    ASSERT_TRUE(commands().execute(cmd::FillNoise));
    EXPECT_TRUE(doc().isModified());
    ASSERT_TRUE(commands().execute(cmd::Undo));
    EXPECT_FALSE(doc().isModified());
    {
        // The inner block ends the scripted answers before the later ones are set up. An empty
        // list shows that closing asked no question.
        ScriptedBoxes boxes;
        EXPECT_TRUE(frame().close()) << "nothing to save";
        EXPECT_TRUE(boxes.shown.empty());
    }
    // Closing has hidden the window, and the rest of the test goes on working with it.
    frame().show();
    ASSERT_TRUE(commands().execute(cmd::Redo));
    EXPECT_TRUE(doc().isModified());

    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("saved.kta")), 1});
    ASSERT_TRUE(commands().execute(cmd::FileSave));
    EXPECT_FALSE(doc().isModified());
    // Saving has moved the clean point to the capture with the noise, so now the undone state is
    // the one that differs from the file.
    ASSERT_TRUE(commands().execute(cmd::Undo));
    EXPECT_TRUE(doc().isModified()) << "the saved capture has the noise";
    ASSERT_TRUE(commands().execute(cmd::Redo));
    EXPECT_FALSE(doc().isModified());

    // New, Open and an acquired frame take the history away.
    commands().execute(cmd::ScopeShoot);
    EXPECT_FALSE(enabled(cmd::Undo));
    // The history is empty, yet the document is modified: the acquired frame is in no file, so the
    // flag cannot be derived from the steps alone.
    EXPECT_TRUE(doc().isModified());
    ASSERT_TRUE(commands().execute(cmd::Invert));
    ScriptedBoxes boxes;
    // New asks about the unsaved changes, and No lets it go on without saving.
    boxes.answer(box::IdNo);
    commands().execute(cmd::FileNew);
    EXPECT_FALSE(enabled(cmd::Undo));
    EXPECT_FALSE(doc().isModified());
}

TEST_F(UndoTest, TheViewScrollsToTheRestoredRangeOnlyWhenItIsOffScreen) {
    // At zoom 128 a sample is a column: about 850 samples are on screen.
    theSampleBuffer.length = 0x10000;
    frame().refreshAll();
    theViewState.cursorSample = 30000;
    select(100, 150);
    commands().execute(cmd::Copy);
    theViewState.selActive = 0;
    ASSERT_TRUE(commands().execute(cmd::Paste)); // at 30000
    theViewState.cursorSample = 200;
    ASSERT_TRUE(commands().execute(cmd::Paste)); // at 200
    // Selection and scroll position are reset by hand, so what is checked below can only come from
    // Undo.
    theViewState.selActive = 0;
    theViewState.firstSample = 0;
    view().documentUpdated();

    ASSERT_TRUE(commands().execute(cmd::Undo));
    EXPECT_EQ(theViewState.firstSample, 0) << "200..250 is on screen";
    EXPECT_EQ(theViewState.selActive, 1);
    EXPECT_EQ(theViewState.selBegin, 200);
    EXPECT_EQ(theViewState.selEnd, 250);

    // The first paste was made at 30000, far beyond the 850 or so samples visible from 0. This
    // time the view has to scroll, and it puts the start of the range at the left edge.
    ASSERT_TRUE(commands().execute(cmd::Undo));
    EXPECT_EQ(theViewState.firstSample, 30000);
    EXPECT_EQ(theViewState.selBegin, 30000);
    EXPECT_EQ(theViewState.selEnd, 30050);
    // The scroll bar counts in units of scrollStep, so its position times the step must agree with
    // the first sample shown.
    EXPECT_EQ(view().viewGeometry().scrollPos * view().viewGeometry().scrollStep, 30000);
}

TEST_F(UndoTest, ALongUndoOrRedoShowsTheProgressWindowAndStopLeavesTheCaptureAsItWas) {
    ASSERT_TRUE(theSampleBuffer.setCapacity(0x300000));
    randomCapture(3, 0x300000);
    theEditHistory.reset();
    const CaptureState before = captureState();
    {
        // The step covers the whole store and is complete when the scope ends. The braces close it
        // before the next snapshot and the first Undo.
        EditScope step("Lo-pass", wholeStore());
        std::fill_n(theSampleBuffer.samples.get(), 0x300000, std::uint8_t{0x11});
    }
    const CaptureState after = captureState();

    ProgressWatch watch;
    watch.stop = true;
    // The command reports success even though the user stops it. What shows the stop is that the
    // capture and the Undo caption are unchanged, so the step can still be undone.
    ASSERT_TRUE(commands().execute(cmd::Undo));
    EXPECT_EQ(watch.shown, QStringList{"Undo: Undoing..."});
    EXPECT_EQ(captureState(), after);
    EXPECT_EQ(caption(cmd::Undo), "&Undo Lo-pass\tCtrl+Z");

    watch.stop = false;
    ASSERT_TRUE(commands().execute(cmd::Undo));
    EXPECT_EQ(captureState(), before);
    ASSERT_TRUE(commands().execute(cmd::Redo));
    EXPECT_EQ(captureState(), after);
    // The list was never cleared, so the stopped attempt counts too: two windows for Undo and one
    // for Redo.
    EXPECT_EQ(watch.shown,
              (QStringList{"Undo: Undoing...", "Undo: Undoing...", "Redo: Redoing..."}));
}

TEST_F(UndoTest, ALongEditShowsTheProgressWindowAndStopLeavesTheCaptureAsItWas) {
    ProgressWatch watch;
    // One size lies a single sample above the base capacity, the other far above it.
    for (std::uint32_t n : {kBaseCapacity + 1, 10'000'000u}) {
        ASSERT_TRUE(theSampleBuffer.setCapacity(n));
        randomCapture(3, n);
        theEditHistory.reset();
        const CaptureState before = captureState();
        for (int id : {cmd::Invert, cmd::Fill0}) {
            SCOPED_TRACE(testing::Message() << n << " samples, command " << id);
            watch.shown.clear();
            watch.stop = true;
            ASSERT_TRUE(commands().execute(id));
            const QString name = id == cmd::Invert ? "Invert" : "Fill 0";
            EXPECT_EQ(watch.shown, QStringList{name + ": Changing the capture..."});
            EXPECT_TRUE(captureState() == before);
            // A stopped edit is put back and leaves no step behind. This relies on the history
            // being empty before each command, which the reset at the end of the loop sees to.
            EXPECT_FALSE(theEditHistory.canUndo());
            // The command drew the capture before the stop put it back: it is drawn again.
            QTest::qWait(1);
            // The bar must show the spectrum of the restored capture and not that of the edit that
            // was stopped.
            const std::array<float, kSpectrumBins> spectrum = captureSpectrum(theSampleBuffer);
            EXPECT_TRUE(std::equal(spectrum.begin(), spectrum.end(),
                                   frame().spectrumBar()->plot()->spectrum().values.begin()));

            watch.stop = false;
            ASSERT_TRUE(commands().execute(id));
            // The last sample has changed, so the edit ran to the end of the capture. For Fill 0
            // this needs the random capture of seed 3 to end in a value other than 0.
            EXPECT_NE(theSampleBuffer.sample(n - 1), before.samples[n - 1]);
            EXPECT_EQ(caption(cmd::Undo), "&Undo " + name + "\tCtrl+Z");
            const CaptureState after = captureState();
            ASSERT_TRUE(commands().execute(cmd::Undo));
            EXPECT_TRUE(captureState() == before);
            ASSERT_TRUE(commands().execute(cmd::Redo));
            EXPECT_TRUE(captureState() == after);
            // The snapshot is taken once per size, so the second command needs the original
            // capture back. The reset then also drops the step that could still be redone.
            ASSERT_TRUE(commands().execute(cmd::Undo));
            EXPECT_TRUE(captureState() == before);
            theEditHistory.reset();
        }
    }
}

} // namespace
