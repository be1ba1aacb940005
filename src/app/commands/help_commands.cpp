/*
 * Lists the Help menu's commands, which scopeCommands appends after those of the other areas.
 */
#include "about_dialog.h"
#include "command.h"
#include "help_window.h"
#include "main_frame.h"

// The manual is opened from inside withAcquisitionPaused, so the pause spans the call to
// showManual. The ContextHelp entry has neither run nor menu slot: installCommands sets no handler
// for it, and only its texts and key reach commandTexts.
std::vector<Command> helpCommands(CMainFrame& frame) {
    constexpr const char* kHelp = "&Help";
    return {
        {.text = {cmd::Help, "&Help", "Help", "Help", keys({Qt::Key_F1})},
         .menu = {kHelp, 1, 10},
         .run = [&frame] { frame.withAcquisitionPaused([&frame] { showManual(&frame); }); }},
        // The About box does not pause the acquisition.
        {.text = {cmd::About,
                  "&About ...",
                  "Display program information, version number and copyright",
                  "About",
                  {}},
         .menu = {kHelp, 1, 20},
         .owner = CommandOwner::Application,
         .run = [&frame] { runAboutDialog(&frame); }},
        // Known to the keys, handled by nothing.
        {.text = {cmd::ContextHelp, "Help",
                  "Display help for clicked on buttons, menus and windows", "Help",
                  keys({Qt::SHIFT | Qt::Key_F1})}},
    };
}
