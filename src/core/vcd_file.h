// Value change dumps (IEEE 1364 VCD), the waveform viewers' exchange format: written from
// theSampleBuffer, one 1-bit wire per channel, and read from any tool's dump of 1-bit wires and
// vectors.
#pragma once

#include "capture_file.h"
#include "sample_buffer.h"

#include <string>

// The capture's length samples as VCD; 0, or 1 after its message.
int writeVcdFile(const std::string& path);

// Reads into buffer and header like readCaptureFile (channel names into theChannelSettings, the
// description cleared, only on success); 0 on success, 1 after its message. On 1 the caller's
// capture is untouched.
int readVcdFile(const std::string& path, SampleBuffer& buffer, CaptureFileHeader& header);
