/*
 * Builds a decoder stack as data, from the bottom layer up, and converts it to and from text.
 * Layers refer to the decoder list by index and hold one value per option, in the order of the
 * options. Editing calls ignore an index out of range and store values as typed; the check against
 * the options comes when the stack is turned into text. Loading fills a separate stack first, so a
 * failed load leaves the present one as it was.
 */
#include "protocol_form.h"

#include "decoder_stack.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// An empty needle is found at the start of any non-empty text, so an empty filter keeps every
// title. The casts matter because tolower is undefined for negative values, which bytes outside
// ASCII can be in a plain char.
bool containsFolded(std::string_view text, std::string_view needle) {
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// A decoder with "logic" among its inputs reads the samples themselves and can be the bottom
// layer.
bool takesSamples(const DecoderInfo& decoder) {
    return std::find(decoder.inputs.begin(), decoder.inputs.end(), "logic") != decoder.inputs.end();
}

} // namespace

std::string decoderTitle(const DecoderInfo& decoder) {
    return decoder.id + " \u2013 " + decoder.longName;
}

std::optional<std::string> optionValueError(const DecoderOptionInfo& option,
                                            const std::string& value) {
    const std::string name = option.description.empty() ? option.id : option.description;
    // Tested before the type, because either character would split the stack when its text is
    // parsed again.
    if (value.find_first_of(":>") != std::string::npos)
        return name + ": a value cannot hold \":\" or \">\"";
    // With a list of values, membership alone decides and the type is not looked at.
    if (!option.values.empty()) {
        if (std::find(option.values.begin(), option.values.end(), value) != option.values.end())
            return std::nullopt;
        std::string values;
        for (const std::string& v : option.values) values += (values.empty() ? "" : ", ") + v;
        return name + ": \"" + value + "\" is not one of " + values;
    }
    char* end = nullptr;
    // A number out of range is reported through errno, which a successful call does not reset, so
    // it is cleared first.
    errno = 0;
    if (option.type == DecoderOptionInfo::Type::Integer) {
        // Base 0 takes the prefixes of C: "0x10" is 16 and "010" is 8.
        std::strtoll(value.c_str(), &end, 0);
        if (value.empty() || *end != '\0' || errno != 0)
            return name + ": \"" + value + "\" is not a whole number";
    } else if (option.type == DecoderOptionInfo::Type::Real) {
        std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || errno != 0)
            return name + ": \"" + value + "\" is not a number";
    }
    return std::nullopt;
}

ProtocolForm::ProtocolForm(std::vector<DecoderInfo> decoders) : decoders_(std::move(decoders)) {}

std::vector<std::size_t> ProtocolForm::candidates(std::string_view filter) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < decoders_.size(); ++i) {
        const DecoderInfo& decoder = decoders_[i];
        const bool fits = layers_.empty() ? takesSamples(decoder)
                                          : takesOutputOf(decoder, decoderOf(layers_.back()));
        if (fits && containsFolded(decoderTitle(decoder), filter)) found.push_back(i);
    }
    return found;
}

void ProtocolForm::push(std::size_t decoder) {
    if (decoder >= decoders_.size()) return;
    Layer layer{decoder, {}};
    // One value per option, in the same order, lets stackText read both lists by one index.
    for (const DecoderOptionInfo& option : decoders_[decoder].options)
        layer.values.push_back(option.defaultValue);
    layers_.push_back(std::move(layer));
}

void ProtocolForm::pop() {
    if (!layers_.empty()) layers_.pop_back();
}

void ProtocolForm::setValue(std::size_t layer, std::size_t option, std::string value) {
    if (layer < layers_.size() && option < layers_[layer].values.size())
        layers_[layer].values[option] = std::move(value);
}

bool ProtocolForm::load(std::string_view text, std::string& error) {
    const std::optional<DecoderStack> stack = parseDecoderStack(text, error);
    if (!stack) return false;
    std::vector<Layer> layers;
    for (const StackDecoder& decoder : *stack) {
        const auto known = std::find_if(decoders_.begin(), decoders_.end(),
                                        [&](const DecoderInfo& d) { return d.id == decoder.id; });
        if (known == decoders_.end()) {
            error = "Unknown decoder \"" + decoder.id + "\"";
            return false;
        }
        Layer layer{static_cast<std::size_t>(known - decoders_.begin()), {}};
        // Starting from the defaults gives the options that the text does not name their values.
        for (const DecoderOptionInfo& option : known->options)
            layer.values.push_back(option.defaultValue);
        for (const auto& [name, value] : decoder.options) {
            const std::string& id = name; // clang cannot capture a structured binding
            const auto option = std::find_if(known->options.begin(), known->options.end(),
                                             [&](const auto& o) { return o.id == id; });
            if (option == known->options.end()) {
                error = "Decoder " + decoder.id + " has no option \"" + name + "\"";
                return false;
            }
            // Stored without a check of the value; a wrong one is reported by stackText.
            layer.values[option - known->options.begin()] = value;
        }
        layers.push_back(std::move(layer));
    }
    layers_ = std::move(layers);
    return true;
}

std::optional<std::string> ProtocolForm::stackText(std::string& error) const {
    if (layers_.empty()) {
        error = "Choose a decoder";
        return std::nullopt;
    }
    std::string text;
    for (const Layer& layer : layers_) {
        const DecoderInfo& decoder = decoderOf(layer);
        if (!text.empty()) text += '>';
        text += decoder.id;
        for (std::size_t i = 0; i < decoder.options.size(); ++i) {
            const DecoderOptionInfo& option = decoder.options[i];
            if (const auto wrong = optionValueError(option, layer.values[i])) {
                error = decoder.id + ": " + *wrong;
                return std::nullopt;
            }
            // Compared as text, so "0x10" is written out even when the default is "16".
            if (layer.values[i] != option.defaultValue)
                text += ':' + option.id + '=' + layer.values[i];
        }
    }
    return text;
}
