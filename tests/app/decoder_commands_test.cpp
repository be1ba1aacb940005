/*
 * Runs the decoder commands inside a started application and checks the Decoder menu, the enable
 * and check rules, and what the commands change. A test writes a chip catalogue, starts the
 * application on it, then alters global tables such as the pins and registers directly and asks
 * the command table for the resulting state. Commands that open a dialog block until it closes, so
 * the action that works the dialog is set up before the command is executed. The tables outlive
 * the application, and TearDown empties them for the next test.
 */
#include "chip_catalogue.h"
#include "command_ids.h"
#include "config_registers.h"
#include "decoder_menu.h"
#include "decoder_pins.h"
#include "main_frame.h"
#include "scope_app.h"
#include "scope_doc.h"

#include "dialog_driver.h"
#include "fresh_capture.h"
#include "temp_dir.h"

#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include <cstring>
#include <gtest/gtest.h>

namespace {

class DecoderCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { resetCaptureState(); }
    void TearDown() override {
        // The application goes first, so that no frame, menu or rule is left to look at the tables
        // while they are cleared.
        app.reset();
        resetCaptureState();
        theDecoderPins = {};
        for (DecoderMenuEntry& entry : theDecoderMenu) entry.present = 0;
        theConfigRegisters = {};
        configRegistersPresent = 0;
    }

    // The temporary stream closes at the end of its statement, so the catalogue is complete on
    // disk before startUp reads it. MemA gets chip index 0 and MemB index 1. A failing ASSERT here
    // leaves this helper only; the test that called it goes on.
    void start(const char* catalogue = "GROUP=Serial\nCHIP=MemA,256\nCHIP=MemB,2k\n") {
        std::ofstream(dir.file("scope.cfg")) << catalogue;
        app = std::make_unique<CScopeApp>();
        ASSERT_TRUE(app->startUp(dir.file("scope"), "", {}));
    }
    CMainFrame& frame() { return *app->frame(); }
    CommandTable& commands() { return frame().commands(); }
    bool enabled(int id) {
        // An action keeps the state of its last refresh, so the rules are evaluated again before
        // the answer is read.
        commands().updateStates();
        return commands().action(id)->isEnabled();
    }
    QMenu* menu(const QString& title) {
        for (QAction* action : frame().menuBar()->actions())
            if (action->text() == title) return action->menu();
        return nullptr;
    }

    TempDir dir;
    std::unique_ptr<CScopeApp> app;
};

TEST_F(DecoderCommandsTest, DecoderMenuStandsBeforeHelpWithItsCommandsInOrder) {
    start();
    QStringList titles;
    for (QAction* action : frame().menuBar()->actions()) titles << action->text();
    EXPECT_EQ(titles,
              QStringList({"&File", "&Edit", "&View", "&Tools", "&Options", "&Decoder", "&Help"}));
    QStringList items;
    for (QAction* action : menu("&Decoder")->actions())
        items << (action->isSeparator() ? QStringLiteral("---") : action->text());
    EXPECT_EQ(items, QStringList({"Select Decoder...", "Protocol...", "Decoder Setup...",
                                  "Name Channels from Pins", "Decoder Options...",
                                  "Protocol Options...", "Configuration...", "---", "Decoder Bar",
                                  "Decoded Bar", "---", "Decode\tF7", "Run from point\tF8"}));
    const struct {
        int id;
        const char* prompt;
    } prompts[] = {{cmd::SelectDecoder, "Select Decoder"},
                   {cmd::DecoderSetup, "Decoder Setup"},
                   {cmd::NameChannelsFromPins, ""},
                   {cmd::DecoderOptions, "Decoder options"},
                   {cmd::Configuration, "Configuration"}};
    for (const auto& p : prompts) EXPECT_EQ(commands().action(p.id)->statusTip(), p.prompt);
}

TEST_F(DecoderCommandsTest, EnableAndCheckRules) {
    start();
    for (int id : {cmd::SelectDecoder, cmd::DecoderSetup, cmd::DecoderOptions,
                   cmd::ToggleDecoderBar, cmd::RunFromPoint})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(cmd::Decode));

    // Naming from an empty pin table would only hide every channel.
    EXPECT_FALSE(enabled(cmd::NameChannelsFromPins));
    // The tests write straight into the global table and notify nobody; the rule sees the new name
    // when enabled() refreshes the states.
    std::strcpy(theDecoderPins[0].name, "CLK");
    EXPECT_TRUE(enabled(cmd::NameChannelsFromPins));

    // Configuration needs registers to edit.
    EXPECT_FALSE(enabled(cmd::Configuration));
    std::strcpy(theConfigRegisters[0].name, "Mode");
    configRegistersPresent = 1;
    EXPECT_TRUE(enabled(cmd::Configuration));
    // The catalogue holds indexes 0 and 1, so 2 is the first one past its end. The register
    // defined above stays, which leaves the chip as the reason for the command being disabled.
    theSettings.chipIndex = 2; // not a chip of the catalogue
    EXPECT_FALSE(enabled(cmd::Configuration));

    QAction* bar = commands().action(cmd::ToggleDecoderBar);
    // Qt reports a child of a hidden window as not visible, so the frame has to be shown before
    // the bar's visibility means anything.
    frame().show();
    commands().updateStates();
    EXPECT_TRUE(bar->isCheckable());
    EXPECT_TRUE(bar->isChecked());
    commands().execute(cmd::ToggleDecoderBar);
    EXPECT_FALSE(frame().decoderBar()->isVisible());
    EXPECT_FALSE(bar->isChecked());
    commands().execute(cmd::ToggleDecoderBar);
    EXPECT_TRUE(frame().decoderBar()->isVisible());
    EXPECT_TRUE(bar->isChecked());
}

