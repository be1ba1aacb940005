// VCD and sigrok session export and import of a full capture: random samples (a value change
// at almost every sample) and square waves (few changes, long runs).
#include "capture_document.h"
#include "capture_file.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "sigrok_session.h"
#include "vcd_reader.h"
#include "vcd_writer.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <string>

namespace {

// Takes a std::string because the callers build the name from the direction, the pattern and the
// extension, as in "export-random.vcd". The folder is created on the first call only.
std::string scratchPath(const std::string& name) {
    static const std::filesystem::path folder = [] {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "scope-bench";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return (folder / name).string();
}

// Unscoped, so that the values convert to the integers Arg takes. They come back through
// state.range(0) as 0 and 1.
enum Pattern { kRandom, kSquare };

void fillFullCapture(int pattern) {
    setDefaultSettings(theSettings);
    theSettings.clockHz = 4000000;
    theSettings.channelCount = 8;
    resetChannelSettings();
    theSampleBuffer.clear();
    theSampleBuffer.length = kBaseCapacity;
    // The generator is drawn from for kRandom only, and its fixed seed repeats the same capture
    // for each benchmark. For kSquare the byte counts up by one every 16 samples: samples 0 to 15
    // are 0, 16 to 31 are 1. Channel 7 toggles every 2048 samples and the whole pattern repeats
    // after 4096, which is 128 times in 0x80000 samples.
    std::mt19937 random(7);
    // Square waves: channel n toggles every 16 << n samples.
    for (std::uint32_t i = 0; i < kBaseCapacity; ++i)
        theSampleBuffer.setSample(i, pattern == kRandom ? random() & 0xFF : (i >> 4) & 0xFF);
}

// Any value other than kRandom gives "square", the same split as in fillFullCapture.
const char* patternName(int pattern) {
    return pattern == kRandom ? "random" : "square";
}

void BM_ExportVcd(benchmark::State& state) {
    const int pattern = static_cast<int>(state.range(0));
    fillFullCapture(pattern);
    // The pattern is part of the name, so the random and the square run each write a file of their
    // own.
    const std::string path = scratchPath(std::string("export-") + patternName(pattern) + ".vcd");
    for (auto _ : state) benchmark::DoNotOptimize(writeVcdFile(path));
    // Shows the pattern by name in the report, beside the bare 0 or 1 of the argument.
    state.SetLabel(patternName(pattern));
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

void BM_ExportSession(benchmark::State& state) {
    const int pattern = static_cast<int>(state.range(0));
    fillFullCapture(pattern);
    const std::string path = scratchPath(std::string("export-") + patternName(pattern) + ".sr");
    for (auto _ : state) benchmark::DoNotOptimize(writeSessionFile(path));
    state.SetLabel(patternName(pattern));
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

// As File > Open does it: the sniff, the reader into its scratch buffer and the copy.
void BM_ImportVcd(benchmark::State& state) {
    const int pattern = static_cast<int>(state.range(0));
    fillFullCapture(pattern);
    const std::string path = scratchPath(std::string("import-") + patternName(pattern) + ".vcd");
    // The file is made from the filled buffer before the loop starts, as openCapture then loads
    // over that buffer. The export is therefore not in the import's time.
    writeVcdFile(path);
    for (auto _ : state) benchmark::DoNotOptimize(openCapture(path));
    state.SetLabel(patternName(pattern));
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

void BM_ImportSession(benchmark::State& state) {
    const int pattern = static_cast<int>(state.range(0));
    fillFullCapture(pattern);
    const std::string path = scratchPath(std::string("import-") + patternName(pattern) + ".sr");
    writeSessionFile(path);
    // The same entry point as for VCD, so the time includes telling the format as well as reading
    // it.
    for (auto _ : state) benchmark::DoNotOptimize(openCapture(path));
    state.SetLabel(patternName(pattern));
    state.SetItemsProcessed(state.iterations() * kBaseCapacity);
}

} // namespace

BENCHMARK(BM_ExportVcd)->Arg(kRandom)->Arg(kSquare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportVcd)->Arg(kRandom)->Arg(kSquare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSession)->Arg(kRandom)->Arg(kSquare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSession)->Arg(kRandom)->Arg(kSquare)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
