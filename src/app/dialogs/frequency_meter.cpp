/*
 * Formats a reading as grouped digits, and advances the meter by one reading per tick.
 */
#include "frequency_meter.h"

#include <cstdio>

std::string frequencyReadingText(std::uint32_t reading) {
    const unsigned mega = reading / 1000000;
    // 1234567 splits into 1, 234 and 567.
    const unsigned kilo = reading / 1000 % 1000;
    const unsigned units = reading % 1000;
    char text[32];
    if (mega != 0)
        std::snprintf(text, sizeof text, "%4u.%03u.%03u", mega, kilo, units);
    else if (kilo != 0)
        std::snprintf(text, sizeof text, "     %3u.%03u", kilo, units);
    else
        std::snprintf(text, sizeof text, "         %3u", units);
    return text;
}

std::string FrequencyMeter::tick() {
    blink_ = !blink_;
    if (integrate) {
        // The ring starts as zeros, so the first means come out low: a first reading of 100 gives
        // (0 + 50) / 2 = 25.
        history_[static_cast<std::size_t>(historyIndex_)] = reading_;
        historyIndex_ = (historyIndex_ + 1) % 4;
        // Each pair is halved before the sum, all in 32-bit unsigned arithmetic.
        reading_ = ((history_[3] + history_[2]) / 2 + (history_[1] + history_[0]) / 2) / 2;
    }
    std::string text = frequencyReadingText(reading_);
    // Grows after the text is made, so reading() is one ahead of what is shown.
    ++reading_;
    return text;
}
