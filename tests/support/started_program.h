// The program started offscreen in a fresh folder, for tests of the main window: the capture
// state reset around each test and the document's file dialogs scripted.
#pragma once

#include "command_table.h"
#include "main_frame.h"
#include "scope_app.h"
#include "scope_doc.h"

#include "fresh_capture.h"
#include "scripted_prompt.h"
#include "temp_dir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <memory>

class StartedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        resetCaptureState();
        app = std::make_unique<CScopeApp>();
        ASSERT_TRUE(app->startUp(dir.file("scope"), "", {}));
        // The first turn of the event loop, as before any user input: it sets the commands'
        // enable states.
        QCoreApplication::processEvents();
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        doc().setFilePrompt(std::move(scripted));
    }
    void TearDown() override {
        app.reset();
        resetCaptureState();
    }

    CMainFrame& frame() { return *app->frame(); }
    CScopeDoc& doc() { return *app->document(); }
    CommandTable& commands() { return frame().commands(); }
    bool enabled(int id) {
        commands().updateStates();
        return commands().action(id)->isEnabled();
    }

    TempDir dir;
    std::unique_ptr<CScopeApp> app;
    ScriptedPrompt* prompt = nullptr;
};
