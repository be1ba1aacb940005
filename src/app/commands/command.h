// One command as one record: its id, texts and keys, its place in the menus and on the
// toolbar, its handler and its enable and check rules. The menu bar, the toolbar, the keys and
// the command table are all made from these records.
#pragma once

#include "command_ids.h"
#include "command_table.h"
#include "edit_history.h"
#include "toolbar_icons.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CMainFrame;

// A command's menu item: the menu's path ("&Edit", or "&Edit/Fill" for a submenu), the group
// (groups are parted by separators) and the place in the group. Groups count from 1, places
// go in steps of 10 so that a new item fits between two. No menu: no menu item.
struct MenuSlot {
    const char* menu = nullptr;
    int group = 0;
    int order = 0;
};

// A command's toolbar button, placed as a menu item is: groups parted by separators.
struct ToolButton {
    int group = 0;
    int order = 0;
    ToolIcon icon{};
};

// A command that changes the capture runs as one step of the undo history.
struct UndoStep {
    StoreRange (*range)() = wholeStore; // the positions it may change; the step keeps what did
    bool selfInverse = false;           // undone by running it again: the step keeps no bytes
    // set: the positions it sets, each before reading any (EditScope's overwritten)
    StoreRange (*overwritten)() = nullptr;
};

struct Command {
    CommandText text; // id, caption, prompt, tool tip, keys
    MenuSlot menu;
    CommandOwner owner = CommandOwner::Frame;
    std::function<void()> run;      // none: nothing handles it and it stays disabled
    std::function<bool()> enabled;  // none: enabled while handled
    std::function<bool()> checked;  // set: the item is checkable and shows the rule's state
    std::optional<ToolButton> tool; // none: no button
    std::optional<UndoStep> step;   // set: run is one undo step named by stepName
    // set: the menu text, made from text's caption, follows the state it shows
    std::function<QString(const char* caption)> caption;
};

// The name of a command's undo step, as "Undo NAME" shows it: the caption without '&', "..."
// and the key hint, after the title of its submenu ("Fill 0", "Filter Lo-pass").
std::string stepName(const Command& command);

inline QList<QKeySequence> keys(std::initializer_list<QKeyCombination> combinations) {
    QList<QKeySequence> list;
    for (QKeyCombination combination : combinations) list.append(QKeySequence(combination));
    return list;
}

// The commands of each menu area, in the file of that area. The handlers find the frame's
// parts when they run, so the records can be made before the frame has built its bars.
std::vector<Command> fileCommands(CMainFrame& frame);
std::vector<Command> editCommands(CMainFrame& frame);
std::vector<Command> viewCommands(CMainFrame& frame);
std::vector<Command> toolsCommands(CMainFrame& frame);
std::vector<Command> optionsCommands(CMainFrame& frame);
std::vector<Command> decoderCommands(CMainFrame& frame);
std::vector<Command> helpCommands(CMainFrame& frame);

// Every command of the program.
std::vector<Command> scopeCommands(CMainFrame& frame);

// Fills the table with the records' handlers and rules.
void installCommands(CommandTable& table, const std::vector<Command>& commands);
// The records' texts, for the table's construction.
std::vector<CommandText> commandTexts(const std::vector<Command>& commands);
