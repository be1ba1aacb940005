// The windowed program's command line: at most one capture file, or --help or --version, which
// answer on stdout without opening a window. Anything else that starts with '-', or a second
// file, is a usage error.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::optional<std::string> file; // Run: the capture to open
    std::string error;               // UsageError: what was wrong
};

// arguments: argv without the program name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The usage --help prints (on stdout) and a usage error prints (on stderr, after the error).
std::string usageText();
