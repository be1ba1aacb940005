/*
 * Builds the File menu's commands as a list of Command values, each joining an id and its texts
 * with, where they apply, a shortcut, a menu slot, a toolbar button, an owner and a handler. No
 * handler runs while the list is built: scopeCommands collects it with the other areas, and
 * installCommands puts the handlers into the command table under their ids. The handlers hold the
 * frame or its document by reference, so both must outlive the table.
 */
#include "command.h"
#include "description_dialog.h"
#include "main_frame.h"
#include "scope_doc.h"
#include "view_printing.h"

#include <QPrinter>

#include <memory>

// Import has no run, so installCommands attaches no handler to it, while Recent File has an empty
// lambda, which counts as one. PrintDirect has neither a menu slot nor a caption and differs from
// Print in the last argument of printCapture. No entry sets a step, so these handlers are
// installed without the undo wrapper of recorded().
std::vector<Command> fileCommands(CMainFrame& frame) {
    using Owner = CommandOwner;
    // Fetched once, not on each run: the handlers keep this reference, so the frame must hold the
    // same document object for as long as they can be called.
    CScopeDoc& doc = frame.document();
    constexpr const char* kFile = "&File";
    // One printer for the run: what Print Setup chose holds for Print and Print Preview. It
    // is made on first use, since making it loads the print system's plugin and asks it for
    // printers, which would slow down every start.
    auto printer = [held = std::make_shared<std::unique_ptr<QPrinter>>()]() -> QPrinter& {
        // Each print handler holds its own copy of this lambda, but the copies share one
        // unique_ptr, so a printer made by one is seen by the others. A unique_ptr captured
        // directly would make the lambda uncopyable, and std::function takes only copyable
        // callables.
        if (!*held) *held = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return **held;
    };
    // A shortcut stands twice in an entry, after the tab for display and in keys() for the key
    // itself, so change both together.
    return {
        {.text = {cmd::FileNew, "&New\tCtrl+N", "Create a new document", "New",
                  keys({Qt::CTRL | Qt::Key_N})},
         .menu = {kFile, 1, 10},
         .owner = Owner::Application,
         .run = [&doc] { doc.fileNew(); },
         .tool = ToolButton{1, 10, ToolIcon::New}},
        {.text = {cmd::FileOpen, "&Open...\tCtrl+O", "Open an existing document", "Open",
                  keys({Qt::CTRL | Qt::Key_O})},
         .menu = {kFile, 1, 20},
         .owner = Owner::Document,
         .run = [&doc] { doc.fileOpen(); },
         .tool = ToolButton{1, 20, ToolIcon::Open}},
        {.text = {cmd::FileSave, "&Save\tCtrl+S", "Save the active document", "Save",
                  keys({Qt::CTRL | Qt::Key_S})},
         .menu = {kFile, 1, 30},
         .owner = Owner::Document,
         .run = [&doc] { doc.fileSave(); }},
        {.text = {cmd::FileSaveAs,
                  "Save &As...",
                  "Save the active document with a new name",
                  "Save As",
                  {}},
         .menu = {kFile, 1, 40},
         .owner = Owner::Document,
         .run = [&doc] { doc.fileSaveAs(); },
         .tool = ToolButton{1, 30, ToolIcon::SaveAs}},
        {.text = {cmd::JoinFile, "Join file", "", "", {}},
         .menu = {kFile, 3, 10},
         .owner = Owner::Document,
         .run = [&doc] { doc.joinFile(); }},
        {.text = {cmd::AppendFile, "Append File", "", "", {}},
         .menu = {kFile, 3, 20},
         .owner = Owner::Document,
         .run = [&doc] { doc.appendFile(); }},
        // Nothing imports: Open reads every format.
        {.text = {cmd::Import, "Import", "Import", "Import", {}}, .menu = {kFile, 3, 30}},
        {.text = {cmd::Export, "Export", "Export file", "Export", {}},
         .menu = {kFile, 3, 40},
         .owner = Owner::Document,
         .run = [&doc] { doc.fileExport(); }},
        // The description belongs to the capture: storing it is a step of the history.
        {.text = {cmd::Description, "&Description", "Edit Description", "Description", {}},
         .menu = {kFile, 4, 10},
         .run = [&frame] { runDescriptionDialog(&frame); }},
        {.text = {cmd::PrintSetup,
                  "P&rint Setup...",
                  "Change the printer and printing options",
                  "Print Setup",
                  {}},
         .menu = {kFile, 5, 10},
         .owner = Owner::Application,
         .run = [&frame, printer] { printSetup(&frame, printer()); }},
        {.text = {cmd::PrintPreview, "Print Pre&view", "Display full pages", "Print Preview", {}},
         .menu = {kFile, 5, 20},
         .owner = Owner::View,
         .run = [&frame, printer] { printPreview(&frame, printer()); }},
        {.text = {cmd::Print, "&Print...\tCtrl+P", "Print the active document", "Print",
                  keys({Qt::CTRL | Qt::Key_P})},
         .menu = {kFile, 5, 30},
         .owner = Owner::View,
         .run = [&frame, printer] { printCapture(&frame, printer(), true); },
         .tool = ToolButton{3, 10, ToolIcon::Print}},
        {.text = {cmd::PrintDirect, "", "", "", {}},
         .owner = Owner::View,
         .run = [&frame, printer] { printCapture(&frame, printer(), false); }},
        // The numbered entries open the files; the placeholder only stands in for an empty list.
        {.text = {cmd::RecentFile, "Recent File", "Open this document", "", {}},
         .menu = {kFile, 6, 10},
         .owner = Owner::Application,
         .run = [] {},
         .enabled = [&doc] { return !doc.recentFiles().empty(); }},
        {.text =
             {cmd::Exit, "E&xit", "Quit the application; prompts to save documents", "Exit", {}},
         .menu = {kFile, 7, 10},
         .owner = Owner::Application,
         .run = [&frame] { frame.close(); }},
    };
}
