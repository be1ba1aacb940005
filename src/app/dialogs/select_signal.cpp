/*
 * Matches the Mode text against the list's names and carries the edited signal values back to the
 * caller's SignalParams through a kept reference.
 */
#include "select_signal.h"

#include "path_text.h"

int signalModeIndex(std::string_view text) {
    for (std::size_t i = 0; i < kSignalModeNames.size(); ++i)
        if (equalsIgnoreCase(text, kSignalModeNames[i])) return static_cast<int>(i);
    return -1;
}

SelectSignal::SelectSignal(SignalParams& params)
    : frequency(params.frequency), amplitude(params.amplitude), target_(params) {}

void SelectSignal::store(int mode) const {
    target_.frequency = frequency;
    target_.amplitude = amplitude;
    target_.mode = mode;
}
