// scope-cli: the capture core on files, for batch work and scripting.
#include "catalogue_command.h"
#include "cli_command.h"
#include "decode_command.h"
#include "decoders_command.h"
#include "device_commands.h"
#include "file_commands.h"
#include "measure_command.h"
#include "path_text.h"
#include "print_command.h"
#include "program_version.h"
#include "signal_commands.h"
#include "snapshot_command.h"
#include "trace_commands.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every subcommand, in the order the overview lists them.
const std::vector<const CliCommand*>& commands() {
    // Only addresses are stored, so the list does not depend on the order in which the command
    // objects are constructed. A command missing here can neither be run by name nor appear in the
    // command list.
    static const std::vector<const CliCommand*> list = {
        &infoCommand,     &convertCommand, &exportCommand,    &printCommand,  &snapshotCommand,
        &generateCommand, &editCommand,    &spectrumCommand,  &shootCommand,  &remarksCommand,
        &searchCommand,   &measureCommand, &catalogueCommand, &decodeCommand, &decodersCommand,
        &devicesCommand,  &acquireCommand,
    };
    return list;
}

// The name the usage gives: the name this program was started by, so the print helper started
// on its own names itself, and started by scope-cli names scope-cli.
std::string program = "scope-cli";

void printOverview(std::FILE* out) {
    std::fprintf(out,
                 "usage: %s COMMAND [ARGS] [OPTIONS]\n"
                 "       %s COMMAND --help\n"
                 "       %s --version\n\ncommands:\n",
                 program.c_str(), program.c_str(), program.c_str());
    for (const CliCommand* command : commands())
        std::fprintf(out, "  %-10s %s\n", command->name.c_str(), command->summary.c_str());
}

void printHelp(const CliCommand& command) {
    std::printf("usage: %s %s\n\n%s\n", program.c_str(), command.usage.c_str(),
                command.help.c_str());
}

} // namespace

int main(int argc, char** argv) {
    // An absent or empty argv[0] leaves the default name in place, so the usage lines always have
    // a program name to show.
    if (argc > 0 && argv[0][0]) program = fileNameOf(argv[0]);
    std::vector<std::string> words(argv + 1, argv + argc);
    // No command at all is a usage error, so the overview goes to stderr with the usage exit code;
    // asked for by name below, the same text goes to stdout and counts as success.
    if (words.empty()) {
        printOverview(stderr);
        return kExitUsage;
    }
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        printOverview(stdout);
        return kExitOk;
    }
    if (words[0] == "--version") {
        std::printf("%s\n", versionLine().c_str());
        return kExitOk;
    }
#ifdef SCOPE_CLI_PRINT_PROGRAM
    // The commands that draw with Qt run in the companion program.
    if (words[0] == printCommand.name || words[0] == snapshotCommand.name)
        return runPrintProgram(argv);
#endif
    const CliCommand* command = nullptr;
    for (const CliCommand* candidate : commands())
        if (candidate->name == words[0]) command = candidate;
    if (!command) {
        std::fprintf(stderr, "%s: unknown command '%s'\n", program.c_str(), words[0].c_str());
        printOverview(stderr);
        return kExitUsage;
    }
    // Without the command's own name, positional argument 0 is the first word after it, which is
    // what the commands index.
    words.erase(words.begin());
    // Help is looked for before the arguments are parsed, so "convert --help" works although its
    // two files are missing. The search stops at "--", which lets a later word such as "-h" be an
    // ordinary argument.
    for (const std::string& word : words) {
        if (word == "--") break;
        if (word == "--help" || word == "-h") {
            printHelp(*command);
            return kExitOk;
        }
    }
    // Both parsing and running are inside the try, so a UsageError from either becomes one message
    // with the command's usage line. Failures that are not about usage come back as the exit code
    // from run.
    try {
        CliArgs args(words, command->options);
        return command->run(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s %s: %s\nusage: %s %s\n", program.c_str(), command->name.c_str(),
                     error.what(), program.c_str(), command->usage.c_str());
        return kExitUsage;
    }
}
