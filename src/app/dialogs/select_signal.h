// What the "Select Signal" dialog edits for the Sinus, Meander and Triangle fills: the
// frequency and amplitude copied from the command's values when the dialog is made, the mode
// shown as the command had it, all written back only on OK.
#pragma once

#include "waveform_generators.h"

#include <array>
#include <string_view>

// The Mode list's entries, at the indexes kSignalModeNormal and kSignalModeAdd.
inline constexpr std::array<const char*, 2> kSignalModeNames{"Normal", "Add"};

// The Mode list's selected index for the text in its edit field: the entry that text names,
// letter case aside; -1 when the user typed text that names none.
int signalModeIndex(std::string_view text);

class SelectSignal {
public:
    // params must outlive the model; only store() writes it.
    explicit SelectSignal(SignalParams& params);

    // The entry selected at initialisation (-1 or out of range: none).
    int initialMode() const { return target_.mode; }

    // OK, once both numbers have been read: frequency, amplitude and mode go to the command.
    void store(int mode) const;

    std::uint32_t frequency;
    std::uint32_t amplitude;

private:
    SignalParams& target_;
};
