#include "measure_text.h"

#include "settings_record.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::string printed(const char* format, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}
} // namespace

std::string timeText(std::uint64_t n) {
    return durationText(static_cast<long double>(n));
}

std::string durationText(long double n) {
    if (n == 0) return "0";
    static constexpr const char* units[] = {"ps", "ns", "us", "ms", "s", "ks"};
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
    return printed("%.2Lf %s", d, units[u]);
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
