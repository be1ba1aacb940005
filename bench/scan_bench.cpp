// What the pointer and a repaint read of a long capture besides drawing: the remark row at Zoom
// Fit with a hundred remarks spread over the capture, the pulse under the pointer on a channel
// held over the whole capture, the annotation box under the pointer at Zoom Fit in a row of a
// box every 80 samples, and a state search that finds nothing; each for a capture of 0x80000
// and of 10^8 samples; and the digest of the capture that tells decoded rows out of date,
// after one sample changed. The remark row is drawn on a canvas that keeps nothing, so the
// figure is the search for the remarks alone.
#include "annotation_rows.h"
#include "pulse_measure.h"
#include "sample_buffer.h"
#include "sample_summary.h"
#include "settings_record.h"
#include "state_search.h"
#include "trace_renderer.h"
#include "view_geometry.h"
#include "view_state.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1920;

class NullCanvas : public Canvas {
public:
    std::int32_t width() const override { return kWidth; }
    std::int32_t height() const override { return 400; }
    void fillRect(const Rect&, Rgb) override {}
    void patternBlock(std::int32_t, std::int32_t, std::int32_t, std::int32_t, Rgb) override {}
    void patternBlocks(std::span<const Rect>, Rgb) override {}
    void hatchBlocks(std::span<const Rect>, Rgb, Rgb) override {}
    void invertBlock(std::int32_t, std::int32_t, std::int32_t, std::int32_t, Rgb) override {}
    void polyline(std::span<const Point>, Rgb) override {}
    void text(const Rect&, std::string_view text, const TextStyle&) override {
        benchmark::DoNotOptimize(text.data());
    }
    std::int32_t textWidth(std::string_view text) const override {
        return static_cast<std::int32_t>(text.size()) * 6;
    }
    std::unique_ptr<Canvas> part(const Rect&) override { return std::make_unique<NullCanvas>(); }
};

// A store of length samples, all mid-scale: channel 8 high, the others low throughout.
void flatCapture(std::uint32_t length) {
    setDefaultSettings(theSettings);
    theViewState = ViewState{};
    if (theSampleBuffer.capacity != length) theSampleBuffer.construct(length);
    theSampleBuffer.clear();
    theSampleBuffer.length = length;
    storeSummary(); // as a read leaves it
}

void remarkRow(benchmark::State& state) {
    const auto length = static_cast<std::uint32_t>(state.range(0));
    flatCapture(length);
    theSettings.remarksEnabled = 1;
    for (std::uint32_t k = 0; k < 100; ++k)
        theSampleBuffer.writeRemark(length / 100 * k + 7, "remark " + std::to_string(k));
    PaintParams p;
    p.width = kWidth;
    p.height = 400;
    p.zoom = 1;
    p.zoomOut = zoomOutToFit(kWidth - 46, length);
    p.firstSample = 0;
    p.digitWidth = 7;
    const TraceArea area = traceArea(p, kTraceLeft, 300);
    NullCanvas canvas;
    for (auto _ : state) drawRemarks(canvas, p, area, 300, false);
    theSampleBuffer.clearRemarks();
    theSettings.remarksEnabled = 0;
}

void pulseUnderPointer(benchmark::State& state) {
    const auto length = static_cast<std::uint32_t>(state.range(0));
    flatCapture(length);
    for (auto _ : state) benchmark::DoNotOptimize(pulseText(0, length / 2));
}

// A row of bytes over a capture of length samples, a box every 80, made once a length; with
// `long` one more annotation over the first third of the capture, so ending left of the
// middle.
const AnnotationStore& byteRow(std::uint64_t length, bool withLong) {
    static std::map<std::pair<std::uint64_t, bool>, AnnotationStore> made;
    const std::pair key(length, withLong);
    if (const auto found = made.find(key); found != made.end()) return found->second;
    StoreDecoder decoder{"bus", "Bus", {{"data", "Data"}}, {{"data", "Data", {0}}}};
    AnnotationStore& store = made.emplace(key, AnnotationStore({decoder})).first->second;
    std::string error;
    store.select({AnnotationSelection::Scope::All, {}, false}, error);
    const std::string_view data[] = {"Data write: 3F", "DW: 3F", "3F"};
    for (std::uint64_t s = 0; s + 80 <= length; s += 80) store.add(0, 0, s, s + 72, data);
    if (withLong) store.add(0, 0, 500, length / 3, data);
    store.finish();
    return store;
}

// The box under the pointer (its tool tip, every mouse move over the row) at Zoom Fit, from
// the middle column. Args: the length, and 1 for the row with one annotation over its first
// third.
void annotationUnderPointer(benchmark::State& state) {
    const auto length = static_cast<std::uint32_t>(state.range(0));
    const AnnotationStore& store = byteRow(length, state.range(1) != 0);
    const ShownAnnotations shown{&store, annotationRows(store, {}), false};
    const RowPlacement placement{kTraceLeft, kWidth, 0,
                                 ZoomScale{1, zoomOutToFit(kWidth - kTraceLeft, length)}};
    for (auto _ : state)
        benchmark::DoNotOptimize(annotationAt(shown, 0, (kTraceLeft + kWidth) / 2, placement));
}

void stateSearchMiss(benchmark::State& state) {
    const auto length = static_cast<std::uint32_t>(state.range(0));
    flatCapture(length);
    const StatePattern one = parseStatePattern("1");
    for (auto _ : state) {
        theViewState.cursorSample = 0;
        benchmark::DoNotOptimize(searchState(theSampleBuffer, one, {}));
    }
}

// After a change of one sample, as each stroke of a drawing makes.
void captureDigest(benchmark::State& state) {
    const auto length = static_cast<std::uint32_t>(state.range(0));
    flatCapture(length);
    storeDigest();
    for (auto _ : state) {
        noteStoreChange(length / 2, 1);
        benchmark::DoNotOptimize(storeDigest());
    }
}

BENCHMARK(remarkRow)->Arg(0x80000)->Arg(100000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(pulseUnderPointer)->Arg(0x80000)->Arg(100000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(annotationUnderPointer)
    ->ArgsProduct({{0x80000, 100000000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(stateSearchMiss)->Arg(0x80000)->Arg(100000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(captureDigest)->Arg(0x80000)->Arg(100000000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
