// Session files of the sigrok tools (".sr"): a zip holding "version", an INI-style "metadata"
// and the logic samples, in one file "logic-1" (version 1) or in chunks "logic-1-1",
// "logic-1-2", ... (version 2). Written as version 2 with eight probes of one byte each.
#pragma once

#include "capture_file.h"
#include "sample_buffer.h"

#include <cstdint>
#include <optional>
#include <string>

// The capture's length samples as a session file at path; 0, or 1 after its message.
int writeSessionFile(const std::string& path);

// Reads the session into buffer and header as readCaptureFile does: header.clockHz from the
// file's samplerate (theSettings.clockHz when it has none), sampleCount the samples stored (at
// most 0x80000, after "File too large,continue?"), channelCount the channels read (1..8), the
// other fields zero; on success the probe names become theChannelSettings' names. 0 on success,
// 1 after its message, and then neither buffer nor the channel names have changed.
int readSessionFile(const std::string& path, SampleBuffer& buffer, CaptureFileHeader& header);

// A sample rate in the form the sigrok tools write it: "4 MHz", "1.5 MHz", "12 Hz".
std::string sessionRateText(std::uint32_t hz);
// Reads such a text ("200 kHz", "1.5MHz", "1000000"), rounded to whole hertz and capped at the
// largest uint32; nothing for a text that is not a rate.
std::optional<std::uint32_t> parseSessionRate(const std::string& text);
