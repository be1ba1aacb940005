/*
 * Pins the text given for clock rates, durations, axis labels and frequencies, mostly against
 * literal strings. The duration, axis and frequency functions take the clock from the global
 * theSettings, and the axis labels also depend on theSampleBuffer.length, so a test sets these
 * before it calls them. The length is put back at the end of its test but the clock is not: a new
 * test must set its own.
 */
#include "measure_text.h"

#include "sample_buffer.h"
#include "settings_record.h"

#include <gtest/gtest.h>

namespace {

struct ClockCase {
    std::uint32_t hz;
    unsigned index;
};

TEST(ClockIndex, FindsTheNearestEntryEarlierWinningTies) {
    const ClockCase cases[] = {{20000000, 0}, {30000000, 0}, {1, 8},       {1000000, 4},
                               {15000000, 0}, {3000000, 3},  {7500000, 1}, {4294967295u, 0}};
    for (const ClockCase& c : cases)
        EXPECT_EQ(nearestClockIndex(clockTable, c.hz), c.index) << c.hz;
    // The distance from 3000000000 down to 24000000 is 2976000000, past the signed 32-bit range.
    // 12000500 lies 11999500 from both 1000 and 24000000; one more tips it to the later entry.
    const std::uint32_t rates[] = {1000, 24000000, 4294967295u};
    EXPECT_EQ(nearestClockIndex(rates, 3000000000u), 2u);
    EXPECT_EQ(nearestClockIndex(rates, 12000500), 0u) << "a tie: the earlier";
    EXPECT_EQ(nearestClockIndex(rates, 12000501), 1u);
}

TEST(RateText, IsExactInTheLargestUnitThatDividesIt) {
    // A rate is never rounded: 1500000 is no whole number of MHz, so it falls back to kHz.
    EXPECT_EQ(rateText(24000000), "24 MHz");
    EXPECT_EQ(rateText(1500000), "1500 kHz");
    EXPECT_EQ(rateText(1000000000), "1000 MHz");
    EXPECT_EQ(rateText(10), "10 Hz");
    EXPECT_EQ(rateText(4294967295u), "4294967295 Hz");
}

TEST(ClockText, PicksTheUnitByMagnitude) {
    // Here the remainder is dropped, not rounded: 1999999 gives 1 MHz.
    EXPECT_EQ(clockText(999), "999 Hz");
    EXPECT_EQ(clockText(1000), "1 kHz");
    EXPECT_EQ(clockText(999999), "999 kHz");
    EXPECT_EQ(clockText(1999999), "1 MHz");
    EXPECT_EQ(clockText(20000000), "20 MHz");
}

TEST(TimeText, ScalesThroughTheUnitsFromPsAndStopsAtKs) {
    struct Case {
        std::uint32_t clock;
        std::uint64_t n;
        const char* text;
    };
    // The time is n / clock, so 3 samples at 20 MHz make 150 ns. A clock of 0 counts as 1 Hz, and
    // past ks the number just grows.
    const Case cases[] = {{20000000, 0, "0"},
                          {20000000, 1, "50.00 ns"},
                          {20000000, 20, "1.00 us"},
                          {20000000, 3, "150.00 ns"},
                          {20000000, 1000, "50.00 us"},
                          {1000000, 1, "1.00 us"},
                          {1, 2000000, "2000.00 ks"},
                          {0, 1, "1.00 s"},
                          {1000000000, 1, "1.00 ns"},
                          {1000000000, 999, "999.00 ns"},
                          {4000000000u, 1, "250.00 ps"},
                          {4000000000u, 3, "750.00 ps"},
                          {4000000000u, 4, "1.00 ns"},
                          {24000000, 24, "1.00 us"}};
    for (const Case& c : cases) {
        theSettings.clockHz = c.clock;
        EXPECT_EQ(timeText(c.n), c.text) << c.clock << " " << c.n;
    }
}

TEST(AxisLabels, PastTheBaseCapacityTakeThePlacesTheirStepNeeds) {
    struct Case {
        std::uint64_t n, step;
        const char* text;
    };
    // At 10 MHz a step of 100 is 10 us, hence five places of a second. A step of 99999 falls just
    // short of 10 ms and needs a third place, rounding 5.1736678 to 5.174.
    const Case cases[] = {{51736678, 8, "5.1736678 s"}, // 0.8 us apart
                          {51736678, 100, "5.17367 s"},
                          {51736678, 100000, "5.17 s"}, // 10 ms: two places tell them apart
                          {51736678, 99999, "5.174 s"},
                          {5000, 8, "500.00 us"},
                          {123456789, 1, "12.3456789 s"},
                          {0, 1, "0"}};
    theSettings.clockHz = 10000000;
    for (const std::uint32_t length : {kBaseCapacity, kBaseCapacity + 1}) {
        theSampleBuffer.length = length;
        for (const Case& c : cases) {
            // A capture of the base capacity keeps the labels it always had.
            EXPECT_EQ(axisTimeText(c.n, c.step), length > kBaseCapacity ? c.text : timeText(c.n))
                << c.n << " " << c.step;
        }
    }
    // Neighbours differ however the tenths of a sample fall.
    theSettings.clockHz = 24000000;
    // The length is still kBaseCapacity + 1 from the loop above. Three samples at 24 MHz are 125
    // ns, to be told apart at 100 s.
    std::string last;
    for (std::uint64_t n = 2400000000; n < 2400000000 + 3 * 1000; n += 3) {
        const std::string text = axisTimeText(n, 3);
        EXPECT_NE(text, last);
        last = text;
    }
    theSampleBuffer.length = kBaseCapacity;
}

TEST(FrequencyText, IsTheClockOverThePeriod) {
    theSettings.clockHz = 20000000;
    EXPECT_EQ(frequencyText(1000), "20000.00 Hz");
    theSettings.clockHz = 1000000;
    EXPECT_EQ(frequencyText(3), "333333.33 Hz");
}

} // namespace
