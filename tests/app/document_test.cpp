// The document's modified flag: which changes set it, what clears it, and the question asked
// before unsaved work would be thrown away.
#include "command_ids.h"
#include "main_frame.h"
#include "scope_app.h"
#include "scope_doc.h"

#include "scripted_boxes.h"
#include "started_program.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The started program supplies the frame, the document and the scripted file prompt. Added here
// are the two steps the tests share: naming the file for a coming save, and changing the capture
// recognisably.
class DocumentTest : public StartedProgram {
protected:
    void answerSave(const std::string& name) {
        // The name goes in without an extension and with filter 1, so the save itself has to add
        // .kta; the first test saves "kept" and opens kept.kta again.
        prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file(name)), 1});
    }
    // Fills with noise (Fill 0 would not change a new capture), then makes sample 5 stand
    // out, so a replaced capture is easy to tell.
    void editCapture() {
        // A failed ASSERT in a helper leaves only the helper, so the calling test would still go
        // on.
        ASSERT_TRUE(commands().execute(cmd::FillNoise));
        theSampleBuffer.setSample(5, 77);
    }
};

TEST_F(DocumentTest, ChangesSetTheFlagAndOpenAndSaveClearIt) {
    EXPECT_FALSE(doc().isModified());
    editCapture();
    EXPECT_TRUE(doc().isModified());

    // The answer has to be queued before the command runs, because the save dialog takes it while
    // the command executes.
    answerSave("kept");
    ASSERT_TRUE(commands().execute(cmd::FileSave));
    EXPECT_FALSE(doc().isModified());

    commands().execute(cmd::ScopeShoot);
    EXPECT_TRUE(doc().isModified());
    doc().setModified(false);
    // Emitted by hand, so no time has to pass; the empty braces stand for the private argument of
    // QTimer's signal.
    app->frame()->acquisitionTimer().timer().timeout({});
    EXPECT_FALSE(doc().isModified()) << "no frame without a running acquisition";
    commands().execute(cmd::Scope);
    emit app->frame()->acquisitionTimer().timer().timeout({});
    EXPECT_TRUE(doc().isModified());
    commands().execute(cmd::Stop);

    ScriptedBoxes boxes;
    // The acquired frame left the flag set, so opening asks first. No drops that frame, and the 77
    // checked below can come only from the file.
    boxes.answer(box::IdNo);
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("kept.kta")), 1});
    ASSERT_TRUE(commands().execute(cmd::FileOpen));
    EXPECT_FALSE(doc().isModified());
    EXPECT_EQ(theSampleBuffer.sample(5), 77u);
}

TEST_F(DocumentTest, JoinAndAppendAreChangesToSave) {
    theSettings.bufferSize = 1000; // room to append
    editCapture();
    answerSave("other");
    ASSERT_TRUE(commands().execute(cmd::FileSave));
    // The save at the end of each pass clears the flag again, which the assertion at the start of
    // the next pass relies on.
    for (int id : {cmd::JoinFile, cmd::AppendFile}) {
        ASSERT_FALSE(doc().isModified()) << id;
        prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("other.kta")), 1});
        ASSERT_TRUE(commands().execute(id));
        EXPECT_TRUE(doc().isModified()) << id;
        answerSave("other");
        ASSERT_TRUE(commands().execute(cmd::FileSaveAs));
    }
}

TEST_F(DocumentTest, NewAsksBeforeThrowingChangesAway) {
    editCapture();
    ScriptedBoxes boxes;
    boxes.answer(box::IdCancel);
    commands().execute(cmd::FileNew);
    // Must be an ASSERT, because the lines below index the first box.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Save changes to NewFile?");
    EXPECT_EQ(boxes.shown[0].type, box::YesNoCancel | box::IconWarning);
    EXPECT_EQ(theSampleBuffer.sample(5), 77u) << "Cancel keeps the capture";
    EXPECT_TRUE(doc().isModified());

    boxes.answer(box::IdNo);
    commands().execute(cmd::FileNew);
    EXPECT_EQ(theSampleBuffer.sample(5), kEmptySample);
    EXPECT_FALSE(doc().isModified());

    // Unchanged documents are replaced without a question.
    commands().execute(cmd::FileNew);
    // Still two, the cancelled question and the one answered No; this third New added none.
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(DocumentTest, YesSavesFirstAndACancelledSaveKeepsEverything) {
    editCapture();
    ScriptedBoxes boxes;
    // With no file answer queued the prompt reports a cancel, so Yes alone must not let New go on.
    boxes.answer(box::IdYes); // and the save dialog is cancelled
    commands().execute(cmd::FileNew);
    EXPECT_EQ(theSampleBuffer.sample(5), 77u);
    EXPECT_TRUE(doc().isModified());

    boxes.answer(box::IdYes);
    answerSave("saved");
    commands().execute(cmd::FileNew);
    EXPECT_EQ(readBytes(dir.file("saved.kta")).at(0), 'K');
    EXPECT_EQ(theSampleBuffer.sample(5), kEmptySample);
}

TEST_F(DocumentTest, AFailedSaveKeepsThePathAndTheChanges) {
    editCapture();
    const QString before = doc().path();
    ScriptedBoxes boxes;
    // The folders in this name were never created, so the file cannot be written.
    prompt->answers.push_back(
        FileChoice{QString::fromStdString(dir.file("missing/folder/run.kta")), 1});
    commands().execute(cmd::FileSaveAs);
    EXPECT_FALSE(boxes.shown.empty());
    EXPECT_EQ(doc().path(), before);
    EXPECT_TRUE(doc().isModified());
}

TEST_F(DocumentTest, ClosingWithChangesAsksAndCancelKeepsTheWindow) {
    editCapture();
    // The window has to be shown first, or its visibility after the refused close would say
    // nothing.
    app->frame()->show();
    ScriptedBoxes boxes;
    boxes.answer(box::IdCancel);
    EXPECT_FALSE(app->frame()->close());
    EXPECT_TRUE(app->frame()->isVisible());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Save changes to NewFile?"});
    // The window's place was written before the question, as on every close.
    EXPECT_FALSE(readText(dir.file("scope.INI")).empty());

    boxes.answer(box::IdNo);
    EXPECT_TRUE(app->frame()->close());
}

} // namespace
