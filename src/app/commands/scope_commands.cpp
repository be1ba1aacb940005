/*
 * Gathers the commands of the menu areas into one list and attaches their handlers and rules to
 * the command table. A command with a step has its handler wrapped first, so that running it opens
 * an EditScope named after its menu entry.
 */
#include "command.h"

#include <string_view>

namespace {
// The tab part goes first, since the dots end the text only then: "&Open...\tCtrl+O" becomes
// "&Open..." and then "Open".
std::string withoutMarks(std::string_view text) {
    text = text.substr(0, text.find('\t'));
    if (text.ends_with("...")) text.remove_suffix(3);
    std::string plain;
    for (char c : text)
        if (c != '&') plain += c;
    return plain;
}

// The command's handler, run as one undo step.
std::function<void()> recorded(const Command& command) {
    // Copies what it needs, so the handler does not depend on the command list staying alive.
    return [name = stepName(command), step = *command.step, run = command.run] {
        if (step.selfInverse) {
            const EditScope scope(name, step.range(), EditScope::SelfInverse);
            run();
            return;
        }
        // The overwritten range is asked for before run() changes anything.
        const EditScope scope(name, step.range(),
                              step.overwritten ? step.overwritten() : StoreRange{});
        // Unlike a self-inverse step, this one is skipped when the scope tests false.
        if (scope) run();
    };
}
} // namespace

std::string stepName(const Command& command) {
    std::string name = withoutMarks(command.text.menuText);
    const std::string_view menu = command.menu.menu ? command.menu.menu : "";
    // Only a submenu gives a prefix: "Min" under "&View/&Zoom" becomes "Zoom Min".
    if (const std::size_t slash = menu.rfind('/'); slash != std::string_view::npos)
        name = withoutMarks(menu.substr(slash + 1)) + ' ' + name;
    return name;
}

std::vector<Command> scopeCommands(CMainFrame& frame) {
    std::vector<Command> all;
    for (auto area : {fileCommands, editCommands, viewCommands, toolsCommands, optionsCommands,
                      decoderCommands, helpCommands})
        for (Command& command : area(frame)) all.push_back(std::move(command));
    return all;
}

void installCommands(CommandTable& table, const std::vector<Command>& commands) {
    for (const Command& command : commands) {
        const int id = command.text.id;
        if (command.run)
            table.setHandler(id, command.owner, command.step ? recorded(command) : command.run);
        if (command.enabled) table.setEnableRule(id, command.enabled);
        if (command.checked) table.setCheckRule(id, command.checked);
        // The rule gets the original menu text on each call, not its own last result.
        if (command.caption)
            table.setTextRule(id, [rule = command.caption, caption = command.text.menuText] {
                return rule(caption);
            });
    }
}

std::vector<CommandText> commandTexts(const std::vector<Command>& commands) {
    std::vector<CommandText> texts;
    for (const Command& command : commands) texts.push_back(command.text);
    return texts;
}
