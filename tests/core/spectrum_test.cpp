/*
 * Checks the bit helpers, the complex transform, the power spectrum and the spectrum of a capture.
 * Random input goes both through the fast routines and through a slow direct sum in double
 * precision, and the results are compared with tolerances scaled to the size of the output.
 * Signals with a known spectrum and a cleared capture buffer then pin down absolute values,
 * including the Nyquist power folded into entry 0. Fixed seeds make a failure repeatable.
 */
#include "spectrum.h"

#include "fresh_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Complex = std::complex<double>;

// Direct O(n^2) transform with the given exponent sign.
std::vector<Complex> directDft(const std::vector<Complex>& z, int sign) {
    const std::size_t n = z.size();
    std::vector<Complex> out(n);
    // The sum is left unscaled. Reducing k * m modulo n keeps the angle below one turn, which
    // preserves precision: with n = 1024 and k = m = 1023 the product 1046529 reduces to 1.
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t m = 0; m < n; ++m)
            out[k] += z[m] * std::polar(1.0, sign * 2 * std::numbers::pi * double(k * m % n) / n);
    return out;
}

// p[k] = |X[k]|^2, with the Nyquist power added into entry 0.
std::vector<double> directPower(const std::vector<float>& x) {
    std::vector<Complex> z(x.begin(), x.end());
    const std::vector<Complex> X = directDft(z, -1);
    const std::size_t half = x.size() / 2;
    // Real input gives a spectrum mirrored around half, so the entries up to X[half] describe it
    // completely. The length must be even and at least 2, since a length of 1 would leave p
    // without an entry 0.
    std::vector<double> p(half);
    for (std::size_t k = 1; k < half; ++k) p[k] = std::norm(X[k]);
    p[0] = std::norm(X[0]) + std::norm(X[half]);
    return p;
}

std::vector<float> randomSamples(std::size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<float> x(n);
    // Gives values from -127 to 128, centred on 127 as in the capture test below.
    for (float& v : x) v = byte(generator) - 127.0f;
    return x;
}

// Float precision relative to the largest power of the spectrum.
void expectPowersNear(const std::vector<float>& actual, const std::vector<double>& expected) {
    // Starting at 1 keeps a tolerance of 1e-5 when the expected powers are all zero. The
    // comparison follows the expected size, so actual may be longer.
    double peak = 1;
    for (double v : expected) peak = std::max(peak, v);
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], peak * 1e-5) << "k = " << k;
}

TEST(SpectrumHelpers, PowersBitsAndReversal) {
    for (std::uint32_t v : {0u, 1u, 3u, 6u, 0x80000001u}) EXPECT_FALSE(isPowerOfTwo(v)) << v;
    for (std::uint32_t v : {2u, 4u, 512u, 0x80000000u}) EXPECT_TRUE(isPowerOfTwo(v)) << v;
    EXPECT_EQ(bitsNeeded(2), 1u);
    EXPECT_EQ(bitsNeeded(512), 9u);
    EXPECT_EQ(bitsNeeded(12), 2u); // the lowest set bit
    // In three bits 001 becomes 100 and 110 becomes 011.
    EXPECT_EQ(reverseBits(1, 3), 4u);
    EXPECT_EQ(reverseBits(6, 3), 3u);
    EXPECT_EQ(reverseBits(0xF1, 4), 8u); // bits above b are dropped
    EXPECT_EQ(reverseBits(1, 20), 1u << 19);
}

// EXPECT_EXIT runs the call in a child process, so its exit does not end the test run, and matches
// the pattern against the child's stderr.
TEST(SpectrumHelpers, InvalidSizesEndTheProcess) {
    std::vector<float> v(8), out(8);
    EXPECT_EXIT(complexFft(6, v.data(), v.data(), out.data(), out.data()),
                ::testing::ExitedWithCode(1), "^6 is not a power of two\n$");
    EXPECT_EXIT(complexFft(1, v.data(), v.data(), out.data(), out.data()),
                ::testing::ExitedWithCode(1), "^1 is not a power of two\n$");
    EXPECT_EXIT(bitsNeeded(1), ::testing::ExitedWithCode(1), "^Error: FFT called with size 1\n$");
}

