/*
 * Checks that page setup, print preview and the print dialog all work on the same QPrinter object.
 * Each command runs through the command table, while a handler registered beforehand takes the
 * printer pointer from the modal dialog and dismisses it. The pointers are then compared.
 */
#include "command_ids.h"
#include "main_frame.h"
#include "print_preview.h"
#include "scope_app.h"

#include "dialog_driver.h"
#include "started_program.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

using PrintCommandsTest = StartedProgram;

TEST_F(PrintCommandsTest, PrintAndPreviewUseThePrinterOfPrintSetup) {
    for (int id : {cmd::PrintSetup, cmd::Print, cmd::PrintDirect, cmd::PrintPreview})
        EXPECT_TRUE(commands().isEnabled(id)) << id;
    EXPECT_EQ(commands().action(cmd::Print)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    QPrinter* chosen = nullptr;
    // The handler has to be in place before execute, because execute opens the dialog and chosen
    // is read straight after it.
    whenModal([&chosen](QWidget& dialog) {
        auto* setup = qobject_cast<QPageSetupDialog*>(&dialog);
        // A failed ASSERT_NE leaves only this lambda, so the null check after execute is what ends
        // the test.
        ASSERT_NE(setup, nullptr);
        chosen = setup->printer();
        setup->reject();
    });
    EXPECT_TRUE(commands().execute(cmd::PrintSetup));
    ASSERT_NE(chosen, nullptr);

    QPrinter* previewed = nullptr;
    whenModal([&previewed](QWidget& dialog) {
        auto* preview = dynamic_cast<PrintPreviewWindow*>(&dialog);
        ASSERT_NE(preview, nullptr);
        previewed = &preview->printer();
        preview->close();
    });
    EXPECT_TRUE(commands().execute(cmd::PrintPreview));
    EXPECT_EQ(previewed, chosen);

    QPrinter* printed = nullptr;
    whenModal([&printed](QWidget& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        ASSERT_NE(print, nullptr);
        printed = print->printer();
        print->reject();
    });
    EXPECT_TRUE(commands().execute(cmd::Print));
    EXPECT_EQ(printed, chosen);
}

} // namespace
