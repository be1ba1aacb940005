/*
 * Checks the code that fills theSampleBuffer with synthetic signals, together with the number
 * parser, the presets and the random sequence behind it. The fixture tests share global state: a
 * test sets theSettings.bufferSize where the size matters, calls one fill function, then reads
 * back the samples, the length and the Redraw value. Loops over cases call resetCaptureState()
 * first, so that no case sees the samples of the one before. The last two tests hold sineSample to
 * a long double reference, byte for byte.
 */
#include "waveform_generators.h"

#include "acquisition.h"
#include "fresh_capture.h"
#include "measure_text.h"
#include "scripted_boxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using WaveformGeneratorsTest = FreshCapture;

std::vector<unsigned> firstSamples(std::uint32_t count) {
    std::vector<unsigned> values;
    for (std::uint32_t i = 0; i < count; ++i) values.push_back(theSampleBuffer.sample(i));
    return values;
}

// 4294967295 is the largest value taken. One more gives no value instead of wrapping to 0, and
// blanks are allowed around the digits but not between them.
TEST(SignalNumber, AcceptsOnlyUnsignedDecimalsBetweenBlanks) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    const Case cases[] = {
        {"250000", 250000u}, {" \t42 \t", 42u}, {"0", 0u},    {"4294967295", UINT32_MAX},
        {"4294967296", {}},  {"", {}},          {" \t ", {}}, {"-1", {}},
        {"+1", {}},          {"1 2", {}},       {"12Hz", {}}, {"0x10", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseSignalNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(SignalPreset, FollowsTheClock) {
    // The sinus preset is a tenth of the clock and the other two are half of it, in whole numbers:
    // 999 / 2 gives 499.
    EXPECT_EQ(signalPreset(SignalKind::Sinus, 1000000).frequency, 100000u);
    EXPECT_EQ(signalPreset(SignalKind::Meander, 1000000).frequency, 500000u);
    EXPECT_EQ(signalPreset(SignalKind::Triangle, 999).frequency, 499u);
    const SignalParams preset = signalPreset(SignalKind::Sinus, 1000000);
    EXPECT_EQ(preset.amplitude, 100u);
    EXPECT_EQ(preset.mode, kSignalModeNormal);
    // The limits are a quarter of the clock for the sinus and half for the meander, rounded down:
    // 1000001 / 2 gives 500000.
    EXPECT_EQ(signalFrequencyLimit(SignalKind::Sinus, 1000000), 250000u);
    EXPECT_EQ(signalFrequencyLimit(SignalKind::Meander, 1000001), 500000u);
}

TEST_F(WaveformGeneratorsTest, FillZeroCoversTheBufferSizeOnly) {
    theSettings.bufferSize = 1024;
    // Writing beyond the 1024 samples of the buffer size lets the checks look at both sides of the
    // border.
    for (std::uint32_t i = 0; i < 2000; ++i) theSampleBuffer.setSample(i, 7);
    EXPECT_EQ(fillZero(), Redraw::RefreshAll);
    EXPECT_EQ(theSampleBuffer.sample(1023), kEmptySample);
    EXPECT_EQ(theSampleBuffer.sample(1024), 7u);
    EXPECT_EQ(theSampleBuffer.length, 1024u);
}

TEST_F(WaveformGeneratorsTest, ZeroBufferSizeMeansTheWholeCapacity) {
    theSettings.bufferSize = 0;
    fillTriangle(signalPreset(SignalKind::Triangle, theSettings.clockHz));
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity);
    // The ramp restarts every 256 samples, so ending on 255 also shows that the capacity is a
    // whole number of ramps.
    EXPECT_EQ(theSampleBuffer.sample(kBaseCapacity - 1), 255u);
}

TEST_F(WaveformGeneratorsTest, MeanderAlternatesEverySampleAndLeavesTheTail) {
    struct Case {
        std::uint32_t amplitude;
        unsigned high, low;
    };
    // The levels fit a swing around 127 cut to a whole number: 50 % of 127 is 63.5, cut to 63,
    // giving 190 and 64. At 300 % the swing is 381, so both ends are clamped to 255 and 0.
    for (Case c : {Case{50, 190, 64}, Case{100, 254, 0}, Case{300, 255, 0}, Case{0, 127, 127}}) {
        resetCaptureState();
        theSettings.bufferSize = 1024;
        theSampleBuffer.setSample(2000, 7);
        // Frequency 1 and Add mode do not show in the result: the levels still alternate at each
        // sample.
        EXPECT_EQ(fillMeander({1, c.amplitude, kSignalModeAdd}), Redraw::RefreshAll);
        EXPECT_EQ(firstSamples(4), (std::vector<unsigned>{c.high, c.low, c.high, c.low}))
            << "amplitude " << c.amplitude;
        EXPECT_EQ(theSampleBuffer.sample(1024), kEmptySample);
        EXPECT_EQ(theSampleBuffer.sample(2000), 7u);
        // Compared with usedLength() and not with bufferSize, because the sample left at 2000 lies
        // beyond the filled part.
        EXPECT_EQ(theSampleBuffer.length, theSampleBuffer.usedLength());
    }
}

TEST_F(WaveformGeneratorsTest, TriangleRampsEvery256AndFillsTheTail) {
    theSettings.bufferSize = 1024;
    for (std::uint32_t i = 1024; i < 3000; ++i) theSampleBuffer.setSample(i, 7);
    EXPECT_EQ(fillTriangle({5, 1, kSignalModeAdd}), Redraw::RefreshAll);
    // Frequency, amplitude and mode have no influence on the ramp: sample 300 is 44 whatever they
    // say.
    for (std::uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(theSampleBuffer.sample(i), i % 256) << i;
    // Unlike the meander, the triangle empties what lies behind the buffer size, so the old 7s
    // must be gone.
    EXPECT_EQ(theSampleBuffer.sample(1024), kEmptySample);
    EXPECT_EQ(theSampleBuffer.sample(2999), kEmptySample);
    EXPECT_EQ(theSampleBuffer.length, 1024u);
}

TEST_F(WaveformGeneratorsTest, SinusStartsAsMeasuredInNormalAndAddMode) {
    EXPECT_EQ(fillSinus({100000, 100, kSignalModeNormal}), Redraw::RefreshAll);
    // These values fit ten samples per period, 36 degrees each: 127 + 127 x sin 36 = 201.6, cut to
    // 201, and 127 + 127 x sin 72 = 247.8, cut to 247.
    EXPECT_EQ(firstSamples(5), (std::vector<unsigned>{127, 201, 247, 247, 201}));
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity);

    // Cleared so that the Add run does not start from the samples of the Normal run.
    theSampleBuffer.clear();
    fillSinus({100000, 100, kSignalModeAdd});
    // On an empty buffer Add gives half the swing: 127 + 74.6 / 2 = 164.3 and 127 + 120.8 / 2 =
    // 187.4.
    EXPECT_EQ(firstSamples(5), (std::vector<unsigned>{127, 164, 187, 187, 164}));
}

TEST_F(WaveformGeneratorsTest, SinusClampsLargeAmplitudes) {
    fillSinus({100000, 1000, kSignalModeNormal});
    EXPECT_EQ(firstSamples(2), (std::vector<unsigned>{127, 255}));
    EXPECT_EQ(theSampleBuffer.sample(4), 255u); // sin(4w) ~ 0.59
    EXPECT_EQ(theSampleBuffer.sample(7), 0u);   // sin(7w) ~ -0.95
}

TEST_F(WaveformGeneratorsTest, FrequencyAboveTheLimitIsRefused) {
    struct Case {
        SignalKind kind;
        Redraw (*fill)(const SignalParams&);
        std::uint32_t limit;
    };
    for (Case c : {Case{SignalKind::Sinus, fillSinus, 250000},
                   Case{SignalKind::Meander, fillMeander, 500000},
                   Case{SignalKind::Triangle, fillTriangle, 500000}}) {
        resetCaptureState();
        ScriptedBoxes boxes;
        // An arbitrary length that a refused fill must leave as it is.
        theSampleBuffer.length = 77;
        EXPECT_EQ(c.fill({c.limit + 1, 100, kSignalModeNormal}), Redraw::Nothing);
        ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Freq too high!"});
        EXPECT_EQ(boxes.shown[0].type, box::Ok);
        EXPECT_EQ(theSampleBuffer.usedLength(), 1u);
        EXPECT_EQ(theSampleBuffer.length, 77u);

        // The limit itself is accepted, and the box count staying at 1 shows that no second
        // message came up.
        EXPECT_EQ(c.fill({c.limit, 100, kSignalModeNormal}), Redraw::RefreshAll);
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
}

TEST(ProgramRandom, IsTheClassicLinearCongruentialSequence) {
    ProgramRandom random;
    EXPECT_EQ(random.next(), 41u);
    EXPECT_EQ(random.next(), 18467u);
    EXPECT_EQ(random.next(), 6334u);
    EXPECT_EQ(random.next(), 26500u);
}

TEST_F(WaveformGeneratorsTest, NoiseContinuesTheProgramGenerator) {
    theSettings.bufferSize = 1024;
    theSampleBuffer.setSample(1500, 7);
    // A copy taken before the fill predicts the samples without advancing the shared generator.
    ProgramRandom expected = theProgramRandom;
    EXPECT_EQ(fillNoise(), Redraw::RefreshAll);
    for (std::uint32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(theSampleBuffer.sample(i), expected.next() & 0xFF) << i;
    // Equal states mean one draw for each of the 1024 samples and none for the emptied tail.
    EXPECT_EQ(theProgramRandom.state(), expected.state());
    EXPECT_EQ(theSampleBuffer.sample(1500), kEmptySample);
    EXPECT_EQ(theSampleBuffer.length, 1024u);
}

// The synthesiser's samples as the extended-precision code computed them before sineSample
// went over to double precision.
unsigned extendedReference(std::uint32_t i, float w, std::uint32_t amplitudePercent) {
    long double v = std::sin(static_cast<long double>(i) * w) * amplitudePercent * 127 * 0.01 + 127;
    // Negated so that NaN, which fails every comparison, gives 0 as well. Both clamps must come
    // before the cast, since converting a value out of range to unsigned is undefined.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<unsigned>(v);
}

// Every sample the synthesiser can make at the Mode Bar's clocks: each frame step, each index.
TEST(SineSample, SynthesiserFramesKeepTheirExtendedPrecisionBytes) {
    for (const std::uint32_t clock : clockTable)
        for (std::uint32_t k = kFirstFrameStep; k < 100; ++k) {
            // k sets the frequency and is also passed on as the amplitude in percent. The division
            // is in whole numbers: k = 16 at a clock of 1000000 gives 16 + 10000 = 10016.
            const float w = sineStep(k + k * clock / 1600, clock);
            for (std::uint32_t i = 0; i < kFrameSamples; ++i)
                ASSERT_EQ(sineSample(i, w, k), extendedReference(i, w, k))
                    << "clock " << clock << " step " << k << " index " << i;
        }
}

// The margin's fallback: the clamps, a zero clock's NaN, and values on a whole number.
TEST(SineSample, EdgesOfTheDoublePathAgreeToo) {
    const float quarter = sineStep(1, 4); // sin(i x w) at 1 for i = 1
    const float nan = sineStep(0, 0);
    struct Case {
        std::uint32_t i;
        float w;
        std::uint32_t amplitude;
    };
    // With the quarter step, i = 1 and i = 3 land next to 254 and 0 at full amplitude, where the
    // last bit of the sine decides which byte comes out.
    for (const Case& c : {Case{0, quarter, 100}, Case{1, quarter, 100}, Case{3, quarter, 100},
                          Case{1, quarter, 0}, Case{5, nan, 50}, Case{1, sineStep(1, 0), 50}})
        EXPECT_EQ(sineSample(c.i, c.w, c.amplitude), extendedReference(c.i, c.w, c.amplitude))
            << c.i << ' ' << c.w << ' ' << c.amplitude;
}

} // namespace
