// Session files of the sigrok tools (".sr"): a zip holding "version", an INI-style "metadata"
// and the logic samples, in one file "logic-1" (version 1) or in chunks "logic-1-1",
// "logic-1-2", ... (version 2). Written as version 2 with eight probes of one byte each.
#pragma once

#include "capture_read.h"

#include <cstdint>
#include <optional>
#include <string>

// The capture's length samples as a session file at path; 0, or 1 after its message.
int writeSessionFile(const std::string& path);

// The session's samples (the low byte of each unit, probes 1 to 8; at most limit of them), its
// total sample count, its samplerate (none when it names none), its probes and the names of
// the first eight. Only the bytes of the samples kept are inflated.
CaptureRead readSession(const std::string& path, std::uint64_t limit);

// A sample rate in the form the sigrok tools write it: "4 MHz", "1.5 MHz", "12 Hz".
std::string sessionRateText(std::uint32_t hz);
// Reads such a text ("200 kHz", "1.5MHz", "1000000"), rounded to whole hertz and capped at the
// largest uint32; nothing for a text that is not a rate.
std::optional<std::uint32_t> parseSessionRate(const std::string& text);
