// The command handlers of the main window, one registration per menu area. Each attaches the
// handlers and enable/check rules of its area to the frame's command table.
#pragma once

class CMainFrame;
class CScopeDoc;
class CommandTable;

void registerFileCommands(CommandTable& table, CMainFrame& frame, CScopeDoc& doc);
void registerEditCommands(CommandTable& table, CMainFrame& frame);
void registerViewCommands(CommandTable& table, CMainFrame& frame);
void registerToolsCommands(CommandTable& table, CMainFrame& frame);
void registerOptionsCommands(CommandTable& table, CMainFrame& frame);
void registerHelpCommands(CommandTable& table, CMainFrame& frame);
void registerDecoderCommands(CommandTable& table, CMainFrame& frame);
