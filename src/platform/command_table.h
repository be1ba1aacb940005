// Commands with stable ids in one table that drives the menus, the toolbar, the keys and the
// enable and check rules. A command runs the handler of the first owner in the routing order
// (view, document, frame, application); a command without any handler is disabled.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

enum class CommandOwner { View = 0, Document = 1, Frame = 2, Application = 3 };

struct CommandText {
    int id;
    const char* menuText; // caption as stored, "\t" before a key hint
    const char* prompt;   // status-bar prompt, "" when none
    const char* tip;      // tool tip, "" when none
    QList<QKeySequence> keys;
};

class CommandTable : public QObject {
    Q_OBJECT

public:
    // texts: every command the program knows, with its captions and keys.
    explicit CommandTable(std::vector<CommandText> texts, QObject* parent = nullptr);

    // The action of a command, made from its table entry the first time it is asked for.
    QAction* action(int id);
    const CommandText* text(int id) const;

    void setHandler(int id, CommandOwner owner, std::function<void()> handler);
    void setEnableRule(int id, std::function<bool()> rule);
    // Makes the command checkable; the check mark follows the rule.
    void setCheckRule(int id, std::function<bool()> rule);
    // The caption (as stored, "\t" before a key hint) follows the rule.
    void setTextRule(int id, std::function<QString()> rule);

    bool hasHandler(int id) const;
    bool isEnabled(int id);
    // Runs the command as a menu item would, when it is enabled. Returns whether it ran.
    bool execute(int id);

public slots:
    // Brings every action's enabled and checked state up to date.
    void updateStates();

signals:
    // After every command, so that the owner can refresh what depends on it.
    void commandExecuted(int id);

private:
    struct Entry {
        QAction* action = nullptr;
        std::array<std::function<void()>, 4> handlers;
        std::function<bool()> enableRule;
        std::function<bool()> checkRule;
        std::function<QString()> textRule;
    };
    Entry& entry(int id);

    std::vector<CommandText> texts_;
    std::map<int, Entry> actions_;
};
