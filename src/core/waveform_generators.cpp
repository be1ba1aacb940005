#include "waveform_generators.h"

#include "edit_history.h"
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

// Writes value(i) at every position of the edit span, a chunk at a time; false when stopped.
template <typename Value> bool fillSpan(std::uint32_t span, Value value) {
    return inChunks(span, ChunkOrder::Upward, atEachPosition([&value](std::uint32_t i) {
                        theSampleBuffer.setSample(i, value(i));
                    }));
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
    const SampleBuffer& buffer = theSampleBuffer;
    if (size == 0) return kBaseCapacity;
    // A store grown past the base holds a long capture: its edits reach the capture's end,
    // also where the buffer size is shorter (a file was opened).
    if (buffer.capacity > kBaseCapacity)
        return std::min(std::max(size, buffer.length), buffer.capacity);
    return std::min(size, buffer.capacity);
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
    if (!inChunks(span, ChunkOrder::Upward, [](std::uint64_t from, std::uint64_t to) {
            std::fill(theSampleBuffer.samples.get() + from, theSampleBuffer.samples.get() + to,
                      kEmptySample);
        }))
        return Redraw::RefreshAll;
    theEditHistory.filled({0, span}, kEmptySample);
    theSampleBuffer.length = span;
    return Redraw::RefreshAll;
}

Redraw fillSinus(const SignalParams& params) {
    if (!frequencyAccepted(SignalKind::Sinus, params)) return Redraw::Nothing;
    const std::uint32_t span = editSpan();
    const float w = sineStep(params.frequency, theSettings.clockHz);
    if (!fillSpan(span, [&params, w](std::uint32_t i) {
            const unsigned v = extendedSineSample(i, w, params.amplitude);
            return params.mode == kSignalModeAdd ? blendSamples(theSampleBuffer.sample(i), v) : v;
        }))
        return Redraw::RefreshAll;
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
    if (!fillSpan(span, [high, low](std::uint32_t i) { return i % 2 ? low : high; }))
        return Redraw::RefreshAll;
    theSampleBuffer.length = theSampleBuffer.usedLength();
    return Redraw::RefreshAll;
}

Redraw fillTriangle(const SignalParams& params) {
    if (!frequencyAccepted(SignalKind::Triangle, params)) return Redraw::Nothing;
    // A rising ramp restarting every 256 samples, whatever the dialog asked for.
    const std::uint32_t span = editSpan();
    if (!fillSpan(span, [](std::uint32_t i) { return i & 0xFF; })) return Redraw::RefreshAll;
    theSampleBuffer.length = span;
    theSampleBuffer.fillTail(span);
    return Redraw::RefreshAll;
}

Redraw fillNoise() {
    const std::uint32_t span = editSpan();
    // A stopped fill leaves the generator where it was, so the noise to come stays the same.
    const ProgramRandom before = theProgramRandom;
    if (!fillSpan(span, [](std::uint32_t) { return theProgramRandom.next(); })) {
        theProgramRandom = before;
        return Redraw::RefreshAll;
    }
    theSampleBuffer.length = span;
    theSampleBuffer.fillTail(span);
    return Redraw::RefreshAll;
}
