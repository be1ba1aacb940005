/*
 * Checks that a byte area keeps its contents while it grows, shrinks and moves, that unwritten
 * bytes read as zero, and that reading a large unused remark area costs almost no memory. The area
 * tests run twice, with and without huge pages. The memory test compares the process's anonymous
 * memory before and after the capture buffer grows, so it relies on Linux's /proc.
 */
#include "store_area.h"

#include "fresh_capture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// The anonymous memory the process holds, in bytes.
std::uint64_t anonymousBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        std::uint64_t kib = 0;
        // The value is in units of 1024 bytes. Without this entry the function returns 0, and the
        // lower bound in the memory test then fails.
        if (key == "RssAnon:" && status >> kib) return kib * 1024;
    }
    return 0;
}

// Also when its memory asks for huge pages, mapped a whole number of them.
class StoreAreaTest : public ::testing::TestWithParam<bool> {};

TEST_P(StoreAreaTest, KeepsItsBytesAcrossGrowthAndReadsZeroWhereNothingWasKept) {
    StoreArea area = GetParam() ? StoreArea::withHugePages() : StoreArea();
    ASSERT_TRUE(area.resize(5000));
    // The pattern puts 9 at index 3000 and 90 at 3999, so bytes left over from before the shrink
    // cannot pass for zeros.
    for (std::size_t i = 0; i < 5000; ++i) area[i] = static_cast<std::uint8_t>(i * 7 + 1);
    ASSERT_TRUE(area.resize(20'000'000));
    for (std::size_t i = 0; i < 5000; ++i) ASSERT_EQ(area[i], static_cast<std::uint8_t>(i * 7 + 1));
    EXPECT_EQ(area[5000], 0);
    EXPECT_EQ(area[19'999'999], 0);
    // Bytes cut off by a shrink are gone when the area grows again, also within one page.
    ASSERT_TRUE(area.resize(3000));
    ASSERT_TRUE(area.resize(4000));
    EXPECT_EQ(area[2999], static_cast<std::uint8_t>(2999 * 7 + 1));
    EXPECT_EQ(area[3000], 0);
    EXPECT_EQ(area[3999], 0);
    area.zero(10, 20);
    EXPECT_EQ(area[9], static_cast<std::uint8_t>(9 * 7 + 1));
    EXPECT_EQ(area[10], 0);
    EXPECT_EQ(area[30], static_cast<std::uint8_t>(30 * 7 + 1));
    StoreArea moved = std::move(area);
    ASSERT_TRUE(moved.resize(5'000'000));
    EXPECT_EQ(moved[9], static_cast<std::uint8_t>(9 * 7 + 1));
    EXPECT_EQ(moved[4'999'999], 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, StoreAreaTest, ::testing::Bool());

class StoreMemoryTest : public FreshCapture {};

TEST_F(StoreMemoryTest, TheRemarkAreaTakesMemoryOnlyOnceARemarkIsWritten) {
    constexpr std::uint32_t kCapacity = 40'000'000;
    const std::uint64_t before = anonymousBytes();
    ASSERT_TRUE(theSampleBuffer.setCapacity(kCapacity));
    EXPECT_EQ(theSampleBuffer.remarkEnd(), 0u); // reads the whole remark area
    const std::uint64_t grown = anonymousBytes() - before;
    // The samples explain a growth of about one capacity. Reading the remarks has to fit into the
    // 4 MiB of slack above it.
    EXPECT_GT(grown, kCapacity - kBaseCapacity - (1u << 20));
    EXPECT_LT(grown, kCapacity + (4u << 20));
    theSettings.remarksEnabled = 1;
    theSampleBuffer.writeRemark(kCapacity - 10, "far");
    EXPECT_EQ(theSampleBuffer.remarkText(kCapacity - 10), "far");
    theSampleBuffer.clearRemarks();
    EXPECT_EQ(theSampleBuffer.remarkByte(kCapacity - 10), 0u);
    theSettings.remarksEnabled = 0;
}

} // namespace
