#include "measure_text.h"

#include "sample_buffer.h"
#include "settings_record.h"

#include <cstdio>
#include <cstdlib>

namespace {
// An axis's step is at least one sample, at least 2^-32 of a label's value, which is at least 1
// in the unit it is written in: ten places always tell neighbours apart.
constexpr unsigned kMaxAxisPlaces = 10;

std::string printed(const char* format, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A duration of n samples as a value in the unit it is written in, an index of kUnits.
struct ScaledTime {
    long double value;
    unsigned unit;
};
constexpr const char* kUnits[] = {"ps", "ns", "us", "ms", "s", "ks"};

ScaledTime scaledTime(long double n) {
    long double f = theSettings.clockHz ? theSettings.clockHz : 1;
    long double d = n * (1000000000.0L / f);
    // A sample is at least 1 / 4294967295 s, so one step down to ps is always enough.
    unsigned u = 1;
    if (d < 1) {
        d *= 1000;
        u = 0;
    }
    while (u <= 4 && d >= 1000) {
        d *= 0.001; // the double constant lies just above 1/1000: 1000 us shows as 1.00 ms
        ++u;
    }
    return {d, u};
}

std::string scaledText(long double n, unsigned places) {
    if (n == 0) return "0";
    const ScaledTime t = scaledTime(n);
    return printed("%.*Lf %s", static_cast<int>(places), t.value, kUnits[t.unit]);
}
} // namespace

std::string timeText(std::uint64_t n) {
    return timeText(n, kTimeTextPlaces);
}

std::string timeText(std::uint64_t n, unsigned places) {
    return scaledText(static_cast<long double>(n), places);
}

unsigned axisDecimals(std::uint64_t n, std::uint64_t step) {
    if (theSampleBuffer.length <= kBaseCapacity || n == 0) return kTimeTextPlaces;
    const long double stepInUnit = scaledTime(static_cast<long double>(n)).value *
                                   static_cast<long double>(step) / static_cast<long double>(n);
    // A step of one unit of the last place keeps neighbours apart; the margin keeps a step of
    // exactly 0.01 at two places despite the rounding of the scale.
    unsigned places = kTimeTextPlaces;
    for (long double last = 0.01L; places < kMaxAxisPlaces && stepInUnit * 1.000001L < last;
         last /= 10)
        ++places;
    return places;
}

std::string axisTimeText(std::uint64_t n, std::uint64_t step) {
    return timeText(n, axisDecimals(n, step));
}

std::string durationText(long double n) {
    return scaledText(n, kTimeTextPlaces);
}

std::string frequencyText(std::uint64_t n) {
    return periodFrequencyText(static_cast<long double>(n));
}

std::string periodFrequencyText(long double n) {
    return printed("%.2f Hz", static_cast<double>(theSettings.clockHz) / static_cast<double>(n));
}

std::string clockText(std::uint32_t hz) {
    if (hz >= 1000000) return printed("%u MHz", hz / 1000000);
    if (hz < 1000) return printed("%u Hz", hz);
    return printed("%u kHz", hz / 1000);
}

std::string rateText(std::uint64_t hz) {
    if (hz >= 1000000 && hz % 1000000 == 0) return std::to_string(hz / 1000000) + " MHz";
    if (hz >= 1000 && hz % 1000 == 0) return std::to_string(hz / 1000) + " kHz";
    return std::to_string(hz) + " Hz";
}

unsigned nearestClockIndex(std::span<const std::uint32_t> entries, std::uint32_t hz) {
    unsigned best = 0;
    std::int64_t bestDistance = -1;
    for (unsigned i = 0; i < entries.size(); ++i) {
        std::int64_t distance = std::llabs(static_cast<std::int64_t>(entries[i]) - hz);
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
