#include "select_block_pointer.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectBlockPointerTest, ArrowAcrossALineWithAnOutline) {
    const MonochromePointer& p = selectBlockPointer();
    EXPECT_EQ(p.hotX, 15);
    EXPECT_EQ(p.hotY, 15);
    // Shaft, line and both tips meet the hot spot's row and column.
    for (std::int32_t d : {-12, -1, 0, 1, 12}) {
        EXPECT_TRUE(p.shapeAt(15 + d, 15)) << d;
        EXPECT_TRUE(p.shapeAt(15, 15 + d)) << d;
    }
    // Barbs point outwards from both tips.
    EXPECT_TRUE(p.shapeAt(4, 14));
    EXPECT_TRUE(p.shapeAt(4, 16));
    EXPECT_TRUE(p.shapeAt(26, 14));
    EXPECT_TRUE(p.shapeAt(26, 16));
    EXPECT_FALSE(p.shapeAt(2, 15));
    EXPECT_FALSE(p.shapeAt(0, 0));
    // The mask covers the shape and a one-pixel border around it, nothing more.
    for (std::int32_t y = 0; y < 32; ++y)
        for (std::int32_t x = 0; x < 32; ++x) {
            bool near = false;
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t nx = x + dx, ny = y + dy;
                    if (nx >= 0 && nx < 32 && ny >= 0 && ny < 32 && p.shapeAt(nx, ny)) near = true;
                }
            ASSERT_EQ(p.maskAt(x, y), near) << x << "," << y;
        }
}

} // namespace
