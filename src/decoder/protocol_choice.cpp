/*
 * Settles which decoder stack a run uses and keeps pin assignments in step with the channels. One
 * global record holds the state: a non-empty `current` wins over the chosen chip, so clearing it
 * is enough to return to the chip. Assignments travel as text with channels counted from 1, while
 * the pin table counts them from 0, so each crossing between the two adds or subtracts one.
 */
#include "protocol_choice.h"

#include "decoder_pins.h"
#include "decoder_run.h"
#include "sample_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

ProtocolChoice theProtocolChoice;

std::string chipStack(const std::string& chip, const std::string& param) {
    const auto at = theProtocolChoice.chipOptions.find(chip);
    // An entry with an empty stack counts as no entry, so the caller's `param` is used.
    return at != theProtocolChoice.chipOptions.end() && !at->second.empty() ? at->second : param;
}

std::string decodeStack() {
    if (!theProtocolChoice.current.empty()) return theProtocolChoice.current;
    return chipStack(chosenChipName(), chosenChipStack());
}

std::string decodeSubject() {
    return theProtocolChoice.current.empty() ? chosenChipName() : "Protocol";
}

void chooseProtocol(const std::string& stack) {
    theProtocolChoice.current = stack;
    std::vector<std::string>& recent = theProtocolChoice.recent;
    // Removing an earlier copy first keeps the list free of duplicates: choosing B when A, B, C
    // are stored gives B, A, C.
    recent.erase(std::remove(recent.begin(), recent.end(), stack), recent.end());
    recent.insert(recent.begin(), stack);
    if (recent.size() > kRecentProtocols) recent.resize(kRecentProtocols);
}

void chooseChip() {
    theProtocolChoice.current.clear();
}

std::string pinChannelsText() {
    std::string text;
    for (unsigned i = 0; i < decoderPinCount(); ++i) {
        const DecoderPin& pin = theDecoderPins[i];
        // A channel at or past kChannelCount marks a pin without one, which the text leaves out.
        if (pin.channel >= kChannelCount) continue;
        if (!text.empty()) text += ',';
        text += std::string(pin.name, strnlen(pin.name, sizeof pin.name)) + '=' +
                std::to_string(pin.channel + 1);
    }
    return text;
}

void applyPinChannels(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(at, end - at);
        at = end + 1;
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = entry.substr(0, equals);
        char* rest = nullptr;
        const unsigned long channel = std::strtoul(entry.c_str() + equals + 1, &rest, 10);
        // "CLK=3" sets index 2. "CLK=3x" stops at the x, and "CLK=" yields 0, so both are skipped.
        if (*rest != '\0' || channel < 1 || channel > kChannelCount) continue;
        for (unsigned i = 0; i < decoderPinCount(); ++i)
            if (name == theDecoderPins[i].name)
                theDecoderPins[i].channel = static_cast<std::uint32_t>(channel - 1);
    }
}

void pinsFollowChannelNames() {
    for (unsigned i = 0; i < decoderPinCount(); ++i) {
        DecoderPin& pin = theDecoderPins[i];
        if (const auto channel = channelNamedAs({{pin.name, strnlen(pin.name, sizeof pin.name)}}))
            pin.channel = *channel;
    }
    // The remembered text is rebuilt entry by entry, and entries without a match are copied as
    // they stand. With a channel of index 1 named CS, "CLK=1,CS=4" becomes "CLK=1,CS=2".
    std::string followed;
    for (std::size_t at = 0; at < theProtocolChoice.pins.size();) {
        std::size_t end = theProtocolChoice.pins.find(',', at);
        if (end == std::string::npos) end = theProtocolChoice.pins.size();
        std::string entry = theProtocolChoice.pins.substr(at, end - at);
        at = end + 1;
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos)
            if (const auto channel = channelNamedAs({std::string_view(entry).substr(0, equals)}))
                entry = entry.substr(0, equals + 1) + std::to_string(*channel + 1);
        followed += (followed.empty() ? "" : ",") + entry;
    }
    theProtocolChoice.pins = followed;
}
