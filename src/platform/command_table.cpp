/*
 * Keeps one QAction per command id and routes its trigger to a handler. Entries are made on first
 * use by entry(), which the setters and action() share, so registration may come in any order. A
 * triggered action goes through execute(), which checks the enable rule, runs one handler,
 * refreshes all actions and then emits commandExecuted. Actions start disabled, so updateStates()
 * must run after registration before menus or keys can work.
 */
#include "command_table.h"

#include <algorithm>

CommandTable::CommandTable(std::vector<CommandText> texts, QObject* parent)
    : QObject(parent), texts_(std::move(texts)) {}

const CommandText* CommandTable::text(int id) const {
    auto it = std::find_if(texts_.begin(), texts_.end(),
                           [id](const CommandText& text) { return text.id == id; });
    return it == texts_.end() ? nullptr : &*it;
}

CommandTable::Entry& CommandTable::entry(int id) {
    // A null action marks an entry just created by the lookup. References stay valid as commands
    // are added, since map nodes don't move.
    Entry& found = actions_[id];
    if (found.action) return found;
    const CommandText* info = text(id);
    auto* action =
        new QAction(info ? QString::fromUtf8(info->menuText) : QString::number(id), this);
    action->setData(id);
    if (info) {
        action->setStatusTip(QString::fromUtf8(info->prompt));
        QString tip = QString::fromUtf8(info->tip);
        if (!tip.isEmpty()) action->setToolTip(tip);
        action->setShortcuts(info->keys);
        // Menus show the key hint of the caption, never a second one from the shortcut.
        action->setShortcutVisibleInContextMenu(false);
    }
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { execute(id); });
    found.action = action;
    return found;
}

QAction* CommandTable::action(int id) {
    return entry(id).action;
}

void CommandTable::setHandler(int id, CommandOwner owner, std::function<void()> handler) {
    // The owner's value is the index, so a second handler for the same owner replaces the first.
    entry(id).handlers[static_cast<std::size_t>(owner)] = std::move(handler);
}

void CommandTable::setEnableRule(int id, std::function<bool()> rule) {
    entry(id).enableRule = std::move(rule);
}

void CommandTable::setCheckRule(int id, std::function<bool()> rule) {
    Entry& found = entry(id);
    found.checkRule = std::move(rule);
    found.action->setCheckable(true);
}

void CommandTable::setTextRule(int id, std::function<QString()> rule) {
    Entry& found = entry(id);
    found.textRule = std::move(rule);
    // The rule runs at once, so it must be callable already at registration.
    found.action->setText(found.textRule());
}

bool CommandTable::hasHandler(int id) const {
    // find() adds no entry for an unknown id, as entry() would.
    auto it = actions_.find(id);
    if (it == actions_.end()) return false;
    return std::any_of(it->second.handlers.begin(), it->second.handlers.end(),
                       [](const auto& handler) { return static_cast<bool>(handler); });
}

bool CommandTable::isEnabled(int id) {
    Entry& found = entry(id);
    return hasHandler(id) && (!found.enableRule || found.enableRule());
}

bool CommandTable::execute(int id) {
    // The rule is asked again because the action's state dates from the last updateStates().
    if (!isEnabled(id)) return false;
    Entry& found = entry(id);
    for (const auto& handler : found.handlers)
        if (handler) {
            handler();
            break;
        }
    updateStates();
    emit commandExecuted(id);
    return true;
}

void CommandTable::updateStates() {
    for (auto& [id, found] : actions_) {
        found.action->setEnabled(isEnabled(id));
        // setChecked() doesn't emit triggered, so this can't run the command again.
        if (found.checkRule) found.action->setChecked(found.checkRule());
        if (found.textRule) found.action->setText(found.textRule());
    }
}
