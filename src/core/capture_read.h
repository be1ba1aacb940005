// What an import's reader found in a file, before the document makes it the capture. The
// readers show no boxes and touch no global: the document asks what is to be asked and applies
// the result.
#pragma once

#include "store_area.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A message for the user: its box style (report_box.h) and text.
struct ReadMessage {
    unsigned style = 0;
    std::string text;
};

// The samples a reader puts down as it reads them, in memory that grows in place (the kernel
// moves pages, not bytes). The document makes this memory the store's own, so a capture is read
// into memory once and never copied; the capture before it stays whole until then.
class SampleSink {
public:
    // Room for samples [0, n); false when the system refuses the memory. The room at least
    // doubles, so growing it sample by sample costs no more than growing it once.
    bool reserve(std::uint64_t n) {
        if (n <= area_.size()) return true;
        return area_.resize(static_cast<std::size_t>(std::max<std::uint64_t>(n, 2 * area_.size())));
    }
    std::uint8_t* data() const { return area_.get(); }
    std::span<const std::uint8_t> samples() const { return {area_.get(), count}; }
    // Hands the memory to the store, leaving the sink empty.
    StoreArea release() {
        count = 0;
        return std::move(area_);
    }

    // The samples read so far, below the room reserved.
    std::uint64_t count = 0;

private:
    StoreArea area_;
};

struct CaptureRead {
    // Set when the file could not be read; then nothing else holds.
    std::optional<ReadMessage> failure;
    // One byte a sample (bit n is channel n + 1), at most the limit the reader was given.
    SampleSink samples;
    // The samples the file holds; more than samples.count when it is longer than the limit.
    std::uint64_t totalSamples = 0;
    // The file's sample rate; none when it names none.
    std::optional<std::uint32_t> clockHz;
    // The channels the file holds up to the last one it captured (a session lists only the
    // channels that were on), and the names of the first eight it holds with whether each was
    // captured.
    std::uint64_t channelCount = 0;
    std::vector<std::string> channelNames;
    std::vector<bool> channelsCaptured;
};

// A failed read with its message.
inline CaptureRead failedRead(unsigned style, std::string text) {
    CaptureRead read;
    read.failure = ReadMessage{style, std::move(text)};
    return read;
}
