/*
 * Turns the flat command list into nested menu items and a flat toolbar row. A command belongs to
 * a menu when its slot names that menu's path; a menu whose own slot names a path becomes a nested
 * entry there, filled by the same recursive function. Both layouts sort by group and then by
 * order, and put a default item, the separator, wherever the group changes.
 */
#include "menu_layout.h"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace {

// The menus: the top-level ones in display order, each submenu at its slot in its parent.
struct Menu {
    const char* path;
    MenuSlot slot;
};
const Menu kMenus[] = {
    {"&File", {}},
    {"&Edit", {}},
    {"&View", {}},
    {"&Tools", {}},
    {"&Options", {}},
    {"&Decoder", {}},
    {"&Help", {}},
    {"&Edit/Fill", {"&Edit", 3, 10}},
    {"&Edit/Filter", {"&Edit", 3, 20}},
    {"&View/&Zoom", {"&View", 2, 10}},
};

// An entry of a menu before it is laid out: a command, or a submenu.
struct Entry {
    MenuSlot slot;
    MenuItem item;
};

bool before(const Entry& a, const Entry& b) {
    return std::tie(a.slot.group, a.slot.order) < std::tie(b.slot.group, b.slot.order);
}

std::vector<MenuItem> menuItems(std::string_view path, const std::vector<Command>& commands) {
    std::vector<Entry> entries;
    for (const Command& command : commands)
        if (command.menu.menu && path == command.menu.menu)
            entries.push_back({command.menu, {command.text.id}});
    // The recursion ends because no menu in the table sits inside itself. "&View/&Zoom" has its
    // last slash at index 5, so the caption starts at index 6 and reads "&Zoom".
    for (const Menu& menu : kMenus)
        if (menu.slot.menu && path == menu.slot.menu) {
            const std::string_view full(menu.path);
            const char* title = menu.path + full.rfind('/') + 1;
            entries.push_back({menu.slot, {0, title, menuItems(full, commands)}});
        }
    // Stable, so entries with equal group and order keep their order of insertion: commands in
    // list order, then submenus in table order.
    std::stable_sort(entries.begin(), entries.end(), before);
    std::vector<MenuItem> items;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Groups 1, 1, 2 give item, item, separator, item. The item is moved out below but its
        // slot stays, so the next round can still compare groups.
        if (i > 0 && entries[i].slot.group != entries[i - 1].slot.group) items.push_back({});
        items.push_back(std::move(entries[i].item));
    }
    return items;
}

} // namespace

std::vector<MenuItem> menuBarLayout(const std::vector<Command>& commands) {
    std::vector<MenuItem> bar;
    // A top-level menu without a single command still gets its place in the bar, with an empty
    // list.
    for (const Menu& menu : kMenus)
        if (!menu.slot.menu) bar.push_back({0, menu.path, menuItems(menu.path, commands)});
    return bar;
}

std::vector<ToolBarItem> toolBarLayout(const std::vector<Command>& commands) {
    std::vector<const Command*> buttons;
    for (const Command& command : commands)
        if (command.tool) buttons.push_back(&command);
    std::stable_sort(buttons.begin(), buttons.end(), [](const Command* a, const Command* b) {
        return std::tie(a->tool->group, a->tool->order) < std::tie(b->tool->group, b->tool->order);
    });
    std::vector<ToolBarItem> items;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (i > 0 && buttons[i]->tool->group != buttons[i - 1]->tool->group) items.push_back({});
        items.push_back({buttons[i]->text.id, buttons[i]->tool->icon});
    }
    return items;
}
