// What the "Frequency" dialog shows: a reading in hertz that the dialog's timer refreshes, the
// optional mean over the last four readings, and a blink flag that shows the meter is alive.
// Nothing feeds the reading but the tick itself, which adds 1 each time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Twelve characters, right-aligned, digit groups after the millions and thousands separated by
// points: "   1.234.567", "       1.000", "         999".
std::string frequencyReadingText(std::uint32_t reading);

class FrequencyMeter {
public:
    static constexpr int kTickMs = 30;
    // Shown until the first tick.
    static constexpr const char* kStartText = " 123456789 ";

    // One refresh: toggles the blink flag, folds the reading into the history when integrating,
    // and returns the reading's text; afterwards the reading grows by 1.
    std::string tick();

    bool blink() const { return blink_; }
    std::uint32_t reading() const { return reading_; }

    bool integrate = false;

private:
    std::uint32_t reading_ = 0;
    std::array<std::uint32_t, 4> history_{};
    bool blink_ = false;
    int historyIndex_ = 0;
};
