#include "command_ids.h"
#include "description_dialog.h"
#include "main_frame.h"
#include "menu_commands.h"
#include "scope_doc.h"
#include "view_printing.h"

#include <QPrinter>

#include <memory>

void registerFileCommands(CommandTable& c, CMainFrame& frame, CScopeDoc& doc) {
    using Owner = CommandOwner;
    c.setHandler(cmd::FileNew, Owner::Application, [&doc] { doc.fileNew(); });
    c.setHandler(cmd::Exit, Owner::Application, [&frame] { frame.close(); });
    // The numbered entries open the files; the placeholder only stands in for an empty list.
    c.setHandler(cmd::RecentFile, Owner::Application, [] {});
    c.setEnableRule(cmd::RecentFile, [&doc] { return !doc.recentFiles().empty(); });
    // One printer for the run: what Print Setup chose holds for Print and Print Preview. It
    // is made on first use, since making it loads the print system's plugin and asks it for
    // printers, which would slow down every start.
    auto printer = [held = std::make_shared<std::unique_ptr<QPrinter>>()]() -> QPrinter& {
        if (!*held) *held = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return **held;
    };
    c.setHandler(cmd::PrintSetup, Owner::Application,
                 [&frame, printer] { printSetup(&frame, printer()); });
    c.setHandler(cmd::Print, Owner::View,
                 [&frame, printer] { printCapture(&frame, printer(), true); });
    c.setHandler(cmd::PrintDirect, Owner::View,
                 [&frame, printer] { printCapture(&frame, printer(), false); });
    c.setHandler(cmd::PrintPreview, Owner::View,
                 [&frame, printer] { printPreview(&frame, printer()); });

    // The description belongs to the capture: storing it is a change to be saved.
    c.setHandler(cmd::Description, Owner::Frame, [&frame, &doc] {
        if (runDescriptionDialog(&frame)) doc.setModified(true);
    });
    c.setHandler(cmd::FileOpen, Owner::Document, [&doc] { doc.fileOpen(); });
    c.setHandler(cmd::FileSave, Owner::Document, [&doc] { doc.fileSave(); });
    c.setHandler(cmd::FileSaveAs, Owner::Document, [&doc] { doc.fileSaveAs(); });
    c.setHandler(cmd::Export, Owner::Document, [&doc] { doc.fileExport(); });
    c.setHandler(cmd::JoinFile, Owner::Document, [&doc] { doc.joinFile(); });
    c.setHandler(cmd::AppendFile, Owner::Document, [&doc] { doc.appendFile(); });

    c.setHandler(cmd::SaveLog, Owner::Frame, [&frame] { saveLog(frame); });
    c.setHandler(cmd::OpenLog, Owner::Frame, [&frame] { openLog(frame); });
}
