/*
 * Links the decoder's pins to the capture channels that carry them. Channel names serve both ways:
 * they help to find the channel for a signal, and they can be rewritten from the pins. The setup
 * object reads the shared pin table when it is built and accept() writes the selections back by
 * row number, so the table has to hold the same pins in between.
 */
#include "decoder_pins.h"

#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

std::array<DecoderPin, kDecoderPinCount> theDecoderPins{};

namespace {
constexpr DialogRect kPinLabel{10, 8, 60, 19};
constexpr DialogRect kChannelList{70, 6, 153, 55};

std::string pinName(const DecoderPin& pin) {
    return std::string(pin.name, strnlen(pin.name, sizeof pin.name));
}

bool sameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char above 127 can have, hence
        // the casts.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Whether a capture channel's name is text, or has it as one of its words ("24LC515 SCL").
bool namesAs(std::string_view name, std::string_view text) {
    // Without this an empty text would equal the name of an unnamed channel.
    if (text.empty()) return false;
    if (sameText(name, text)) return true;
    // Anything but a letter or digit parts words, so "SCL_1" holds "SCL" and "1"; a text that
    // itself contains such a character can match only as the whole name.
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = 0; at < name.size();) {
        while (at < name.size() && !isWordChar(name[at])) ++at;
        std::size_t end = at;
        while (end < name.size() && isWordChar(name[end])) ++end;
        if (end > at && sameText(name.substr(at, end - at), text)) return true;
        at = end;
    }
    return false;
}
} // namespace

std::optional<std::uint32_t> channelNamedAs(std::initializer_list<std::string_view> texts) {
    const unsigned inUse = theSettings.channelCount; // packed: a copy for std::min
    const unsigned count = std::min(inUse, kChannelCount);
    for (unsigned c = 0; c < count; ++c) {
        const ChannelSettings& channel = theChannelSettings[c];
        if (!channel.enabled) continue;
        // Channels form the outer loop, so the lowest matching channel wins, whichever of the
        // texts it matches.
        for (const std::string_view text : texts)
            if (namesAs(channel.name, text)) return c;
    }
    return std::nullopt;
}

unsigned decoderPinCount() {
    unsigned n = 0;
    while (n < kDecoderPinCount && theDecoderPins[n].name[0] != '\0') ++n;
    return n;
}

void nameChannelsFromPins() {
    for (ChannelSettings& channel : theChannelSettings) {
        channel.name.clear();
        channel.enabled = 0;
    }
    for (unsigned i = 0; i < decoderPinCount(); ++i) {
        const DecoderPin& pin = theDecoderPins[i];
        if (pin.channel >= kChannelCount) break;
        // When two pins share a channel, the later pin's name replaces the earlier one.
        theChannelSettings[pin.channel].name = pinName(pin).substr(0, kMaxChannelName);
        theChannelSettings[pin.channel].enabled = 1;
    }
}

DecoderChannelsSetup::DecoderChannelsSetup() {
    const std::uint32_t count = theSettings.channelCount; // packed: copied before std::min
    const std::uint32_t channels = std::min<std::uint32_t>(count, kChannelCount);
    for (unsigned r = 0; r < decoderPinCount(); ++r) {
        DecoderPin& pin = theDecoderPins[r];
        FormControl list{ControlKind::DropDown, rowRect(kChannelList, int(r))};
        // Entries are numbered from 1 but channels from 0: "1: ..." is list index 0 and channel 0,
        // so a selected index is the channel itself.
        for (std::uint32_t i = 1; i <= channels; ++i) {
            char entry[64];
            std::snprintf(entry, sizeof entry, "%u: %s", i, theChannelSettings[i - 1].name.c_str());
            list.items.push_back(entry);
        }
        if (channels != 0) {
            // With 4 channels, a pin on channel 6 moves to 3. kNoChannel + 1 wraps to 0, so such a
            // pin is not clamped, and the next test leaves its list without a selection.
            if (pin.channel + 1 > channels) pin.channel = channels - 1;
            if (pin.channel < channels) list.selected = static_cast<int>(pin.channel);
        }
        rows_.push_back(
            FormRow{{FormControl{ControlKind::Label, rowRect(kPinLabel, int(r)), pinName(pin)},
                     std::move(list)}});
    }
}

void DecoderChannelsSetup::accept() const {
    for (unsigned r = 0; r < rows_.size() && r < kDecoderPinCount; ++r) {
        // A row without a drop-down counts as one with nothing selected.
        const FormControl* list = findControl(rows_[r], ControlKind::DropDown);
        int selected = list ? list->selected : -1;
        theDecoderPins[r].channel =
            selected >= 0 ? static_cast<std::uint32_t>(selected) : kNoChannel;
    }
}
