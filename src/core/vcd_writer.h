// Value change dumps (IEEE 1364 VCD), the waveform viewers' exchange format, written from
// theSampleBuffer: one 1-bit wire per channel.
#pragma once

#include <string>

// The capture's length samples as VCD; 0, or 1 after its message.
int writeVcdFile(const std::string& path);
