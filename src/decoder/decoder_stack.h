// A chip's decoder stack as its catalogue entry names it in `param`:
// "i2c>eeprom24xx:chip=microchip_24aa65" is i2c feeding eeprom24xx, which gets one option.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct StackDecoder {
    std::string id;
    std::vector<std::pair<std::string, std::string>> options; // id, value as written
};

using DecoderStack = std::vector<StackDecoder>;

// Decoders are separated by ">", a decoder's options follow its id as ":id=value". Blanks
// around the parts are dropped. None, with the reason in error, for an empty stack, an empty
// decoder id or an option without "=" or without a name.
std::optional<DecoderStack> parseDecoderStack(std::string_view text, std::string& error);
