#include "sample_rates.h"

#include <gtest/gtest.h>

namespace {

TEST(SampleRatesTest, AListedRateIsTheNearestAndTheLowerOfTwoEquallyNear) {
    // A typical 8-channel analyser's list, not sorted on purpose.
    const std::vector<std::uint64_t> rates{1000000, 20000,    24000000, 4000000,
                                           6000000, 16000000, 250000};
    struct Case {
        std::uint64_t wanted, expected;
    } cases[] = {
        {1000000, 1000000}, {20000000, 16000000},  {5000000, 4000000}, {5000001, 6000000},
        {1, 20000},         {100000000, 24000000}, {200000, 250000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestListedRate(rates, c.wanted), c.expected) << c.wanted;
    EXPECT_EQ(nearestListedRate({}, 123), 123u);
}

TEST(SampleRatesTest, ASteppedRateStaysOnTheStepsWithinTheRange) {
    struct Case {
        std::uint64_t low, high, step, wanted, expected;
    } cases[] = {
        {1, 1000000000, 1, 1234567, 1234567},                                 // every rate
        {1000, 100000, 1000, 2500, 2000},                                     // tie: the lower
        {1000, 100000, 1000, 2501, 3000},     {1000, 100000, 1000, 10, 1000}, // below the range
        {1000, 100500, 1000, 200000, 100000}, // above: the last step, not high itself
        {1000, 100000, 0, 50000, 50000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestSteppedRate(c.low, c.high, c.step, c.wanted), c.expected) << c.wanted;
}

TEST(SampleRatesTest, ASteppedRangeIsOfferedAsItsOneTwoFiveRates) {
    using Rates = std::vector<std::uint64_t>;
    // The demo driver's range: every rate from 1 Hz to 1 GHz.
    Rates oneToGiga;
    for (std::uint64_t decade = 1; decade < 1000000000; decade *= 10)
        oneToGiga.insert(oneToGiga.end(), {decade, 2 * decade, 5 * decade});
    oneToGiga.push_back(1000000000);
    EXPECT_EQ(steppedRateChoices(1, 1000000000, 1), oneToGiga);
    // The range's ends are offered; rates off the steps are moved onto them, the lower of two.
    EXPECT_EQ(steppedRateChoices(3000, 45000, 3000), (Rates{3000, 6000, 9000, 21000, 45000}));
    EXPECT_EQ(steppedRateChoices(1000, 1000, 0), Rates{1000});
    EXPECT_EQ(steppedRateChoices(5, 1, 1), Rates{});
}

} // namespace
