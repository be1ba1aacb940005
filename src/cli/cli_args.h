// Command-line arguments of one scope-cli subcommand: positional words, flags and options with
// values, checked against what the subcommand accepts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::vector<std::string> valueOptions; // "--clock" takes the next word
    std::vector<std::string> flags;        // "--yes" stands alone
};

class CliArgs {
public:
    // Throws UsageError for an unknown option or a value option without its value. Every word
    // after "--" is positional.
    CliArgs(const std::vector<std::string>& words, const OptionSpec& spec);

    const std::vector<std::string>& positional() const { return positional_; }
    bool flag(const std::string& name) const { return flags_.count(name) != 0; }
    // The option's value; given more than once, the last one.
    std::optional<std::string> value(const std::string& name) const;
    // Every value of an option that may be repeated, in the order given.
    std::vector<std::string> values(const std::string& name) const;
    // The option as an unsigned decimal number; throws UsageError when it is not one.
    std::optional<std::uint32_t> number(const std::string& name) const;

private:
    std::vector<std::string> positional_;
    std::set<std::string> flags_;
    std::map<std::string, std::vector<std::string>> values_;
};

// Parses an unsigned decimal number (digits only, no sign, fits 32 bits); throws UsageError.
std::uint32_t parseUnsigned(const std::string& text, const std::string& what);
