#include "select_block_pointer.h"

namespace {
constexpr std::int32_t kCentre = 15; // the hot spot, where the arrow crosses the line
constexpr std::int32_t kReach = 12;  // from the centre to the arrow tips and the line ends
constexpr std::int32_t kHead = 5;    // length of each barb

MonochromePointer drawPointer() {
    MonochromePointer p;
    p.hotX = p.hotY = kCentre;
    auto set = [&p](std::int32_t x, std::int32_t y) { p.shape[y] |= 1u << (31 - x); };
    for (std::int32_t d = -kReach; d <= kReach; ++d) {
        set(kCentre + d, kCentre); // the arrow's shaft
        set(kCentre, kCentre + d); // the line
    }
    for (std::int32_t k = 1; k <= kHead; ++k)
        for (std::int32_t tip : {kCentre - kReach, kCentre + kReach}) {
            const std::int32_t x = tip < kCentre ? tip + k : tip - k;
            set(x, kCentre - k);
            set(x, kCentre + k);
        }
    // The outline: every pixel next to the shape, so the pointer shows on any background.
    for (std::int32_t y = 0; y < MonochromePointer::kSize; ++y) {
        std::uint32_t around = 0;
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            if (y + dy < 0 || y + dy >= MonochromePointer::kSize) continue;
            const std::uint32_t row = p.shape[y + dy];
            around |= row | (row << 1) | (row >> 1);
        }
        p.mask[y] = around;
    }
    return p;
}
} // namespace

const MonochromePointer& selectBlockPointer() {
    static const MonochromePointer pointer = drawPointer();
    return pointer;
}
