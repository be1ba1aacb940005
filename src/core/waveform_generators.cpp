#include "waveform_generators.h"

#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <cmath>

ProgramRandom theProgramRandom;

namespace {

// The generators' constant for 2 pi (not the exact value): captures depend on these bytes.
constexpr double kTwoPi = 6.2832;

unsigned clampByte(std::int64_t v) {
    return static_cast<unsigned>(std::clamp<std::int64_t>(v, 0, 255));
}

// "Freq too high!" when the frequency is above the kind's limit.
bool frequencyAccepted(SignalKind kind, const SignalParams& params) {
    if (params.frequency <= signalFrequencyLimit(kind, theSettings.clockHz)) return true;
    ReportBox(box::Ok, "Freq too high!");
    return false;
}

// Fill Sinus's sample: extended precision in exactly this order, as the captures it made
// hold it.
unsigned extendedSineSample(std::uint32_t i, float w, std::uint32_t amplitudePercent) {
    long double v = std::sin(static_cast<long double>(i) * w) * amplitudePercent * 127 * 0.01 + 127;
    if (!(v > 0)) return 0; // also a NaN from a zero clock
    if (v >= 255) return 255;
    return static_cast<unsigned>(v);
}

} // namespace

SignalParams signalPreset(SignalKind kind, std::uint32_t clockHz) {
    return {kind == SignalKind::Sinus ? clockHz / 10 : clockHz / 2, 100, kSignalModeNormal};
}

std::uint32_t signalFrequencyLimit(SignalKind kind, std::uint32_t clockHz) {
    return kind == SignalKind::Sinus ? clockHz / 4 : clockHz / 2;
}

std::optional<std::uint32_t> parseSignalNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t editSpan() {
    const std::uint32_t size = theSettings.bufferSize;
    if (size == 0) return kBaseCapacity;
    return std::min(size, theSampleBuffer.capacity);
}

float sineStep(std::uint32_t frequency, std::uint32_t clockHz) {
    return static_cast<float>(static_cast<long double>(frequency) * kTwoPi / clockHz);
}

unsigned sineSample(std::uint32_t i, float w, std::uint32_t amplitudePercent) {
    // i x w is exact in a double, and the double result lies within 1e-12 of the extended
    // one, so only a value that close to a whole number (or to the clamps) can truncate
    // differently: those few, sin(0) among them, take the extended path.
    constexpr double kMargin = 1e-9;
    const double v = std::sin(static_cast<double>(i) * w) * amplitudePercent * 127 * 0.01 + 127;
    if (v > kMargin && v < 255 - kMargin && std::floor(v - kMargin) == std::floor(v + kMargin))
        return static_cast<unsigned>(v);
    return extendedSineSample(i, w, amplitudePercent);
}

Redraw fillZero() {
    const std::uint32_t span = editSpan();
    std::fill_n(theSampleBuffer.samples.get(), span, kEmptySample);
    theSampleBuffer.length = span;
    return Redraw::RefreshAll;
}

Redraw fillSinus(const SignalParams& params) {
    if (!frequencyAccepted(SignalKind::Sinus, params)) return Redraw::Nothing;
    const std::uint32_t span = editSpan();
    const float w = sineStep(params.frequency, theSettings.clockHz);
    for (std::uint32_t i = 0; i < span; ++i) {
        unsigned v = extendedSineSample(i, w, params.amplitude);
        if (params.mode == kSignalModeAdd) v = blendSamples(theSampleBuffer.sample(i), v);
        theSampleBuffer.setSample(i, v);
    }
    theSampleBuffer.length = span;
    theSampleBuffer.fillTail(span);
    return Redraw::RefreshAll;
}

Redraw fillMeander(const SignalParams& params) {
    if (!frequencyAccepted(SignalKind::Meander, params)) return Redraw::Nothing;
    // The meander alternates every sample; frequency and mode do not shape it.
    const std::uint32_t h = params.amplitude * 127u / 100u;
    const unsigned high = clampByte(127 + std::int64_t{h});
    const unsigned low = clampByte(127 - std::int64_t{h});
    const std::uint32_t span = editSpan();
    for (std::uint32_t i = 0; i < span; ++i) theSampleBuffer.setSample(i, i % 2 ? low : high);
    theSampleBuffer.length = theSampleBuffer.usedLength();
    return Redraw::RefreshAll;
}

Redraw fillTriangle(const SignalParams& params) {
    if (!frequencyAccepted(SignalKind::Triangle, params)) return Redraw::Nothing;
    // A rising ramp restarting every 256 samples, whatever the dialog asked for.
    const std::uint32_t span = editSpan();
    for (std::uint32_t i = 0; i < span; ++i) theSampleBuffer.setSample(i, i & 0xFF);
    theSampleBuffer.length = span;
    theSampleBuffer.fillTail(span);
    return Redraw::RefreshAll;
}

Redraw fillNoise() {
    const std::uint32_t span = editSpan();
    for (std::uint32_t i = 0; i < span; ++i) theSampleBuffer.setSample(i, theProgramRandom.next());
    theSampleBuffer.length = span;
    theSampleBuffer.fillTail(span);
    return Redraw::RefreshAll;
}
