#include "command_ids.h"
#include "main_frame.h"
#include "menu_commands.h"
#include "scope_doc.h"

void registerFileCommands(CommandTable& c, CMainFrame& frame, CScopeDoc& doc) {
    using Owner = CommandOwner;
    c.setHandler(cmd::FileNew, Owner::Application, [&doc] { doc.fileNew(); });
    c.setHandler(cmd::Exit, Owner::Application, [&frame] { frame.close(); });
    // The numbered entries open the files; the placeholder only stands in for an empty list.
    c.setHandler(cmd::RecentFile, Owner::Application, [] {});
    c.setEnableRule(cmd::RecentFile, [&doc] { return !doc.recentFiles().empty(); });

    c.setHandler(cmd::FileOpen, Owner::Document, [&doc] { doc.fileOpen(); });
    c.setHandler(cmd::FileSave, Owner::Document, [&doc] { doc.fileSave(); });
    c.setHandler(cmd::FileSaveAs, Owner::Document, [&doc] { doc.fileSaveAs(); });
    c.setHandler(cmd::Export, Owner::Document, [&doc] { doc.fileExport(); });
    c.setHandler(cmd::JoinFile, Owner::Document, [&doc] { doc.joinFile(); });
    c.setHandler(cmd::AppendFile, Owner::Document, [&doc] { doc.appendFile(); });
}
