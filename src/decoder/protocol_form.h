// The "Protocol" dialog as data: a stack of decoders built from the library's list, each with
// its options as the library declares them, checked before they become a stack in decode's
// syntax ("uart:baudrate=19200:parity=even").
#pragma once

#include "decoding_engine.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A decoder as the dialog lists it: "uart – Universal Asynchronous Receiver/Transmitter".
std::string decoderTitle(const DecoderInfo& decoder);

// Why a typed value is not one the option takes (an integer, a number, one of its values, no
// ":" or ">" which part a stack); none when it is.
std::optional<std::string> optionValueError(const DecoderOptionInfo& option,
                                            const std::string& value);

class ProtocolForm {
public:
    struct Layer {
        std::size_t decoder;             // in decoders()
        std::vector<std::string> values; // one per option of the decoder, as typed or chosen
    };

    explicit ProtocolForm(std::vector<DecoderInfo> decoders);

    const std::vector<DecoderInfo>& decoders() const { return decoders_; }
    const std::vector<Layer>& layers() const { return layers_; }
    const DecoderInfo& decoderOf(const Layer& layer) const { return decoders_[layer.decoder]; }

    // The decoders that may go on top of the stack, those that take the samples when it is
    // empty, whose title contains `filter` in any case, in the library's order.
    std::vector<std::size_t> candidates(std::string_view filter) const;
    // Stacks a decoder on top, its options at their defaults.
    void push(std::size_t decoder);
    void pop();
    void setValue(std::size_t layer, std::size_t option, std::string value);

    // Replaces the stack by one in decode's syntax; false with the reason in error when it
    // does not parse or names a decoder or an option the library does not have.
    bool load(std::string_view stack, std::string& error);
    // The stack in decode's syntax, with the options that differ from their defaults; none
    // with the first wrong value named in error, or when the stack is empty.
    std::optional<std::string> stackText(std::string& error) const;

private:
    std::vector<DecoderInfo> decoders_;
    std::vector<Layer> layers_;
};
