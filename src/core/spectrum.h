// Power spectrum of real samples on a radix-2 complex FFT.
#pragma once

#include <array>
#include <cstdint>

class SampleBuffer;

// True when v is above 1 and has exactly one bit set.
bool isPowerOfTwo(std::uint32_t v);
// The number of the lowest set bit of n (log2 of a power of two). Ends the process with
// status 1 when n is below 2.
unsigned bitsNeeded(std::uint32_t n);
// i with its low b bits in reverse order.
std::uint32_t reverseBits(std::uint32_t i, unsigned b);

// Unscaled transform out[k] = sum z[m] e^(+2 pi i k m / n) of n complex values; a missing im
// reads as zeros. Ends the process with status 1 when n is not a power of two of at least 2:
// only a wrong caller gets there.
void complexFft(std::uint32_t n, const float* re, const float* im, float* outRe, float* outIm);

// p[k] = |X[k]|^2 for k = 1 .. N/2 - 1 of the N real inputs x, and p[0] = X[0]^2 + X[N/2]^2
// (the Nyquist power goes into entry 0). N is a power of two of at least 4; p receives N/2
// values and nothing beyond them is written.
void powerSpectrum(std::uint32_t N, const float* x, float* p);

inline constexpr std::uint32_t kSpectrumInputs = 512;
inline constexpr std::uint32_t kSpectrumBins = kSpectrumInputs / 2;

// The spectrum bar's values: the power spectrum of the first 512 samples, each minus 127.
std::array<float, kSpectrumBins> captureSpectrum(const SampleBuffer& buffer);
