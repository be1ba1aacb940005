// The rate a device is set to for a requested clock: the nearest it offers, the lower of two
// equally near ones.
#pragma once

#include <cstdint>
#include <vector>

// From a list of rates in any order; wanted itself when the list is empty.
std::uint64_t nearestListedRate(const std::vector<std::uint64_t>& rates, std::uint64_t wanted);
// From the rates low, low + step, ... up to high.
std::uint64_t nearestSteppedRate(std::uint64_t low, std::uint64_t high, std::uint64_t step,
                                 std::uint64_t wanted);
// What a list offers of such a range: its ends and the 1-2-5 rates between them, each moved to
// the nearest step, in ascending order without repeats. Empty when high is below low.
std::vector<std::uint64_t> steppedRateChoices(std::uint64_t low, std::uint64_t high,
                                              std::uint64_t step);
