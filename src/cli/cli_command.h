// One scope-cli subcommand: its name, usage line, help text, accepted options and action.
#pragma once

#include "cli_args.h"

#include <string>

struct CliCommand {
    std::string name;
    std::string usage;   // "info FILE [--remarks]"
    std::string summary; // one line for the overview
    std::string help;    // what it does and what each option means
    OptionSpec options;
    // Returns the exit status: 0 success, 1 failure; throws UsageError for bad arguments.
    int (*run)(const CliArgs& args);
};

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
