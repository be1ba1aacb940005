/*
 * Measures edges, pulse lengths, period, frequency and duty cycle of chosen channels over a range
 * of samples. After the capture is read, the lanes and the range are settled against it, and each
 * lane's figures are computed over the same span of bytes and printed. Figures stay in samples
 * until they are printed; one text helper then turns them into units or bare numbers with the
 * clock in the shared settings. That clock must therefore be final, with the options applied,
 * before printing starts.
 */
#include "measure_command.h"

#include "cli_session.h"
#include "measure_text.h"
#include "pulse_measure.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

// The lanes asked for, each once in the order given; without any, every enabled channel.
std::vector<unsigned> lanesToMeasure(const CliArgs& args) {
    std::vector<unsigned> lanes;
    for (const std::string& text : args.values("--lane")) {
        const std::uint32_t lane = parseUnsigned(text, "--lane");
        if (lane < 1 || lane > kChannelCount)
            throw UsageError("--lane is a channel from 1 to 8, not '" + text + "'");
        // Lanes are given from 1 but kept from 0, and a repeat is dropped: 3, 1, 3 becomes 2, 0. A
        // lane named this way is measured even when its channel is disabled.
        if (std::find(lanes.begin(), lanes.end(), lane - 1) == lanes.end())
            lanes.push_back(lane - 1);
    }
    if (!lanes.empty()) return lanes;
    // The capture's channel count is held to the size of theChannelSettings before it is used as
    // an index bound.
    const std::uint32_t count =
        std::min(std::uint32_t{theSettings.channelCount}, std::uint32_t{kChannelCount});
    for (unsigned c = 0; c < count; ++c)
        if (theChannelSettings[c].enabled) lanes.push_back(c);
    return lanes;
}

// Texts as the mode bar writes them, or bare numbers in seconds, hertz and percent.
class ValueText {
public:
    explicit ValueText(bool raw) : raw_(raw) {}

    std::string time(long double samples) const {
        if (!raw_) return durationText(samples);
        // The argument is a number of samples: 50 at a clock of 1000000 gives 5e-05 seconds.
        return number(samples / static_cast<long double>(clock()));
    }
    std::string frequency(long double period) const {
        if (!raw_) return periodFrequencyText(period);
        // The period is in samples too, so 50 at a clock of 1000000 gives 20000 hertz. It must not
        // be zero.
        return number(static_cast<long double>(clock()) / period);
    }
    std::string percent(long double value) const {
        char text[32];
        std::snprintf(text, sizeof text, raw_ ? "%.4Lf" : "%.2Lf %%", value);
        return text;
    }

private:
    // A clock of zero counts as 1 Hz, which keeps the division in time() defined.
    static std::uint32_t clock() { return theSettings.clockHz ? theSettings.clockHz : 1; }
    static std::string number(long double value) {
        char text[40];
        std::snprintf(text, sizeof text, "%.9Lg", value);
        return text;
    }
    bool raw_;
};

void printLane(unsigned channel, std::span<const std::uint8_t> samples, const ValueText& text) {
    std::printf("lane %u:\n", channel + 1);
    const ChannelMeasurement m = measureChannel(samples, channel);
    // A lane that never changes has no pulse with an edge and no period, so one line stands in for
    // the whole list.
    if (m.edges == 0) {
        std::printf("  no edges\n");
        return;
    }
    auto line = [](const char* key, const std::string& value) {
        std::printf("  %s: %s\n", key, value.c_str());
    };
    // With no pulse counted, the minimum, maximum and mean carry no value, so each prints as "-"
    // instead of a misleading zero.
    auto stats = [&](const char* level, const PulseStats& s) {
        const std::string prefix = level;
        line((prefix + " min").c_str(), s.count ? text.time(s.min) : "-");
        line((prefix + " max").c_str(), s.count ? text.time(s.max) : "-");
        line((prefix + " mean").c_str(), s.count ? text.time(s.mean) : "-");
    };
    line("edges", std::to_string(m.edges));
    line("rising", std::to_string(m.rising));
    line("falling", std::to_string(m.falling));
    stats("high", m.high);
    stats("low", m.low);
    line("period", m.period ? text.time(*m.period) : "-");
    line("frequency", m.period ? text.frequency(*m.period) : "-");
    line("duty", m.duty() ? text.percent(*m.duty()) : "-");
}

int runMeasure(const CliArgs& args) {
    expectPositional(args, 1);
    startSession(args);
    const std::optional<std::uint32_t> from = args.number("--from");
    const std::optional<std::uint32_t> to = args.number("--to");
    if (int status = openInput(args.positional()[0], args)) return status;
    // This has to follow openInput: without --lane, the choice depends on the channel count and
    // enabled flags as they stand after the read.
    const std::vector<unsigned> lanes = lanesToMeasure(args);
    const SampleBuffer& buffer = theSampleBuffer;
    const std::size_t length = std::min<std::size_t>(buffer.length, buffer.capacity);
    // The end is clamped first and the start is then clamped to it, so begin <= end <= length
    // holds and the subtraction below cannot wrap. With 1000 samples, --from 900 and --to 500 give
    // 500 for both and an empty span.
    const std::size_t end = std::min<std::size_t>(to.value_or(length), length);
    const std::size_t begin = std::min<std::size_t>(from.value_or(0), end);
    const std::span<const std::uint8_t> samples(buffer.samples.get() + begin, end - begin);
    const ValueText text(args.flag("--raw"));
    for (const unsigned channel : lanes) printLane(channel, samples, text);
    return kExitOk;
}

} // namespace

const CliCommand measureCommand{
    "measure",
    "measure FILE [--lane N]... [--from S] [--to S] [--raw] [convert's options]",
    "measure edges, pulses, period, frequency and duty cycle of channels",
    "Reads FILE as Open does and measures each lane N (a channel from 1 to 8; every enabled\n"
    "channel when none is given) from sample S up to, not including, sample S' (the whole\n"
    "capture by default). Under a `lane N:` line it prints `key: value` lines: edges, rising,\n"
    "falling, high min, high max, high mean, low min, low max, low mean (of the pulses with an\n"
    "edge at either end), period (the mean distance of the rising edges, else of the falling\n"
    "ones), frequency and duty (the mean high pulse over the mean high and low pulses); `-`\n"
    "where a value is not known. A lane without edges prints `no edges`.\n"
    "Times and frequencies are written as the Mode Bar writes them; with --raw times are\n"
    "in seconds, frequencies in hertz and duty in percent, without units.\n"
    "  --lane N   a lane to measure; may be repeated\n"
    "  --from S   first sample measured (default 0)\n"
    "  --to S     the sample after the last one measured (default the capture's length)\n"
    "  --raw      bare numbers\n"
    "  --channels N, --clock HZ, --description TEXT, --remarks, --yes  as for convert",
    captureOptions({"--lane", "--from", "--to"}, {"--raw"}),
    runMeasure,
};
