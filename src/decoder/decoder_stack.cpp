/*
 * Parses a stack text by cutting it at ">" into decoders and each decoder at ":" into its id and
 * options. The first error ends the parse without a partial result. The helpers return views into
 * the caller's text, and the stack receives copies, so it can outlive that text.
 */
#include "decoder_stack.h"

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The parts of text between the separators, the empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        // When no separator is left, at is npos and substr takes the whole rest. Thus "a>>b" gives
        // "a", "" and "b", and the empty part is later reported as a missing name.
        parts.push_back(trimmed(text.substr(0, at)));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

} // namespace

std::optional<DecoderStack> parseDecoderStack(std::string_view text, std::string& error) {
    if (trimmed(text).empty()) {
        error = "The chip has no decoder stack";
        return std::nullopt;
    }
    DecoderStack stack;
    for (std::string_view part : split(text, '>')) {
        const std::vector<std::string_view> fields = split(part, ':');
        // fields[0] exists, as split returns at least one part.
        if (fields[0].empty()) {
            error = "Decoder stack \"" + std::string(text) + "\": a decoder has no name";
            return std::nullopt;
        }
        StackDecoder decoder{std::string(fields[0]), {}};
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::size_t equals = fields[i].find('=');
            // Without "=" the length is 0, so the one test below catches a missing "=" and a
            // missing name alike.
            const std::string_view name =
                trimmed(fields[i].substr(0, equals == std::string_view::npos ? 0 : equals));
            if (name.empty()) {
                error = "Decoder " + decoder.id + ": option \"" + std::string(fields[i]) +
                        "\" is not NAME=VALUE";
                return std::nullopt;
            }
            // The first "=" divides the option: "a=b=c" is a with "b=c", and "a=" has an empty
            // value.
            decoder.options.emplace_back(name, trimmed(fields[i].substr(equals + 1)));
        }
        stack.push_back(std::move(decoder));
    }
    return stack;
}