TEST_F(DecoderCommandsTest, ConfigurationIsDisabledWithAnEmptyCatalogue) {
    start("");
    // A register is defined here so that the missing chip alone can disable the command.
    std::strcpy(theConfigRegisters[0].name, "Mode");
    configRegistersPresent = 1;
    EXPECT_FALSE(enabled(cmd::Configuration));
}

TEST_F(DecoderCommandsTest, SelectDecoderRebuildsTheOptionsMenuOnlyAfterOk) {
    start();
    // The entry is filled in after start-up, so the Options menu does not have it yet. Its
    // appearance as the last item therefore tells that the menu was rebuilt.
    std::strcpy(theDecoderMenuTexts[0], "Erase");
    theDecoderMenu[0].present = 1;
    auto lastOption = [this] { return menu("&Options")->actions().last()->text(); };
    ASSERT_NE(lastOption(), "Erase");

    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Select Type");
        closeDialog(dialog, DialogClose::Cancel);
    });
    commands().execute(cmd::SelectDecoder);
    EXPECT_NE(lastOption(), "Erase");

    whenModal([](QWidget& dialog) {
        // Row 1 of the Serial group is MemB, which is also chip index 1.
        dialogControl<QListWidget>(dialog, 1015)->setCurrentRow(1);
        closeDialog(dialog, DialogClose::Ok);
        // Should OK leave the dialog open, Cancel ends its modal loop, and the test fails on the
        // expectations below instead of hanging.
        if (dialog.isVisible()) closeDialog(dialog, DialogClose::Cancel);
    });
    commands().execute(cmd::SelectDecoder);
    EXPECT_EQ(std::uint32_t{theSettings.chipIndex}, 1u);
    EXPECT_EQ(lastOption(), "Erase");
}

TEST_F(DecoderCommandsTest, NamingChannelsFromPinsMarksTheCaptureModified) {
    start();
    std::strcpy(theDecoderPins[0].name, "CLK");
    // Channels 0 and 2 get pins and channel 1 between them gets none, so the test also sees a
    // channel without a pin lose its name and be switched off.
    theDecoderPins[0].channel = 0;
    std::strcpy(theDecoderPins[1].name, "DATA");
    theDecoderPins[1].channel = 2;
    ASSERT_FALSE(app->document()->isModified());
    EXPECT_TRUE(commands().execute(cmd::NameChannelsFromPins));
    EXPECT_EQ(theChannelSettings[0].name, "CLK");
    EXPECT_EQ(theChannelSettings[2].name, "DATA");
    EXPECT_EQ(theChannelSettings[1].name, "");
    EXPECT_EQ(theChannelSettings[1].enabled, 0);
    EXPECT_EQ(theChannelSettings[2].enabled, 1);
    EXPECT_TRUE(app->document()->isModified());
}

TEST_F(DecoderCommandsTest, DialogCommandsOpenTheirDialogs) {
    start();
    std::strcpy(theDecoderPins[0].name, "CLK");
    std::strcpy(theConfigRegisters[0].name, "Mode");
    configRegistersPresent = 1;
    const struct {
        int id;
        const char* caption;
    } cases[] = {{cmd::DecoderSetup, "Decoder Channels Setup"},
                 {cmd::DecoderOptions, "Decoder Options"},
                 {cmd::Configuration, "Configuration Registers"}};
    for (const auto& c : cases) {
        // The caption starts empty for each case, so a command that opens no dialog fails the
        // comparison instead of passing on the previous title.
        QString caption;
        whenModal([&caption](QWidget& dialog) {
            caption = dialog.windowTitle();
            closeDialog(dialog, DialogClose::Ok);
        });
        EXPECT_TRUE(commands().execute(c.id));
        EXPECT_EQ(caption, c.caption);
    }
    // The Channels Setup's OK stored the shown channel.
    EXPECT_EQ(theDecoderPins[0].channel, 0u);
}

} // namespace
