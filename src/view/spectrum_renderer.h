// The spectrum bar's picture: the power spectrum of the start of the capture as one vertical
// bar per value over an L-shaped pair of axes, black on white.
#pragma once

#include "canvas.h"

#include <array>
#include <cstdint>

class SampleBuffer;

inline constexpr std::int32_t kSpectrumBars = 512;
inline constexpr Rgb kSpectrumBackground = 0xFFFFFF;
inline constexpr Rgb kSpectrumForeground = 0x000000;

// What the plot draws; it keeps the last spectrum until the next computeSpectrum.
struct SpectrumValues {
    std::array<float, 2048> values{}; // entry i is drawn as bar i
    std::int32_t count = 0;           // number of bars drawn
    float maxValue = 1.0f;            // the value that maps to the full height
};

// The 512-point spectrum of the first 512 samples, each minus 127, into values 0..255; bars
// 256..511 keep their (zero) values. maxValue becomes the largest of the 512, at least 0.
void computeSpectrum(SpectrumValues& spectrum, const SampleBuffer& buffer);

// Paints the whole canvas. A maxValue below 0.01 is raised to 0.01 and kept, so an all-zero
// spectrum draws no bars instead of dividing by zero.
void drawSpectrum(Canvas& canvas, SpectrumValues& spectrum);
