/*
 * Turns the argument list into one CommandLine in a single pass and holds the usage text. Reading
 * stops at the first error; otherwise the whole list is read before the action is settled.
 */
#include "command_line.h"

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    auto refuse = [&line](const std::string& error) {
        line.action = CommandLine::Action::UsageError;
        line.error = error;
        line.file.reset();
        return line;
    };
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            // There is no return here, so later arguments are still checked: "--help --bad" is a
            // usage error and "--help --version" ends as Version.
            line.action = CommandLine::Action::Help;
        } else if (argument == "--version") {
            line.action = CommandLine::Action::Version;
        } else if (!argument.empty() && argument[0] == '-') {
            return refuse("unknown option '" + argument + "'");
        } else if (line.file) {
            return refuse("only one FILE can be opened");
        } else {
            line.file = argument;
        }
    }
    // For "a.kta --help" the file is already set; it is dropped, as only Run opens one.
    if (line.action != CommandLine::Action::Run) line.file.reset();
    return line;
}

std::string usageText() {
    return "usage: scope [FILE]\n"
           "       scope --help | --version\n"
           "\n"
           "Starts with a new, empty capture, or opens FILE: a .kta capture, a .vcd value change\n"
           "dump, a .sr sigrok session or any other file as raw sample bytes.\n"
           "  --help     print this text and exit\n"
           "  --version  print the program's version and exit\n";
}
