// What Decode runs: the chosen chip's stack, or a protocol stack chosen in the "Protocol"
// dialog, whichever was chosen last; with the protocols used lately and the options a user gave
// to chips' stacks. Kept in the INI file by the program.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

inline constexpr std::size_t kRecentProtocols = 8;

struct ProtocolChoice {
    std::string current; // the protocol's stack; empty while the chip is what Decode runs
    std::string pins;    // its pins' channels as "NAME=CHANNEL,...", channels 1..8
    std::vector<std::string> recent;                // newest first, at most kRecentProtocols
    std::map<std::string, std::string> chipOptions; // chip name -> its stack as the user set it
};

extern ProtocolChoice theProtocolChoice;

// The stack Decode runs and the name the listing's header gives it: the protocol's and
// "Protocol", or the chosen chip's (its stack as the user set it, else its catalogue entry's)
// and the chip's name. Empty when neither names a stack.
std::string decodeStack();
std::string decodeSubject();

// The chosen chip's stack: the user's options for it when there are any, else `param`.
std::string chipStack(const std::string& chip, const std::string& param);

// Choosing a protocol makes it what Decode runs and puts it first among the recent ones;
// choosing a chip, or the options of its stack, makes the chip what Decode runs.
void chooseProtocol(const std::string& stack);
void chooseChip();

// The pin table's channels as "NAME=CHANNEL,..." and back: a pin named in the text gets its
// channel; unknown names, bad channels and pins the text does not name are left alone.
std::string pinChannelsText();
void applyPinChannels(const std::string& text);

// After a capture is opened: each pin of the table, and each pin whose channel the protocol
// remembers, takes the channel named as it when the capture has one.
void pinsFollowChannelNames();