TEST(ComplexFft, MatchesTheDirectTransform) {
    for (std::uint32_t n : {2u, 8u, 256u, 1024u}) {
        const std::vector<float> re = randomSamples(n, n), im = randomSamples(n, n + 1);
        std::vector<float> outRe(n), outIm(n);
        complexFft(n, re.data(), im.data(), outRe.data(), outIm.data());
        std::vector<Complex> z(n);
        for (std::uint32_t m = 0; m < n; ++m) z[m] = {re[m], im[m]};
        // complexFft uses the positive exponent. directPower can use the negative one because
        // conjugating the spectrum of real input leaves its powers unchanged.
        const std::vector<Complex> expected = directDft(z, +1);
        for (std::uint32_t k = 0; k < n; ++k) {
            // Grows with the largest sum of n samples of size 128: about 0.0026 for n = 2 and 1.3
            // for n = 1024.
            const double tolerance = 1e-5 * 128 * n;
            ASSERT_NEAR(outRe[k], expected[k].real(), tolerance) << "n " << n << " k " << k;
            ASSERT_NEAR(outIm[k], expected[k].imag(), tolerance) << "n " << n << " k " << k;
        }
    }
}

TEST(ComplexFft, MissingImaginaryPartReadsAsZero) {
    const std::vector<float> re = randomSamples(64, 3);
    std::vector<float> zeros(64), withZeros(128), without(128);
    complexFft(64, re.data(), zeros.data(), withZeros.data(), withZeros.data() + 64);
    complexFft(64, re.data(), nullptr, without.data(), without.data() + 64);
    EXPECT_EQ(withZeros, without);
}

TEST(PowerSpectrum, MatchesTheDirectTransform) {
    for (std::uint32_t N : {4u, 16u, 512u, 4096u}) {
        const std::vector<float> x = randomSamples(N, N);
        // A power cannot be negative, so -1 marks the entries that the call must leave alone.
        std::vector<float> p(N, -1.0f);
        powerSpectrum(N, x.data(), p.data());
        expectPowersNear(p, directPower(x));
        for (std::uint32_t k = N / 2; k < N; ++k) ASSERT_EQ(p[k], -1.0f) << "written past N/2";
    }
}

TEST(PowerSpectrum, KnownSignals) {
    struct Case {
        const char* name;
        float (*x)(int n);
        std::uint32_t bin;
        double power;
    };
    // A constant 3 sums to 1536, squared in bin 0. The alternating signal lies wholly at Nyquist
    // and so lands in bin 0 too. The cosine splits between bins 8 and 504, giving an amplitude of
    // 256 and a power of 65536.
    const Case cases[] = {
        {"zero", [](int) { return 0.0f; }, 0, 0},
        {"constant", [](int) { return 3.0f; }, 0, 512.0 * 3 * 512 * 3},
        {"alternating", [](int n) { return n % 2 ? -1.0f : 1.0f; }, 0, 512.0 * 512},
        {"cosine 8", [](int n) { return float(std::cos(2 * std::numbers::pi * 8 * n / 512)); }, 8,
         65536},
    };
    for (const Case& c : cases) {
        std::vector<float> x(512), p(256);
        for (int n = 0; n < 512; ++n) x[n] = c.x(n);
        powerSpectrum(512, x.data(), p.data());
        for (std::uint32_t k = 0; k < 256; ++k)
            ASSERT_NEAR(p[k], k == c.bin ? c.power : 0.0, 1e-5 * std::max(c.power, 1.0))
                << c.name << " k = " << k;
    }
}

using CaptureSpectrumTest = FreshCapture;

TEST_F(CaptureSpectrumTest, UsesTheFirst512SamplesAround127) {
    // The cleared buffer holds 0x80, a constant 1 above the centre.
    std::array<float, kSpectrumBins> p = captureSpectrum(theSampleBuffer);
    EXPECT_FLOAT_EQ(p[0], 512.0f * 512.0f);
    EXPECT_FLOAT_EQ(p[1], 0.0f);

    // A sample of 127 counts as 0, so the powers must be exactly zero. Sample 512 would add 128 if
    // the window were one too long.
    for (std::uint32_t i = 0; i < 512; ++i) theSampleBuffer.setSample(i, 127);
    theSampleBuffer.setSample(512, 255); // beyond the window
    p = captureSpectrum(theSampleBuffer);
    for (float v : p) ASSERT_EQ(v, 0.0f);
}

} // namespace
