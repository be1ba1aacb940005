// What the "Buffer setup" dialog edits: the number of channels and the buffer size. The size
// the dialog started with decides which entry of the size list is selected, also after the
// list is rebuilt for another channel count.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sample_buffer.h"

inline constexpr std::array<const char*, 4> kChannelEntries{"1", "2", "4", "8"};

// The size list's entries ("1K", "2K", ...) and the one to select.
struct SizeList {
    std::vector<std::string> entries;
    int selected = 0;
};

// The buffer size a size text asks for: its number, times 1024 when it ends in "K" or "k",
// forced into 1024..limit; a negative number counts as above the range.
std::uint32_t bufferSizeFromText(std::string_view text, std::uint32_t limit);

class BufferSetup {
public:
    // Copies theSettings.bufferSize (0 read as the full capacity) and channelCount. A long
    // limit (a device's or a file's capture) replaces the synthesiser's lists and 0x80000.
    explicit BufferSetup(std::optional<std::uint32_t> longLimit);

    // The Channels entry to select at initialisation: the first that starts with channelsText
    // (letter case aside), -1 when none does.
    int initialChannelsEntry() const;

    // The size list for channelsText: sizes from 1K doubling up to 128K (64K above 4
    // channels, 32K above 8), or up to the long limit for any channel count, the largest not
    // above initialSize selected. Forces initialSize into 1024..sizeLimit() first.
    SizeList sizeList();
    // The largest size the dialog stores: the long limit, else 0x80000.
    std::uint32_t sizeLimit() const { return longLimit.value_or(kBaseCapacity); }
    // "At most N samples" beside a long limit, else empty: the lists show the synthesiser's.
    std::string limitText() const;

    // OK, with the size box's text: sets bufferSize to the size asked for and the channel
    // count to what setChannels makes of channelsText's number. The capture's length follows
    // only a size the user chose or typed; a size below the samples that hold data cuts them
    // only when the user agrees. True when samples were cut.
    bool store(std::string_view sizeText) const;

    std::optional<std::uint32_t> longLimit;
    std::uint32_t initialSize;
    // Set when the user picks or types a size; a rebuilt list is no choice of theirs.
    bool sizeChosen = false;
    // The Channels entry's text, "" when none is selected; "%u" of channelCount until read back.
    std::string channelsText;
};
