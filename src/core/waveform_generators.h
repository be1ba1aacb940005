// The Edit menu's fills: constant, sine, meander, ramp and noise test signals, written over
// positions 0 to theSettings.bufferSize - 1 of theSampleBuffer.
#pragma once

#include "redraw.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Signals chosen in the "Select Signal" dialog.
enum class SignalKind { Sinus, Meander, Triangle };

inline constexpr int kSignalModeNormal = 0;
inline constexpr int kSignalModeAdd = 1;

// What the "Select Signal" dialog collects. mode is the Mode list's selected index, -1 when
// the typed text selects no entry.
struct SignalParams {
    std::uint32_t frequency = 0; // Hz
    std::uint32_t amplitude = 0; // percent
    int mode = kSignalModeNormal;
};

inline constexpr const char* kPositiveIntegerPrompt = "Please enter a positive integer.";

// The dialog's presets for clockHz: clockHz / 2 (Sinus: clockHz / 10), amplitude 100, Normal.
SignalParams signalPreset(SignalKind kind, std::uint32_t clockHz);
// Highest frequency accepted: clockHz / 2 (Sinus: clockHz / 4).
std::uint32_t signalFrequencyLimit(SignalKind kind, std::uint32_t clockHz);
// A number box of the dialog: blanks and tabs around decimal digits, no sign, fitting 32 bits.
// Empty when the text is anything else (the dialog then shows kPositiveIntegerPrompt).
std::optional<std::uint32_t> parseSignalNumber(std::string_view text);

// Number of positions the fills and filters work on: bufferSize (0 read as kBaseCapacity),
// never past the capacity; in a store grown past kBaseCapacity at least the capture's length.
std::uint32_t editSpan();

// The sine step per sample, frequency x 6.2832 / clockHz rounded to single precision.
float sineStep(std::uint32_t frequency, std::uint32_t clockHz);
// sin(i x w) x amplitude% of 127 around 127, truncated toward zero and clamped to 0..255: the
// synthesiser's sample. Computed in double precision, it gives the bytes of Fill Sinus's
// extended precision wherever i is below 2^29 and the amplitude at most 100 percent.
unsigned sineSample(std::uint32_t i, float w, std::uint32_t amplitudePercent);
// The 1:1 average of an old and a new sample, from their integer halves.
inline unsigned blendSamples(unsigned oldValue, unsigned newValue) {
    return oldValue / 2 + newValue / 2;
}

// The program's pseudo-random generator: a 32-bit linear congruential state, 15-bit values.
class ProgramRandom {
public:
    unsigned next() {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & 0x7FFF;
    }
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = 1;
};

// Seeded once at program start and never again, so the noise after start-up repeats per run.
extern ProgramRandom theProgramRandom;

// Each returns Redraw::Nothing when it refused ("Freq too high!") and changed nothing. They fill
// a chunk at a time; a stopped fill returns RefreshAll and its undo step puts the capture back.
Redraw fillZero();
Redraw fillSinus(const SignalParams& params);
Redraw fillMeander(const SignalParams& params);
Redraw fillTriangle(const SignalParams& params);
Redraw fillNoise();
