// The state a scope-cli run starts from, and the option handling shared by the subcommands.
#pragma once

#include "cli_args.h"

// Options every capture-handling subcommand accepts.
OptionSpec captureOptions(std::vector<std::string> extraValues = {},
                          std::vector<std::string> extraFlags = {});

// The windowed program's start-up state without its files: settings defaults, clock 1 MHz,
// channels "C1".."C8" enabled and not highlighted. Message boxes go to stderr as
// "scope-cli: TEXT"; a question is answered OK (Yes) only when --yes was given.
// --remarks turns remarks on, as it must be before a file is read.
void startSession(const CliArgs& args);

// After a file was read: --channels N (1, 2, 4 or 8), --clock HZ (1..4294967295) and
// --description TEXT, as a user would change them then. Throws UsageError for bad values.
void applyCaptureOptions(const CliArgs& args);

// Reads path as the windowed Open does, then applies the capture options; an exit status.
int openInput(const std::string& path, const CliArgs& args);

// Exactly `count` positional words, else UsageError.
void expectPositional(const CliArgs& args, std::size_t count);

// A text on one output line that cannot steer the terminal: a backslash, line feed, carriage
// return and tab shown as \\, \n, \r and \t, any other control character as \xHH.
std::string escapedText(const std::string& text);
