// What sigrok-cli reads from the demo driver's default logic pattern: the reference the device
// source's frames must equal.
#pragma once

#include "sigrok_cli.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// n samples of the first `channels` logic channels at `rate` Hz, one byte each (bit k is
// channel Dk); empty when sigrok-cli fails.
inline std::vector<std::uint8_t> demoReference(unsigned channels, std::uint32_t n,
                                               std::uint32_t rate) {
    std::string list;
    for (unsigned k = 0; k < channels; ++k) list += (k ? ",D" : "D") + std::to_string(k);
    const std::string command = "sigrok-cli -d demo --channels " + list + " --samples " +
                                std::to_string(n) + " --config samplerate=" + std::to_string(rate) +
                                " -O binary 2>/dev/null";
    std::vector<std::uint8_t> samples;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        for (int c; (c = std::fgetc(pipe)) != EOF;) samples.push_back(static_cast<std::uint8_t>(c));
        if (::pclose(pipe) != 0) samples.clear();
    }
    return samples;
}
