#include "pulse_measure.h"

#include "measure_text.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A 25 % PWM of period 100 on channel 3 from sample 0, channel 1 held high.
std::vector<std::uint8_t> pwm() {
    std::vector<std::uint8_t> s(1000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i % 100 < 25 ? 0x04 : 0) | 0x01;
    return s;
}

// One 19200-baud frame of 'A' (0x41) at 1 MHz on channel 1: bit k from 100 + k * 52.083.
std::vector<std::uint8_t> uartFrame() {
    const int bits[] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 1}; // start, 8 data bits LSB first, stop
    std::vector<std::uint8_t> s(700, 1);
    for (int k = 0; k < 10; ++k)
        for (std::size_t i = 100 + k * 1000000 / 19200; i < 100 + (k + 1) * 1000000 / 19200; ++i)
            s[i] = static_cast<std::uint8_t>(bits[k]);
    return s;
}

struct Expected {
    const char* what;
    std::vector<std::uint8_t> samples;
    unsigned channel;
    std::uint64_t edges, rising, falling;
    PulseStats high, low;
    std::optional<long double> period, duty;
};

TEST(PulseMeasure, HandComputedCases) {
    const Expected cases[] = {
        // Rising at 100..900, falling at 25..925; the first high and the last low are cut.
        {"25 % PWM", pwm(), 2, 19, 9, 10, {9, 25, 25, 25}, {9, 75, 75, 75}, 100.0L, 25.0L},
        // Falling at 100, 204, 516 and rising at 152, 464, 568.
        {"UART frame",
         uartFrame(),
         0,
         6,
         3,
         3,
         {2, 52, 52, 52},
         {3, 52, 260, (52 + 260 + 52) / 3.0L},
         208.0L,
         100 * 52 / (52 + 364 / 3.0L)},
        {"no edges", pwm(), 1, 0, 0, 0, {}, {}, std::nullopt, std::nullopt},
        {"no samples", {}, 0, 0, 0, 0, {}, {}, std::nullopt, std::nullopt},
        // One rise, one fall: the period from the falling edges is unknown as well.
        {"one pulse", {0, 0, 1, 1, 1, 0}, 0, 2, 1, 1, {1, 3, 3, 3}, {}, std::nullopt, std::nullopt},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.what);
        const ChannelMeasurement m = measureChannel(c.samples, c.channel);
        EXPECT_EQ(m.edges, c.edges);
        EXPECT_EQ(m.rising, c.rising);
        EXPECT_EQ(m.falling, c.falling);
        for (const auto& [got, want] : {std::pair{m.high, c.high}, std::pair{m.low, c.low}}) {
            EXPECT_EQ(got.count, want.count);
            EXPECT_EQ(got.min, want.min);
            EXPECT_EQ(got.max, want.max);
            EXPECT_NEAR(static_cast<double>(got.mean), static_cast<double>(want.mean), 1e-9);
        }
        ASSERT_EQ(m.period.has_value(), c.period.has_value());
        if (c.period) EXPECT_NEAR(static_cast<double>(*m.period), double(*c.period), 1e-9);
        ASSERT_EQ(m.duty().has_value(), c.duty.has_value());
        if (c.duty) EXPECT_NEAR(static_cast<double>(*m.duty()), double(*c.duty), 1e-9);
    }
}

SampleSummary summaryOf(const std::vector<std::uint8_t>& samples) {
    SampleSummary summary;
    summary.build(samples.data(), samples.size());
    return summary;
}

TEST(PulseMeasure, PulseAtASample) {
    const std::vector<std::uint8_t> s = pwm();
    const SampleSummary summary = summaryOf(s);
    const std::optional<PulseAt> high = pulseAt(s, summary, 110, 2);
    ASSERT_TRUE(high);
    EXPECT_EQ(high->level, 1u);
    EXPECT_EQ(high->begin, 100u);
    EXPECT_EQ(high->width(), 25u);
    EXPECT_EQ(high->period, 100u);
    EXPECT_DOUBLE_EQ(static_cast<double>(*high->duty()), 25.0);
    // A low pulse makes its period with the high one after it.
    const std::optional<PulseAt> low = pulseAt(s, summary, 50, 2);
    EXPECT_EQ(low->width(), 75u);
    EXPECT_EQ(low->period, 100u);
    EXPECT_DOUBLE_EQ(static_cast<double>(*low->duty()), 25.0);
    // At the end no edge closes the next pulse; outside the samples there is no pulse.
    EXPECT_EQ(pulseAt(s, summary, 950, 2)->period, std::nullopt);
    EXPECT_EQ(pulseAt(s, summary, 1000, 2), std::nullopt);
    EXPECT_EQ(pulseAt(s, summary, 500, 0)->width(), 1000u); // held all along
}

