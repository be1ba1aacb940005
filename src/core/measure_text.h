// Texts for durations, frequencies and sample clocks, and the table of selectable clocks.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

inline constexpr std::array<std::uint32_t, 9> clockTable = {
    20000000, 10000000, 5000000, 2000000, 1000000, 500000, 200000, 100000, 50000};

// A capture keeps the rate its file or device gives, whatever the Clock list offers.
inline constexpr std::uint32_t kMaxClockHz = 0xFFFFFFFF;
inline constexpr std::uint32_t kDefaultClockHz = 1000000;

// Duration of n samples at theSettings.clockHz, such as "1.00 us"; below 1 ns in ps, such
// as "250.00 ps"; "0" for n = 0.
std::string timeText(std::uint64_t n);
inline constexpr unsigned kTimeTextPlaces = 2;
// timeText with `places` decimals in place of kTimeTextPlaces.
std::string timeText(std::uint64_t n, unsigned places);
// The decimals of a time axis's label at sample n when its labels lie `step` samples apart:
// timeText's two where they tell neighbouring labels apart, and always in a capture of at most
// kBaseCapacity samples, whose labels keep their form; otherwise as many as the step needs,
// "5.1736678 s" for labels 0.8 us apart.
unsigned axisDecimals(std::uint64_t n, std::uint64_t step);
// The label itself: timeText(n, axisDecimals(n, step)).
std::string axisTimeText(std::uint64_t n, std::uint64_t step);
// "%.2f Hz" of clockHz / n, the frequency of a period of n samples; n must not be 0.
std::string frequencyText(std::uint64_t n);
// timeText and frequencyText of a length that need not be whole samples, as a mean is.
std::string durationText(long double n);
std::string periodFrequencyText(long double n);
// "20 MHz", "500 kHz", "999 Hz".
std::string clockText(std::uint32_t hz);
// A rate exactly, as the Mode Bar shows one that its list has not: "24 MHz", "1500 kHz",
// "10 Hz".
std::string rateText(std::uint64_t hz);
// Index of hz among entries (clockTable, or a device's rates), or of the nearest entry (the
// earlier on a tie); entries must not be empty.
unsigned nearestClockIndex(std::span<const std::uint32_t> entries, std::uint32_t hz);
