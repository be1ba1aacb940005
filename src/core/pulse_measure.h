// Measurements of one logic channel over a stretch of samples: its edges, the lengths of its
// high and low pulses, its period, frequency and duty cycle, and the pulse at one sample. The
// status bar and scope-cli measure both read them; lengths are in samples.
#pragma once

#include "sample_summary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Lengths of the complete pulses of one level: those with an edge at either end.
struct PulseStats {
    std::uint64_t count = 0;
    std::uint64_t min = 0;
    std::uint64_t max = 0;
    long double mean = 0;
};

struct ChannelMeasurement {
    std::uint64_t edges = 0;
    std::uint64_t rising = 0;
    std::uint64_t falling = 0;
    PulseStats high;
    PulseStats low;
    // The mean distance of successive rising edges, or of falling edges when fewer than two
    // rise; none with fewer than two of either.
    std::optional<long double> period;
    // Percent of the time high: the mean high pulse over the mean high and low pulses.
    std::optional<long double> duty() const;
};

// Channel (0 for channel 1) of samples, the stretch measured.
ChannelMeasurement measureChannel(std::span<const std::uint8_t> samples, unsigned channel);

// The pulse around one sample: the run of its level, and the period and duty cycle it makes
// with the run after it, when an edge ends that one too.
struct PulseAt {
    unsigned level = 0;
    std::uint64_t begin = 0; // first sample of the run
    std::uint64_t end = 0;   // first sample after it
    std::optional<std::uint64_t> period;
    std::optional<long double> duty() const;
    std::uint64_t width() const { return end - begin; }
    std::uint64_t highWidth = 0; // of the period
};

// Nothing when at lies outside samples. summary describes the samples (over its own count, which
// may be more or less than theirs): the runs step over its uniform blocks, so a level held over
// the whole capture costs no more than a short one.
std::optional<PulseAt> pulseAt(std::span<const std::uint8_t> samples, const SampleSummary& summary,
                               std::uint64_t at, unsigned channel);

// "C3 high 25.00 us, period 100.00 us, 10000.00 Hz, duty 25.0 %": the status bar's text of
// the pulse of channel at sample at of theSampleBuffer, with "-" for what is not known.
std::string pulseText(unsigned channel, std::uint64_t at);
