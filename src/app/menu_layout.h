// The menu bar as one table: menus, their commands, separators and submenus in display order.
#pragma once

#include <vector>

struct MenuItem {
    // A command id; 0 for a separator or a submenu.
    int id = 0;
    // A submenu's caption; null for a command or a separator.
    const char* title = nullptr;
    std::vector<MenuItem> items = {};
};

// The top-level menus, each a MenuItem with a title.
const std::vector<MenuItem>& scopeMenuLayout();
