// What an import's reader found in a file, before the document makes it the capture. The
// readers show no boxes and touch no global: the document asks what is to be asked and applies
// the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A message for the user: its box style (report_box.h) and text.
struct ReadMessage {
    unsigned style = 0;
    std::string text;
};

struct CaptureRead {
    // Set when the file could not be read; then nothing else holds.
    std::optional<ReadMessage> failure;
    // One byte a sample (bit n is channel n + 1), at most the limit the reader was given.
    std::vector<std::uint8_t> samples;
    // The samples the file holds; more than samples.size() when it is longer than the limit.
    std::uint64_t totalSamples = 0;
    // The file's sample rate; none when it names none.
    std::optional<std::uint32_t> clockHz;
    // The channels the file holds, and the names of the first of them, at most eight.
    std::uint64_t channelCount = 0;
    std::vector<std::string> channelNames;
};

// A failed read with its message.
inline CaptureRead failedRead(unsigned style, std::string text) {
    CaptureRead read;
    read.failure = ReadMessage{style, std::move(text)};
    return read;
}
