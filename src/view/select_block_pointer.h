// The pointer of block selection: a 32 x 32 monochrome picture of a horizontal double-headed
// arrow across a vertical line, black with a white outline.
#pragma once

#include <array>
#include <cstdint>

struct MonochromePointer {
    static constexpr std::int32_t kSize = 32;
    // One word per row, bit 31 the leftmost column. A shape bit is black, a mask bit without
    // a shape bit white, the rest transparent.
    std::array<std::uint32_t, kSize> shape{};
    std::array<std::uint32_t, kSize> mask{};
    std::int32_t hotX = 0;
    std::int32_t hotY = 0;

    bool shapeAt(std::int32_t x, std::int32_t y) const { return (shape[y] >> (31 - x)) & 1u; }
    bool maskAt(std::int32_t x, std::int32_t y) const { return (mask[y] >> (31 - x)) & 1u; }
};

const MonochromePointer& selectBlockPointer();
