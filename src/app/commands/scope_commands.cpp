#include "command.h"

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
        if (command.run) table.setHandler(id, command.owner, command.run);
        if (command.enabled) table.setEnableRule(id, command.enabled);
        if (command.checked) table.setCheckRule(id, command.checked);
    }
}

std::vector<CommandText> commandTexts(const std::vector<Command>& commands) {
    std::vector<CommandText> texts;
    for (const Command& command : commands) texts.push_back(command.text);
    return texts;
}
