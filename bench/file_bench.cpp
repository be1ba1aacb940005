// Reading and writing a full capture at each packed width, the text exports and the change
// searches they start with.
#include "capture_document.h"
#include "capture_file.h"
#include "exchange_formats.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

// The static folder is set up by the lambda on the first call only. Later calls just join the name
// to it, so the directory work is not repeated for each benchmark.
std::string scratchPath(const char* name) {
    static const std::filesystem::path folder = [] {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "scope-bench";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return (folder / name).string();
}

// The fixed seed gives the same bytes on every call, so the packed widths and the text exports all
// work on equal data and their times can be compared. The low byte of each random number is one
// sample of eight channels.
void fillFullCapture() {
    setDefaultSettings(theSettings);
    theSettings.clockHz = 1000000;
    resetChannelSettings();
    std::mt19937 random(7);
    for (std::uint32_t i = 0; i < kBaseCapacity; ++i) theSampleBuffer.setSample(i, random() & 0xFF);
    // Two random bytes can be equal, so the last sample is made to differ from its neighbour in
    // bit 0: after 0x5A it becomes 0x5B. The capture then has a change at its very last position.
    theSampleBuffer.setSample(kBaseCapacity - 1, theSampleBuffer.sample(kBaseCapacity - 2) ^ 1);
}

void BM_WriteNative(benchmark::State& state) {
    fillFullCapture();
    // The benchmark's argument is the channel count. It has to be set after fillFullCapture, which
    // puts the settings back to their defaults.
    theSettings.channelCount = static_cast<std::uint32_t>(state.range(0));
    const std::string path = scratchPath("write.kta");
    for (auto _ : state) benchmark::DoNotOptimize(writeCaptureFile(path, 1));
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

void BM_ReadNative(benchmark::State& state) {
    fillFullCapture();
    theSettings.channelCount = static_cast<std::uint32_t>(state.range(0));
    const std::string path = scratchPath("read.kta");
    // Written once before the timed loop, so only openCapture is measured. Each width writes the
    // file anew, so the one read has the channel count under test.
    writeCaptureFile(path, 1);
    for (auto _ : state) benchmark::DoNotOptimize(openCapture(path));
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

void BM_ExportCsv(benchmark::State& state) {
    fillFullCapture();
    const std::string path = scratchPath("export.csv");
    for (auto _ : state) benchmark::DoNotOptimize(exportCsv(path));
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

void BM_ExportText(benchmark::State& state) {
    fillFullCapture();
    const std::string path = scratchPath("export.txt");
    for (auto _ : state) benchmark::DoNotOptimize(exportText(path));
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

// lastChange and activeSpan over a cleared buffer: both scan all 0x80000 positions, as every
// export and edit of a short capture does.
void BM_ChangeSearches(benchmark::State& state) {
    theSampleBuffer.clear();
    for (auto _ : state) {
        std::uint32_t start = 0;
        benchmark::DoNotOptimize(theSampleBuffer.lastChange());
        benchmark::DoNotOptimize(theSampleBuffer.activeSpan(start));
    }
    // Each iteration runs two searches over the store, hence the factor of 2: 2 * 0x80000 =
    // 1048576 positions.
    state.SetItemsProcessed(state.iterations() * kBaseCapacity * 2);
}

} // namespace

BENCHMARK(BM_WriteNative)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNative)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeSearches)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
