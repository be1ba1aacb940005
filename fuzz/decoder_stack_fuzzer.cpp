// Feeds arbitrary text to the decoder stack parser (a catalogue entry's stack, scope-cli's
// --stack) and checks what it gives: named decoders, one per ">", and options with names, all
// trimmed; written back in the same notation, the stack reads back the same.
#include "decoder_stack.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Blanks here are spaces and tabs only, and only at the ends. The empty test comes first because
// front() and back() are undefined on an empty view.
bool trimmedPart(std::string_view text) {
    return text.empty() || (text.front() != ' ' && text.front() != '\t' && text.back() != ' ' &&
                            text.back() != '\t');
}

bool withoutSeparators(std::string_view text) {
    return text.find_first_of(">:") == std::string_view::npos;
}

// Gives text such as "uart:parity=odd>modbus". The first id must not be empty, or its ">" would be
// left out; the caller checks ids before it calls this.
std::string written(const DecoderStack& stack) {
    std::string text;
    for (const StackDecoder& decoder : stack) {
        if (!text.empty()) text += '>';
        text += decoder.id;
        for (const auto& [name, value] : decoder.options) text += ':' + name + '=' + value;
    }
    return text;
}

bool sameStack(const DecoderStack& a, const DecoderStack& b) {
    // With both end iterators given, stacks of different lengths compare unequal instead of
    // reading past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const StackDecoder& x, const StackDecoder& y) {
                          return x.id == y.id && x.options == y.options;
                      });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<DecoderStack> stack = parseDecoderStack(text, error);
    if (!stack) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(error.empty());
    // "a>b>c" has two separators, so three decoders: an empty part may not be dropped silently.
    FUZZ_CHECK(stack->size() ==
               static_cast<std::size_t>(std::count(text.begin(), text.end(), '>')) + 1);
    for (const StackDecoder& decoder : *stack) {
        FUZZ_CHECK(!decoder.id.empty());
        FUZZ_CHECK(trimmedPart(decoder.id) && withoutSeparators(decoder.id));
        for (const auto& [name, value] : decoder.options) {
            // Only the name is barred from holding "=", so "a=b=c" can pass only as name "a" with
            // value "b=c". Values may also be empty.
            FUZZ_CHECK(!name.empty() && name.find('=') == std::string::npos);
            FUZZ_CHECK(trimmedPart(name) && withoutSeparators(name));
            FUZZ_CHECK(trimmedPart(value) && withoutSeparators(value));
        }
    }
    std::string again;
    const std::optional<DecoderStack> reread = parseDecoderStack(written(*stack), again);
    // Stacks are compared rather than texts, since trimmed blanks are not written back.
    FUZZ_CHECK(reread && sameStack(*stack, *reread));
    return 0;
}
