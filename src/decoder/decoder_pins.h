// The decoder pin table: the signals of the chosen chip as the decoding engine declares them,
// each with the capture channel that carries it.
#pragma once

#include "form_layout.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr unsigned kDecoderPinCount = 8;
inline constexpr std::uint32_t kNoChannel = 0xFFFFFFFF;

struct DecoderPin {
    char name[32];         // empty ends the list
    std::uint32_t channel; // 0..7, kNoChannel when none was picked
    std::uint32_t reserved;
};

extern std::array<DecoderPin, kDecoderPinCount> theDecoderPins;

// Number of pins before the first one with an empty name.
unsigned decoderPinCount();

// The first capture channel in use and on that is named as one of texts: its whole name or
// one of its words, in any case ("scl" names "SCL" and "24LC515 SCL").
std::optional<std::uint32_t> channelNamedAs(std::initializer_list<std::string_view> texts);

// Names and enables exactly the channels that carry a pin, after the pins; the walk stops at a
// pin whose channel is not 0..7. The caller then refreshes the window.
void nameChannelsFromPins();

// The "Decoder Channels Setup" dialog: one row per pin, a label and a drop-down list of the
// channels "%u: %s". Opening clamps each pin's channel to the listed channels at once, so the
// pin table holds the clamped value even when the dialog is cancelled.
class DecoderChannelsSetup {
public:
    DecoderChannelsSetup();

    // Row r: the pin's name and its drop-down list, in dialog units; the drop-down's
    // selected entry is the pin's channel (-1: none).
    const std::vector<FormRow>& rows() const { return rows_; }
    std::vector<FormRow>& rows() { return rows_; }

    // OK: each pin's channel becomes its row's selected entry, kNoChannel when none.
    void accept() const;

private:
    std::vector<FormRow> rows_;
};
