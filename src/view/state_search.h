// "Search state": the next place where the samples pass from one bit pattern (State1) to
// another (State2). A pattern is read left to right with its last character as bit 0
// (channel 1): "0" and "1" demand that bit, any other character matches either value.
#pragma once

#include "sample_buffer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The longest pattern the dialog takes: bits 15 down to 0.
inline constexpr std::size_t kMaxStatePattern = 16;

struct StatePattern {
    std::uint32_t mask = 0;  // the bits the pattern demands
    std::uint32_t value = 0; // their values

    bool matches(unsigned sample) const { return (sample & mask) == (value & mask); }
};

// Callers keep the text to kMaxStatePattern characters.
StatePattern parseStatePattern(std::string_view text);

// Scans from cursorSample + 1 up to the capture length for a sample matching state1 directly
// followed by one matching state2; with a state2 that demands nothing the state1 sample itself
// is the hit. The selection bounds are cleared first. On a hit the cursor moves to the state2
// sample, the view starts one sample before it and both samples are selected; returns whether
// there was a hit.
bool searchState(const SampleBuffer& buffer, const StatePattern& state1,
                 const StatePattern& state2);
