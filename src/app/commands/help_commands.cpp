#include "about_dialog.h"
#include "app_paths.h"
#include "command_ids.h"
#include "main_frame.h"
#include "menu_commands.h"

#include <QDesktopServices>
#include <QUrl>

void registerHelpCommands(CommandTable& c, CMainFrame& frame) {
    c.setHandler(cmd::Help, CommandOwner::Frame, [&frame] {
        frame.withAcquisitionPaused([] {
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(QString::fromStdString(helpFilePath(theAppPaths.programPath))));
        });
    });
    // The About box does not pause the acquisition.
    c.setHandler(cmd::About, CommandOwner::Application, [&frame] { runAboutDialog(&frame); });
}
