/*
 * Turns the first samples of a capture into a power spectrum. captureSpectrum shifts the samples
 * and hands them to powerSpectrum, which packs N reals into N/2 complex values, runs a single
 * complexFft of that size and separates the result. complexFft copies its input into bit-reversed
 * order and then works within the output arrays. A wrong transform size ends the process instead
 * of being reported to the caller.
 */
#include "spectrum.h"

#include "sample_buffer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr unsigned kTableBits = 16;

// Bit-reversal tables for 1 to 16 bits, built together on the first transform and kept for
// the run, so every transform up to 65536 points reorders by lookup.
const std::vector<std::uint32_t>& reversalTable(unsigned bits) {
    // Entry 0 stays empty: complexFft accepts no size below 2, so bits is at least 1 here.
    static const auto tables = [] {
        std::vector<std::vector<std::uint32_t>> all(kTableBits + 1);
        for (unsigned b = 1; b <= kTableBits; ++b) {
            all[b].resize(std::size_t{1} << b);
            for (std::uint32_t i = 0; i < all[b].size(); ++i) all[b][i] = reverseBits(i, b);
        }
        return all;
    }();
    return tables[bits];
}

} // namespace

bool isPowerOfTwo(std::uint32_t v) {
    // Subtracting 1 flips the lowest set bit and those below it: 8 & 7 is 0, while 12 & 11 leaves
    // 8.
    return v > 1 && (v & (v - 1)) == 0;
}

unsigned bitsNeeded(std::uint32_t n) {
    if (n < 2) {
        std::fprintf(stderr, "Error: FFT called with size %u\n", n);
        std::exit(1);
    }
    // The check above guarantees a set bit, without which this search would not end.
    unsigned bits = 0;
    while (!(n & (1u << bits))) ++bits;
    return bits;
}

std::uint32_t reverseBits(std::uint32_t i, unsigned b) {
    std::uint32_t r = 0;
    // Bits leave i at the low end and enter r there, so the first one out ends highest: i = 6
    // (110) with b = 3 gives 3 (011).
    for (unsigned k = 0; k < b; ++k, i >>= 1) r = (r << 1) | (i & 1);
    return r;
}

void complexFft(std::uint32_t n, const float* re, const float* im, float* outRe, float* outIm) {
    if (!isPowerOfTwo(n)) {
        std::fprintf(stderr, "%u is not a power of two\n", n);
        std::exit(1);
    }
    const unsigned bits = bitsNeeded(n);
    const std::vector<std::uint32_t>* table = bits <= kTableBits ? &reversalTable(bits) : nullptr;
    // The outputs must not overlap the inputs, since a scattered write could destroy a value not
    // read yet.
    for (std::uint32_t m = 0; m < n; ++m) {
        const std::uint32_t to = table ? (*table)[m] : reverseBits(m, bits);
        outRe[to] = re[m];
        outIm[to] = im ? im[m] : 0.0f;
    }
    for (std::uint32_t size = 2; size <= n; size *= 2) {
        const double delta = 2 * std::numbers::pi / size;
        const double cm1 = std::cos(delta), cm2 = std::cos(2 * delta);
        // The recurrence starts from the angles -delta and -2 delta, so its first step yields
        // exactly the pair for j = 0, (1, 0) up to rounding. Each block starts afresh, which keeps
        // rounding errors from running on into the next.
        const double sm1 = -std::sin(delta), sm2 = -std::sin(2 * delta);
        const double twoCos = 2 * cm1;
        const std::uint32_t half = size / 2;
        for (std::uint32_t i = 0; i < n; i += size) {
            // (c, s) = (cos j delta, sin j delta) by the three-term recurrence.
            double c1 = cm1, c2 = cm2, s1 = sm1, s2 = sm2;
            for (std::uint32_t j = 0; j < half; ++j) {
                const double c = twoCos * c1 - c2;
                const double s = twoCos * s1 - s2;
                c2 = c1;
                c1 = c;
                s2 = s1;
                s1 = s;
                const std::uint32_t a = i + j, k = a + half;
                const double tr = c * outRe[k] - s * outIm[k];
                const double ti = c * outIm[k] + s * outRe[k];
                // Entry k is written first because both results need the old value of entry a.
                outRe[k] = static_cast<float>(outRe[a] - tr);
                outIm[k] = static_cast<float>(outIm[a] - ti);
                outRe[a] = static_cast<float>(outRe[a] + tr);
                outIm[a] = static_cast<float>(outIm[a] + ti);
            }
        }
    }
}

void powerSpectrum(std::uint32_t N, const float* x, float* p) {
    const std::uint32_t n = N / 2;
    std::vector<float> zr(n), zi(n), R(n), I(n);
    for (std::uint32_t m = 0; m < n; ++m) {
        zr[m] = x[2 * m];
        zi[m] = x[2 * m + 1];
    }
    complexFft(n, zr.data(), zi.data(), R.data(), I.data());

    // Split the half-size transform of the interleaved data into the spectrum of the reals;
    // (wr, wi) follows (cos k theta, sin k theta).
    const float theta = static_cast<float>(std::numbers::pi / n);
    const float alpha = static_cast<float>(std::sin(double{theta}));
    const float halfSin = static_cast<float>(std::sin(0.5 * theta));
    // This is cos(theta) - 1, written so that a small theta does not lose its digits in a
    // subtraction from 1.
    const float beta = static_cast<float>(-2.0 * halfSin * halfSin);
    double wr = 1.0 + beta, wi = alpha;
    auto power = [](double a, double b) { return static_cast<float>(a * a + b * b); };
    for (std::uint32_t k = 1; k < n / 2; ++k) {
        const double r1 = R[k], i1 = I[k], r2 = R[n - k], i2 = I[n - k];
        // h1 is the transform of the even-numbered inputs and h2 that of the odd ones, told apart
        // by the symmetry between k and n - k. Bin k is h1 + w * h2, and bin n - k is the
        // conjugate of h1 - w * h2, so one pass fills both.
        const double h1r = (r1 + r2) / 2, h1i = (i1 - i2) / 2;
        const double h2r = (i1 + i2) / 2, h2i = -(r1 - r2) / 2;
        p[k] = power(h1r + wr * h2r - wi * h2i, h1i + wr * h2i + wi * h2r);
        p[n - k] = power(h1r - wr * h2r + wi * h2i, -h1i + wr * h2i + wi * h2r);
        // The old wr is still needed for wi, hence the temporary.
        const double next = wr + beta * wr - alpha * wi;
        wi = wi + beta * wi + alpha * wr;
        wr = next;
    }
    // R[0] and I[0] are the sums of the even and odd inputs. Four inputs of 1 give 2 and 2, so
    // p[0] = 0 + 16.
    p[0] = power(double{R[0]} - I[0], double{R[0]} + I[0]);
    p[n / 2] = power(R[n / 2], I[n / 2]);
}

std::array<float, kSpectrumBins> captureSpectrum(const SampleBuffer& buffer) {
    std::array<float, kSpectrumInputs> x;
    // A constant level of 127 becomes zero; left in, it would add 127 * 512 = 65024 to X[0] and
    // dominate entry 0.
    for (std::uint32_t i = 0; i < kSpectrumInputs; ++i) x[i] = buffer.sample(i) - 127.0f;
    std::array<float, kSpectrumBins> p{};
    powerSpectrum(kSpectrumInputs, x.data(), p.data());
    return p;
}
