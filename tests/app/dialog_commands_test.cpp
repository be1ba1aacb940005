// The menu commands that open dialogs: each reaches its dialog, and the acquisition is paused
// and resumed around it as the command demands.
#include "buffer_setup_dialog.h"
#include "command_ids.h"
#include "main_frame.h"
#include "scope_app.h"
#include "scope_doc.h"

#include "dialog_driver.h"
#include "scripted_boxes.h"
#include "started_program.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>
#include <memory>

namespace {

class DialogCommandsTest : public StartedProgram {
protected:
    // The acquisition counts as running while its Qt timer is active.
    bool running() { return frame().acquisitionTimer().timer().isActive(); }

    // Runs the command, leaves its dialog the given way; returns the dialog's caption and
    // whether the acquisition ran while the dialog was open.
    std::pair<QString, bool> runAndClose(int id, DialogClose how) {
        // The callback is set up before the command, since execute does not return until the
        // dialog is closed. Until then these locals stay alive for the references it holds. A
        // caption left empty fails the caller's comparison.
        QString caption;
        bool runningInside = false;
        whenModal([&](QWidget& dialog) {
            caption = dialog.windowTitle();
            // Must be read before the dialog closes, because the command may restart the
            // acquisition right afterwards.
            runningInside = running();
            closeDialog(dialog, how);
        });
        EXPECT_TRUE(commands().execute(id)) << id;
        return {caption, runningInside};
    }
};

TEST_F(DialogCommandsTest, EachCommandOpensItsDialogAndPausesAsItShould) {
    struct Case {
        int id;
        const char* caption;
        bool pauses;
        bool resumesAfterCancel;
    };
    // A row with pauses false expects the timer to stay active during and after the dialog. Device
    // Setup is the exception among the pausing commands: after Escape the acquisition stays
    // stopped.
    const Case cases[] = {
        {cmd::BufferOptions, "Buffer setup", true, true},
        {cmd::RecorderOptions, "Recorder Options", true, true},
        {cmd::GeneratorOptions, "Generator Options", true, true},
        {cmd::HardwareOptions, "Device Setup", true, false},
        {cmd::ViewOptions, "View Options", true, true},
        {cmd::ColorOptions, "Colors Setup", true, true},
        {cmd::Description, "Edit", false, true},
        {cmd::Frequency, "Frequency", false, true},
        {cmd::About, "About Scope", false, true},
        {cmd::FillSinus, "Select Signal", false, true},
        {cmd::FillMeander, "Select Signal", false, true},
        {cmd::FillTriangle, "Select Signal", false, true},
        {cmd::Resample, "Resample", false, true},
    };
    for (const Case& c : cases) {
        // Each row starts the acquisition afresh, because the Device Setup row leaves it stopped,
        // and stops it at the end so that no row inherits the state of the one before.
        frame().commands().execute(cmd::Scope);
        const auto [caption, runningInside] = runAndClose(c.id, DialogClose::Escape);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(runningInside, !c.pauses) << c.caption;
        EXPECT_EQ(running(), c.resumesAfterCancel) << c.caption;
        frame().commands().execute(cmd::Stop);
    }
    EXPECT_FALSE(app->document()->isModified()) << "nothing was stored";
}

TEST_F(DialogCommandsTest, DeviceSetupResumesOnlyAfterOk) {
    frame().commands().execute(cmd::Scope);
    // The counterpart to the Device Setup row above: the same command, left with OK, has to
    // restart the acquisition.
    runAndClose(cmd::HardwareOptions, DialogClose::Ok);
    EXPECT_TRUE(running());
}

TEST_F(DialogCommandsTest, AStoredDescriptionOrSignalIsAChangeToSave) {
    whenModal([](QWidget& dialog) {
        directChildren<QPlainTextEdit>(dialog).first()->setPlainText("bench run");
        closeDialog(dialog, DialogClose::Ok);
    });
    frame().commands().execute(cmd::Description);
    EXPECT_EQ(captureDescription, "bench run");
    EXPECT_TRUE(app->document()->isModified());

    // The description has just set the flag; without this reset the last check would pass even if
    // the signal did not mark the document.
    app->document()->setModified(false);
    theSettings.clockHz = 1000000;
    runAndClose(cmd::FillMeander, DialogClose::Ok);
    EXPECT_NE(theSampleBuffer.sample(0), theSampleBuffer.sample(1)) << "the meander alternates";
    EXPECT_TRUE(app->document()->isModified());
}

TEST_F(DialogCommandsTest, OnlyACutByBufferSetupIsAChangeToSave) {
    ScriptedBoxes boxes;
    for (std::uint32_t i = 0; i < 5000; ++i) theSampleBuffer.setSample(i, i & 1);
    theSampleBuffer.length = 5000;
    // OK without choosing another size must neither shorten the capture nor mark the document.
    runAndClose(cmd::BufferOptions, DialogClose::Ok);
    EXPECT_EQ(theSampleBuffer.length, 5000u);
    EXPECT_FALSE(app->document()->isModified());

    // The answer is queued before the command runs, because the question appears while the command
    // is still blocking.
    boxes.answer(box::IdOk);
    whenModal([](QWidget& dialog) {
        auto* sizes = dialog.findChild<QComboBox*>(QString::number(buffer_setup_dialog::kSize));
        // Setting the index from code does not emit activated, which Qt reserves for a choice by
        // the user, so the test emits it itself. Entry 0 is the size of 1024 samples.
        sizes->setCurrentIndex(0);
        emit sizes->activated(0);
        closeDialog(dialog, DialogClose::Ok);
    });
    commands().execute(cmd::BufferOptions);
    // The whole list of texts is compared, so a second question would fail the test too.
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"The capture has 5000 samples. Cut it to 1024?"});
    EXPECT_EQ(theSampleBuffer.length, 1024u);
    EXPECT_TRUE(app->document()->isModified());
}

} // namespace
