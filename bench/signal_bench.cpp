// Each fill and edit on a full 0x80000-sample buffer, one 512-point spectrum and one frame of
// the synthetic source.
#include "acquisition.h"
#include "buffer_edits.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "spectrum.h"
#include "waveform_generators.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

// Random samples up to `used` and the empty value after them, at 1 MHz over the full buffer.
void randomCapture(std::uint32_t used = kBaseCapacity) {
    // Defaults come first because they would otherwise overwrite the clock and buffer size set
    // next.
    setDefaultSettings(theSettings);
    theSettings.clockHz = 1000000;
    theSettings.bufferSize = kBaseCapacity;
    resetChannelSettings();
    // Any question an edit asks is answered OK at once, so no run waits for a person.
    setBoxSink([](const BoxRequest&) { return box::IdOk; });
    theSampleBuffer.clear();
    // The library may call a benchmark several times to settle its iteration count, and the fixed
    // seed gives each call the same samples.
    std::mt19937 random(7);
    // The mask keeps values within 0 to 127, so bit 7 is low throughout. Positions from `used` on
    // keep what clear() left there.
    for (std::uint32_t i = 0; i < used; ++i) theSampleBuffer.setSample(i, random() & 0x7F);
    theSampleBuffer.length = kBaseCapacity;
}

// The capture is made once, so each iteration edits the result of the one before: invert, for
// example, meets its own output from the second run on.
template <Redraw (*edit)()> void BM_Edit(benchmark::State& state) {
    randomCapture();
    for (auto _ : state) benchmark::DoNotOptimize(edit());
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

// The registered Arg arrives as state.range(0) and becomes the signal mode. As in BM_Edit, the
// buffer is not restored between iterations.
template <Redraw (*fill)(const SignalParams&)> void BM_Fill(benchmark::State& state) {
    randomCapture();
    const SignalParams params{100000, 100, static_cast<int>(state.range(0))};
    for (auto _ : state) benchmark::DoNotOptimize(fill(params));
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

// Edits that change what the next run would see start from the same capture every time.
template <typename Edit>
void timedOnFreshCapture(benchmark::State& state, std::uint32_t used, Edit edit) {
    randomCapture(used);
    const std::vector<std::uint8_t> snapshot(theSampleBuffer.samples.get(),
                                             theSampleBuffer.samples.get() + kBaseCapacity);
    for (auto _ : state) {
        // The copy back touches the whole buffer, so the clock is stopped around it and only the
        // edit is timed.
        state.PauseTiming();
        std::copy(snapshot.begin(), snapshot.end(), theSampleBuffer.samples.get());
        theSampleBuffer.length = kBaseCapacity;
        state.ResumeTiming();
        benchmark::DoNotOptimize(edit());
    }
    // Items count the whole buffer even when `used` is smaller, so the rates of half-filled and
    // full captures share one base.
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

// The last change just below half the buffer: the largest expand that needs no question.
constexpr std::uint32_t kHalf = kBaseCapacity / 2 - 1;

void BM_Expand(benchmark::State& state) {
    timedOnFreshCapture(state, kHalf, expand);
}
void BM_Compress(benchmark::State& state) {
    timedOnFreshCapture(state, kBaseCapacity, compress);
}
void BM_ResampleUp(benchmark::State& state) {
    // Twice the 1 MHz that randomCapture sets: 262143 used samples become about 524286, just under
    // the capacity of 524288.
    timedOnFreshCapture(state, kHalf, [] { return resample(2000000); });
}
void BM_ResampleDown(benchmark::State& state) {
    timedOnFreshCapture(state, kBaseCapacity, [] { return resample(500000); });
}
void BM_CropSelection(benchmark::State& state) {
    timedOnFreshCapture(state, kBaseCapacity, [] {
        // Built anew for each run, so nothing crop does to the selection carries over. Starting at
        // 1 leaves sample 0 outside it.
        SampleSelection selection{1, static_cast<std::int32_t>(kBaseCapacity), true};
        return crop(selection);
    });
}

void BM_Spectrum512(benchmark::State& state) {
    randomCapture();
    for (auto _ : state) benchmark::DoNotOptimize(captureSpectrum(theSampleBuffer));
}

// The loop needs a timer, but this one never fires: frames come only from the direct calls to
// produceFrame.
class NoTimer : public AcquisitionTimer {
public:
    void start() override {}
    void stop() override {}
};

void BM_SyntheticFrame(benchmark::State& state) {
    randomCapture();
    NoTimer timer;
    // One loop serves all iterations, so its state runs on from frame to frame. The timer is
    // declared first and so outlives it.
    AcquisitionLoop loop(timer);
    for (auto _ : state) benchmark::DoNotOptimize(loop.produceFrame(true));
    // A frame yields kFrameSamples, not a full buffer, so this rate has its own item count.
    state.SetItemsProcessed(state.iterations() * kFrameSamples);
}

} // namespace

BENCHMARK(BM_Edit<fillZero>)->Name("FillZero");
// Name replaces the template's spelling in reports, and the library still appends the Arg value to
// it.
BENCHMARK(BM_Fill<fillSinus>)->Name("FillSinus/normal")->Arg(kSignalModeNormal);
BENCHMARK(BM_Fill<fillSinus>)->Name("FillSinus/add")->Arg(kSignalModeAdd);
BENCHMARK(BM_Fill<fillMeander>)->Name("FillMeander")->Arg(kSignalModeNormal);
BENCHMARK(BM_Fill<fillTriangle>)->Name("FillTriangle")->Arg(kSignalModeNormal);
BENCHMARK(BM_Edit<fillNoise>)->Name("FillNoise");
BENCHMARK(BM_Edit<lowPass>)->Name("LowPass");
BENCHMARK(BM_Edit<invert>)->Name("Invert");
BENCHMARK(BM_Expand)->Name("Expand");
BENCHMARK(BM_Compress)->Name("Compress");
BENCHMARK(BM_ResampleUp)->Name("Resample/x2");
BENCHMARK(BM_ResampleDown)->Name("Resample/x0.5");
BENCHMARK(BM_CropSelection)->Name("CropSelection");
BENCHMARK(BM_Spectrum512)->Name("Spectrum512");
BENCHMARK(BM_SyntheticFrame)->Name("SyntheticFrame");

BENCHMARK_MAIN();
