// What the undo history adds to an edit of the full 0x80000-sample store: the copy of the range
// a command names and the trim to what changed, for a change of the whole store and of one
// sample; and one undo with its redo of a whole-store step.
#include "edit_history.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "waveform_generators.h"

#include <benchmark/benchmark.h>
#include <random>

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

} // namespace

BENCHMARK(BM_StepOfAWholeStoreEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepOfOneSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoOfAWholeStoreStep)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
