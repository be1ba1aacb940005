/*
 * Sorts a subcommand's words into positional words, flags and option values in one pass from left
 * to right, and refuses what the given OptionSpec does not list. The lookups afterwards read only
 * these stored results, and numbers are converted when they are asked for.
 */
#include "cli_args.h"

#include <algorithm>

namespace {
bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}
} // namespace

CliArgs::CliArgs(const std::vector<std::string>& words, const OptionSpec& spec) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--") {
            positional_.insert(positional_.end(), words.begin() + i + 1, words.end());
            break;
        }
        // Two dashes make an option, so "-" and "-5" count as positional words.
        if (word.size() < 2 || !word.starts_with("--")) {
            positional_.push_back(word);
        } else if (contains(spec.flags, word)) {
            flags_.insert(word);
        } else if (contains(spec.valueOptions, word)) {
            if (i + 1 >= words.size()) throw UsageError("option " + word + " needs a value");
            // The next word is taken whatever it looks like: in "--clock --yes" the text "--yes"
            // becomes the clock's value and sets no flag.
            values_[word].push_back(words[++i]);
        } else {
            throw UsageError("unknown option " + word);
        }
    }
}

std::optional<std::string> CliArgs::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    // A name enters the map together with its first value, so the list is not empty here.
    return it->second.back();
}

std::vector<std::string> CliArgs::values(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::uint32_t> CliArgs::number(const std::string& name) const {
    std::optional<std::string> text = value(name);
    if (!text) return std::nullopt;
    return parseUnsigned(*text, name);
}

std::uint32_t parseUnsigned(const std::string& text, const std::string& what) {
    // Ten digits are enough for 4294967295 and cannot overflow std::stoull; 9999999999 passes here
    // and fails the range test below.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw UsageError(what + " needs an unsigned decimal number, not '" + text + "'");
    unsigned long long value = std::stoull(text);
    if (value > 0xFFFFFFFFull) throw UsageError(what + " is too large: " + text);
    return static_cast<std::uint32_t>(value);
}
