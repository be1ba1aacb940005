/*
 * Finds the edges and pulses of one channel, where each sample byte holds one bit per channel and
 * an edge is placed at the first sample of the new level. measureChannel walks the whole stretch
 * and gathers totals, while pulseAt asks the summary for the runs around one position. pulseText
 * applies pulseAt to the shared buffer and words the result.
 */
#include "pulse_measure.h"

#include "measure_text.h"
#include "sample_buffer.h"

#include <algorithm>
#include <cstdio>

namespace {
unsigned bitOf(std::uint8_t sample, unsigned channel) {
    return (sample >> channel) & 1u;
}

void addPulse(PulseStats& stats, std::uint64_t length) {
    stats.min = stats.count == 0 ? length : std::min(stats.min, length);
    stats.max = std::max(stats.max, length);
    // The running mean needs count as it was before this pulse, so count rises last: lengths 4 and
    // 8 give 4, then 4 + (8 - 4) / 2 = 6.
    stats.mean += (static_cast<long double>(length) - stats.mean) / (stats.count + 1);
    ++stats.count;
}

std::optional<long double> edgeSpacing(std::uint64_t count, std::uint64_t first,
                                       std::uint64_t last) {
    if (count < 2) return std::nullopt;
    // Edges enclose one period fewer than their number: edges at 10, 20 and 40 give 30 / 2 = 15.
    return static_cast<long double>(last - first) / static_cast<long double>(count - 1);
}
} // namespace

std::optional<long double> ChannelMeasurement::duty() const {
    if (high.count == 0 || low.count == 0) return std::nullopt;
    return 100 * high.mean / (high.mean + low.mean);
}

ChannelMeasurement measureChannel(std::span<const std::uint8_t> samples, unsigned channel) {
    ChannelMeasurement m;
    if (samples.empty()) return m;
    std::uint64_t firstRise = 0, lastRise = 0, firstFall = 0, lastFall = 0;
    // Empty until the first edge, so the run cut off by the start of the stretch is not counted as
    // a pulse; the run still open at the end is never added either.
    std::optional<std::uint64_t> lastEdge;
    unsigned level = bitOf(samples[0], channel);
    for (std::uint64_t i = 1; i < samples.size(); ++i) {
        const unsigned next = bitOf(samples[i], channel);
        if (next == level) continue;
        // A pulse that began at an edge ends here.
        if (lastEdge) addPulse(level ? m.high : m.low, i - *lastEdge);
        if (next) {
            if (m.rising++ == 0) firstRise = i;
            lastRise = i;
        } else {
            if (m.falling++ == 0) firstFall = i;
            lastFall = i;
        }
        ++m.edges;
        lastEdge = i;
        level = next;
    }
    m.period = edgeSpacing(m.rising, firstRise, lastRise);
    if (!m.period) m.period = edgeSpacing(m.falling, firstFall, lastFall);
    return m;
}

std::optional<long double> PulseAt::duty() const {
    if (!period) return std::nullopt;
    return 100.0L * static_cast<long double>(highWidth) / static_cast<long double>(*period);
}

std::optional<PulseAt> pulseAt(std::span<const std::uint8_t> samples, const SampleSummary& summary,
                               std::uint64_t at, unsigned channel) {
    if (at >= samples.size()) return std::nullopt;
    const auto mask = static_cast<std::uint8_t>(1u << channel);
    PulseAt p;
    p.level = bitOf(samples[at], channel);
    const auto level = static_cast<std::uint8_t>(p.level ? mask : 0);
    const std::uint8_t* s = samples.data();
    p.begin = summary.runStart(s, 0, at, mask, level);
    p.end = summary.runEnd(s, at, samples.size(), mask, level);
    // A period needs the run after this one to end at an edge too.
    const std::uint64_t next = summary.runEnd(s, p.end, samples.size(), mask, level ^ mask);
    if (p.end < samples.size() && next < samples.size()) {
        p.period = next - p.begin;
        // The high part is this run or the one after it: a low run from 10 to 40 with a high run
        // up to 50 gives period 40, highWidth 10 and a duty of 25.
        p.highWidth = p.level ? p.width() : next - p.end;
    }
    return p;
}

std::string pulseText(unsigned channel, std::uint64_t at) {
    const SampleBuffer& buffer = theSampleBuffer;
    // The length is capped at the capacity; a buffer without samples becomes an empty span, for
    // which only the channel's name is returned.
    const std::size_t length = std::min<std::size_t>(buffer.length, buffer.capacity);
    const std::optional<PulseAt> p = pulseAt(
        std::span(buffer.samples.get(), buffer.samples ? length : 0), storeSummary(), at, channel);
    std::string text = "C" + std::to_string(channel + 1);
    if (!p) return text;
    text += (p->level ? " high " : " low ") + timeText(p->width());
    if (!p->period) return text + ", period -";
    char duty[32];
    // duty() has a value here because the return above has dealt with a missing period.
    std::snprintf(duty, sizeof duty, ", duty %.1Lf %%", *p->duty());
    return text + ", period " + timeText(*p->period) + ", " + frequencyText(*p->period) + duty;
}
