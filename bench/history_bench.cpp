// What the undo history adds to an edit of the full 0x80000-sample store: the copy of the range
// a command names and the trim to what changed, for a change of the whole store and of one
// sample; and one undo with its redo of a whole-store step. Then Edit > Invert and Fill 0 of a
// capture of 10^8 samples as the window runs them, the step and the summary's update included,
// beside a memset of the same bytes.
#include "buffer_edits.h"
#include "edit_history.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "sample_summary.h"
#include "settings_record.h"
#include "waveform_generators.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

void randomCapture() {
    setDefaultSettings(theSettings);
    theSettings.bufferSize = kBaseCapacity;
    setBoxSink([](const BoxRequest&) { return box::IdOk; });
    theSampleBuffer.clear();
    std::mt19937 random(7);
    for (std::uint32_t i = 0; i < kBaseCapacity; ++i) theSampleBuffer.setSample(i, random() & 0x7F);
    theSampleBuffer.length = kBaseCapacity;
    theEditHistory.reset();
}

// Fill Noise as a step: every sample changes, so the step keeps the whole store.
void BM_StepOfAWholeStoreEdit(benchmark::State& state) {
    randomCapture();
    for (auto _ : state) {
        const EditScope step("Fill Noise", wholeStore());
        benchmark::DoNotOptimize(fillNoise());
    }
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

// A command that names the whole store and changes one sample in its middle.
void BM_StepOfOneSample(benchmark::State& state) {
    randomCapture();
    for (auto _ : state) {
        const EditScope step("Paste", wholeStore());
        theSampleBuffer.setSample(kBaseCapacity / 2, theSampleBuffer.sample(kBaseCapacity / 2) + 1);
    }
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

void BM_UndoRedoOfAWholeStoreStep(benchmark::State& state) {
    randomCapture();
    {
        const EditScope step("Fill Noise", wholeStore());
        fillNoise();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(theEditHistory.undo());
        benchmark::DoNotOptimize(theEditHistory.redo());
    }
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

constexpr std::uint32_t kLong = 100'000'000;

// A random capture of kLong samples, remarks off, its summary built; kept for the next run.
const std::vector<std::uint8_t>& longCapture() {
    static const std::vector<std::uint8_t> samples = [] {
        std::vector<std::uint8_t> bytes(kLong);
        std::mt19937 random(11);
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        return bytes;
    }();
    setDefaultSettings(theSettings);
    theSettings.bufferSize = kLong;
    theSettings.remarksEnabled = 0;
    setBoxSink([](const BoxRequest&) { return box::IdOk; });
    theSampleBuffer.holdCapture(kLong);
    std::memcpy(theSampleBuffer.samples.get(), samples.data(), kLong);
    theSampleBuffer.length = kLong;
    theEditHistory.reset();
    storeSummary();
    return samples;
}

void BM_MemsetOfTheLongStore(benchmark::State& state) {
    longCapture();
    int value = 0;
    for (auto _ : state) {
        std::memset(theSampleBuffer.samples.get(), value ^= 1, kLong);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLong);
}

// Edit > Invert: a self-inverse step (no bytes kept), the inversion, and the summary brought up
// to date as the next repaint does.
void BM_InvertOfTheLongStore(benchmark::State& state) {
    longCapture();
    for (auto _ : state) {
        {
            const EditScope step("Invert", {0, editSpan()}, EditScope::SelfInverse);
            invert();
        }
        benchmark::DoNotOptimize(storeSummary().count());
    }
    state.SetBytesProcessed(state.iterations() * kLong);
}

// Edit > Fill 0 of random samples, its step opened as the command opens it: the step takes the
// store's memory over as what the fill overwrites, and the store gets new memory. The counters
// split an iteration's milliseconds: the step's opening, the fill, the commit (the trim to what
// changed, the summary told the value) and the summary's update as a repaint reads it.
void BM_Fill0OfTheLongStore(benchmark::State& state) {
    const std::vector<std::uint8_t>& samples = longCapture();
    using Clock = std::chrono::steady_clock;
    std::array<double, 4> phases{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::array<Clock::time_point, 4> ends;
        {
            const EditScope step("Fill 0", wholeStore(), {0, editSpan()});
            ends[0] = Clock::now();
            fillZero();
            ends[1] = Clock::now();
        }
        ends[2] = Clock::now();
        benchmark::DoNotOptimize(storeSummary().count());
        ends[3] = Clock::now();
        for (std::size_t k = 0; k < phases.size(); ++k)
            phases[k] +=
                std::chrono::duration<double, std::milli>(ends[k] - (k ? ends[k - 1] : start))
                    .count();
        state.PauseTiming();
        std::memcpy(theSampleBuffer.samples.get(), samples.data(), kLong);
        theEditHistory.reset();
        storeSummary();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kLong);
    const char* names[] = {"keep_ms", "fill_ms", "commit_ms", "summary_ms"};
    for (std::size_t k = 0; k < phases.size(); ++k)
        state.counters[names[k]] = phases[k] / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_StepOfAWholeStoreEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepOfOneSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoOfAWholeStoreStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemsetOfTheLongStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvertOfTheLongStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill0OfTheLongStore)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