// The pulse as a walk sample by sample finds it.
std::optional<PulseAt> walkedPulseAt(const std::vector<std::uint8_t>& s, std::uint64_t at,
                                     unsigned channel) {
    if (at >= s.size()) return std::nullopt;
    auto bit = [&](std::uint64_t i) { return (s[i] >> channel) & 1u; };
    auto runEnd = [&](std::uint64_t i, unsigned level) {
        while (i < s.size() && bit(i) == level) ++i;
        return i;
    };
    PulseAt p;
    p.level = bit(at);
    for (p.begin = at; p.begin > 0 && bit(p.begin - 1) == p.level;) --p.begin;
    p.end = runEnd(at, p.level);
    const std::uint64_t next = runEnd(p.end, p.level ^ 1u);
    if (p.end < s.size() && next < s.size()) {
        p.period = next - p.begin;
        p.highWidth = p.level ? p.width() : next - p.end;
    }
    return p;
}

// Long captures: a channel held for millions of samples, one that toggles at random, one-sample
// pulses on block edges of every level, and the summary shorter or longer than the samples.
TEST(PulseMeasure, PulseAtEqualsTheWalkOnLongCaptures) {
    std::mt19937 random(11);
    for (std::uint64_t n : {std::uint64_t{0x80001}, std::uint64_t{10'000'000}}) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> s(n, 0x01); // channel 1 high, channel 2 low throughout
        for (std::uint64_t i = 0; i < n; ++i)
            if (i >= n / 3 && i < n / 2) s[i] |= (random() & 1) << 2; // channel 3 at random
        for (std::uint64_t edge = 64; edge < n; edge *= 8)
            for (std::uint64_t at : {edge - 1, edge, edge + 1, n - edge}) s[at] ^= 0x08;
        s[n - 1] ^= 0x02;
        std::vector<std::uint64_t> probes = {0, n / 3, n / 2 - 1, n / 2, n - 2, n - 1};
        for (std::uint64_t edge = 64; edge < n; edge *= 8)
            probes.insert(probes.end(), {edge - 2, edge - 1, edge, edge + 1, n - edge - 1});
        for (int k = 0; k < 40; ++k) probes.push_back(random() % n);
        SampleSummary full = summaryOf(s), part;
        part.build(s.data(), n - 100);
        for (unsigned channel = 0; channel < 4; ++channel)
            for (std::uint64_t at : probes) {
                const std::optional<PulseAt> want = walkedPulseAt(s, at, channel);
                for (const SampleSummary* summary : {&full, &part}) {
                    SCOPED_TRACE(testing::Message() << "channel " << channel << " at " << at);
                    const std::optional<PulseAt> got = pulseAt(s, *summary, at, channel);
                    ASSERT_TRUE(got && want);
                    EXPECT_EQ(got->level, want->level);
                    EXPECT_EQ(got->begin, want->begin);
                    EXPECT_EQ(got->end, want->end);
                    EXPECT_EQ(got->period, want->period);
                    EXPECT_EQ(got->highWidth, want->highWidth);
                }
            }
    }
}

TEST(PulseMeasure, StatusTextOfThePulseUnderThePointer) {
    setDefaultSettings(theSettings);
    theSettings.clockHz = 1000000;
    theSampleBuffer.clear();
    const std::vector<std::uint8_t> s = pwm();
    std::copy(s.begin(), s.end(), theSampleBuffer.samples.get());
    theSampleBuffer.length = 1000;
    EXPECT_EQ(pulseText(2, 110), "C3 high 25.00 us, period 100.00 us, 10000.00 Hz, duty 25.0 %");
    EXPECT_EQ(pulseText(2, 950), "C3 low 75.00 us, period -");
    EXPECT_EQ(pulseText(2, 1000), "C3");
    EXPECT_EQ(durationText(364 / 3.0L), "121.33 us");
    EXPECT_EQ(periodFrequencyText(208), "4807.69 Hz");
}

} // namespace
