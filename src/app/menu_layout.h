// The menu bar and the toolbar as the commands' slots place them.
#pragma once

#include "command.h"

#include <vector>

struct MenuItem {
    // A command id; 0 for a separator or a submenu.
    int id = 0;
    // A submenu's caption; null for a command or a separator.
    const char* title = nullptr;
    std::vector<MenuItem> items = {};
};

// The top-level menus in display order, each a MenuItem with a title, holding the commands of
// their slots, submenus and separators.
std::vector<MenuItem> menuBarLayout(const std::vector<Command>& commands);

// A toolbar button, or a separator (id 0).
struct ToolBarItem {
    int id = 0;
    ToolIcon icon{};
};

// The toolbar's buttons and separators in display order.
std::vector<ToolBarItem> toolBarLayout(const std::vector<Command>& commands);
