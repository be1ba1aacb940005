/*
 * Runs parseCommandLine over a table of argument lists and compares the action, the file and the
 * error text of each result.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

// A version request wins over a file named before it, and an unknown option wins over an earlier
// --help. A single dash counts as an unknown option, not as a file.
TEST(CommandLineTest, OneFileHelpVersionOrAUsageError) {
    const struct {
        std::vector<std::string> arguments;
        Action action;
        const char* file;
        const char* error;
    } cases[] = {
        {{}, Action::Run, nullptr, ""},
        {{"run1.kta"}, Action::Run, "run1.kta", ""},
        {{"--help"}, Action::Help, nullptr, ""},
        {{"-h"}, Action::Help, nullptr, ""},
        {{"--version"}, Action::Version, nullptr, ""},
        {{"run1.kta", "--version"}, Action::Version, nullptr, ""},
        {{"-platform", "xcb"}, Action::UsageError, nullptr, "unknown option '-platform'"},
        {{"--help", "-"}, Action::UsageError, nullptr, "unknown option '-'"},
        {{"a.kta", "b.kta"}, Action::UsageError, nullptr, "only one FILE can be opened"},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action) << ::testing::PrintToString(c.arguments);
        // An absent file reads as empty text, which matches null in the table.
        EXPECT_EQ(line.file.value_or(""), c.file ? c.file : "");
        EXPECT_EQ(line.error, c.error);
    }
}

} // namespace
