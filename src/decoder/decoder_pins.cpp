#include "decoder_pins.h"

#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::array<DecoderPin, kDecoderPinCount> theDecoderPins{};

namespace {
constexpr DialogRect kPinLabel{10, 8, 60, 19};
constexpr DialogRect kChannelList{70, 6, 153, 55};

std::string pinName(const DecoderPin& pin) {
    return std::string(pin.name, strnlen(pin.name, sizeof pin.name));
}
} // namespace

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
        for (std::uint32_t i = 1; i <= channels; ++i) {
            char entry[64];
            std::snprintf(entry, sizeof entry, "%u: %s", i, theChannelSettings[i - 1].name.c_str());
            list.items.push_back(entry);
        }
        if (channels != 0) {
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
        const FormControl* list = findControl(rows_[r], ControlKind::DropDown);
        int selected = list ? list->selected : -1;
        theDecoderPins[r].channel =
            selected >= 0 ? static_cast<std::uint32_t>(selected) : kNoChannel;
    }
}
