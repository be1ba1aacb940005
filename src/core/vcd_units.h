// What the value change dump's writer and reader share: time units and their names.
#pragma once

#include <cstdint>

namespace vcd {

using u128 = unsigned __int128;

inline constexpr std::uint64_t kFsPerSecond = 1000000000000000ull;
inline constexpr const char* kUnitNames[] = {"fs", "ps", "ns", "us", "ms", "s"};

inline std::uint64_t powerOfTen(unsigned e) {
    std::uint64_t p = 1;
    while (e-- > 0) p *= 10;
    return p;
}

} // namespace vcd
