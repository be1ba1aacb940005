// A full repaint of a 1920-column view over a full capture, on the Qt canvas, at zoom 1
// (129 samples per column), 128 (one per column) and 1024 (eight columns per sample), beside
// the least any repaint of the same picture costs: the same background fill, one
// QPainter::drawPolyline of the same trace points and the same texts, into the same image;
// the same window with the channels in lanes and three annotation rows; and the drawing of a
// snapshot of the whole capture. Then the repaint of long captures (10^7 and 10^8 samples) at
// Zoom Fit and at zoom 1, 128 and 1024, as a trace, in lanes and in lanes with three annotation
// rows, beside that of a 0x80000 one, the summary's build over the whole store, and the
// listing of a whole capture's annotation rows.
#include "qt_canvas.h"
#include "sample_buffer.h"
#include "sample_summary.h"
#include "settings_record.h"
#include "snapshot_view.h"
#include "trace_renderer.h"
#include "view_geometry.h"
#include "view_state.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 16 + 256 + 80; // grid, time scale and the remarks row

// The benchmarks of long captures give the store another capacity.
void useCapacity(std::uint32_t capacity) {
    if (theSampleBuffer.capacity != capacity) theSampleBuffer.construct(capacity);
}

void fillCapture() {
    useCapacity(kBaseCapacity);
    theSampleBuffer.clear();
    for (std::uint32_t i = 0; i < kBaseCapacity; ++i)
        theSampleBuffer.setSample(
            i, static_cast<unsigned>(128 + 100 * std::sin(i * 0.013) + (i * 2654435761u >> 29)));
    theSampleBuffer.length = kBaseCapacity;
}

PaintParams paintParams(std::uint32_t zoom) {
    PaintParams p;
    p.width = kWidth;
    p.height = kHeight;
    p.zoom = zoom;
    p.firstSample = 1000;
    p.gridShow = true;
    p.timeScale = true;
    p.remarksEnabled = true;
    p.digitWidth = 7;
    std::copy_n(theSettings.colors, kUsedColorSlots, p.colors.begin());
    return p;
}

PaintParams repaintParams(std::uint32_t zoom) {
    setDefaultSettings(theSettings);
    fillCapture();
    return paintParams(zoom);
}

struct DrawnText {
    QRect cell;
    QString text;
    TextStyle style;
};

// What a repaint hands the canvas besides its blocks: the trace points and the texts, in
// window coordinates.
struct Recording {
    std::vector<QPoint> points;
    std::vector<DrawnText> texts;
};

class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(Recording& recording, QPoint origin) : recording_(recording), origin_(origin) {}

    std::int32_t width() const override { return kWidth; }
    std::int32_t height() const override { return kHeight; }
    void fillRect(const Rect&, Rgb) override {}
    void patternBlock(std::int32_t, std::int32_t, std::int32_t, std::int32_t, Rgb) override {}
    void patternBlocks(std::span<const Rect>, Rgb) override {}
    void hatchBlocks(std::span<const Rect>, Rgb, Rgb) override {}
    void invertBlock(std::int32_t, std::int32_t, std::int32_t, std::int32_t, Rgb) override {}
    void polyline(std::span<const Point> points, Rgb) override {
        for (const Point& p : points) recording_.points.push_back(origin_ + QPoint(p.x, p.y));
    }
    void text(const Rect& cell, std::string_view text, const TextStyle& style) override {
        recording_.texts.push_back(
            {QRect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top)
                 .translated(origin_),
             QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), style});
    }
    std::int32_t textWidth(std::string_view text) const override {
        return static_cast<std::int32_t>(text.size()) * 6;
    }
    std::unique_ptr<Canvas> part(const Rect& area) override {
        return std::make_unique<RecordingCanvas>(recording_, origin_ + QPoint(area.left, area.top));
    }

private:
    Recording& recording_;
    QPoint origin_;
};

// Repaints of p into a window's image of its size, each as the view makes one.
void repaintLoop(benchmark::State& state, const PaintParams& p) {
    QImage window(p.width, p.height, QImage::Format_RGB32);
    const QFont font;
    for (auto _ : state) {
        QtCanvas canvas(window, font);
        drawTrace(canvas, p);
        benchmark::DoNotOptimize(window.constBits());
    }
}

void fullRepaint(benchmark::State& state) {
    repaintLoop(state, repaintParams(static_cast<std::uint32_t>(state.range(0))));
}

void barePolyline(benchmark::State& state) {
    const PaintParams p = repaintParams(static_cast<std::uint32_t>(state.range(0)));
    Recording recording;
    RecordingCanvas recorder(recording, QPoint(0, 0));
    drawTrace(recorder, p);
    state.counters["points"] = static_cast<double>(recording.points.size());

    QImage window(kWidth, kHeight, QImage::Format_RGB32);
    const QFont font;
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setFont(font);
        painter.fillRect(window.rect(), toQColor(p.colors[ColorWaveBackground]));
        painter.setPen(toQColor(p.colors[ColorWave]));
        painter.drawPolyline(recording.points.data(), static_cast<int>(recording.points.size()));
        for (const DrawnText& t : recording.texts) {
            painter.setPen(toQColor(t.style.color));
            painter.setBackgroundMode(t.style.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
            painter.drawText(t.cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t.text);
        }
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}

// A decode's worth of annotations over a capture of length samples, made once a length: three
// rows (bits, bytes, warnings) with a box every 8, 80 and 800 samples and texts of several
// lengths; with `frames` a fourth row of a box every 80 samples and one as long as the capture
// but for 500 samples at either end.
const AnnotationStore& laneAnnotations(std::uint64_t length, bool frames = false) {
    static std::map<std::pair<std::uint64_t, bool>, AnnotationStore> made;
    const std::pair key(length, frames);
    if (const auto found = made.find(key); found != made.end()) return found->second;
    StoreDecoder decoder{
        "bus",
        "Bus",
        {{"bit", "Bit"}, {"data", "Data"}, {"warnings", "Warnings"}, {"frame", "Frame"}},
        {{"bits", "Bits", {0}},
         {"data", "Data", {1}},
         {"warnings", "Warnings", {2}},
         {"frames", "Frames", {3}}}};
    AnnotationStore& store = made.emplace(key, AnnotationStore({decoder})).first->second;
    std::string error;
    store.select({AnnotationSelection::Scope::All, {}, false}, error);
    const std::string_view bits[] = {"1"};
    const std::string_view data[] = {"Data write: 3F", "DW: 3F", "3F"};
    const std::string_view warning[] = {"Missing ACK", "!"};
    for (std::uint64_t s = 0; s + 8 <= length; s += 8) store.add(0, 0, s, s + 8, bits);
    for (std::uint64_t s = 0; s + 80 <= length; s += 80) store.add(0, 1, s, s + 72, data);
    for (std::uint64_t s = 0; s + 800 <= length; s += 800)
        store.add(0, 2, s + 100, s + 180, warning);
    if (frames) {
        for (std::uint64_t s = 0; s + 80 <= length; s += 80) store.add(0, 3, s, s + 72, data);
        store.add(0, 3, 500, length - 500, data);
    }
    store.finish();
    return store;
}

// The same window showing the eight channels in lanes with three annotation rows beneath.
void lanesRepaint(benchmark::State& state) {
    PaintParams p = repaintParams(static_cast<std::uint32_t>(state.range(0)));
    const AnnotationStore& store = laneAnnotations(kBaseCapacity);
    ShownAnnotations shown{&store, annotationRows(store, {}), false};
    p.annotations = &shown;
    p.digitHeight = 13;
    p.lanes = layOutLanes(laneAreaHeight(kHeight, p.timeScale, p.remarksEnabled), 8, 3, 60, 0);
    repaintLoop(state, p);
}

// scope-cli snapshot's drawing of the whole capture on a 1920 x 1080 picture: its layout, the
// lanes and the three annotation rows, without the file.
void snapshotDrawing(benchmark::State& state) {
    repaintParams(1);
    const AnnotationStore& store = laneAnnotations(kBaseCapacity);
    const ShownAnnotations shown{&store, annotationRows(store, {}), false};
    SnapshotRequest request;
    request.width = 1920;
    request.height = 1080;
    request.annotations = &shown;
    request.longestLabel = 52;
    QImage picture(request.width, request.height, QImage::Format_RGB32);
    const QFont font;
    for (auto _ : state) {
        const PaintParams p = snapshotParams(request);
        QtCanvas canvas(picture, font);
        drawTrace(canvas, p);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// A store of length samples: a slow sine with noise, and a one-sample spike now and then.
void fillLongCapture(std::uint32_t length) {
    useCapacity(length);
    std::vector<std::uint8_t> period(4096);
    for (std::size_t i = 0; i < period.size(); ++i)
        period[i] = static_cast<std::uint8_t>(
            128 + 100 * std::sin(static_cast<double>(i) * 2 * std::numbers::pi / 4096));
    std::uint8_t* samples = theSampleBuffer.samples.get();
    for (std::uint32_t i = 0; i < length; ++i)
        samples[i] = static_cast<std::uint8_t>(period[i % 4096] + (i * 2654435761u >> 29));
    for (std::uint32_t i = 77; i < length; i += 100003) samples[i] = 0xFF;
    theSampleBuffer.length = length;
    noteStoreReplaced();
}

// Args: the length, the zoom (0: Zoom Fit; the others start in the middle of the capture) and
// the picture: 0 the trace, 1 lanes, 2 lanes with the three annotation rows of a decode of the
// whole capture, 3 with the row of frames besides. The remark row is off: a long capture's
// remark area is only made for a remark.
void longRepaint(benchmark::State& state) {
    const auto length = static_cast<std::uint32_t>(state.range(0));
    const auto zoom = static_cast<std::uint32_t>(state.range(1));
    const auto picture = state.range(2);
    setDefaultSettings(theSettings);
    theViewState = ViewState{};
    fillLongCapture(length);
    PaintParams p = paintParams(kZoomOneToOne);
    p.remarksEnabled = false;
    p.digitHeight = 13;
    ShownAnnotations shown;
    if (picture >= 2) {
        shown.store = &laneAnnotations(length, picture == 3);
        shown.rows = annotationRows(*shown.store, {});
        p.annotations = &shown;
        // The memory of the rows' blocks, made when the rows are listed.
        std::size_t blockBytes = 0;
        for (const ShownRow& row : shown.rows)
            for (std::size_t level = 0; level < row.blocks->levels(); ++level)
                blockBytes += shown.store->rowAnnotations(row.decoder, row.row).size() /
                              AnnotationBlocks::size(level) * sizeof(AnnotationBlock);
        state.counters["blockBytes"] = static_cast<double>(blockBytes);
    }
    if (picture != 0)
        p.lanes = layOutLanes(laneAreaHeight(kHeight, p.timeScale, p.remarksEnabled), 8,
                              static_cast<std::int32_t>(shown.rows.size()), 60, 0);
    ViewGeometry g;
    g.lanes = p.lanes;
    g.update(kWidth, 7, 13);
    if (zoom == 0) {
        g.zoomFit();
    } else {
        theSettings.zoom = zoom;
        theViewState.firstSample = length / 2;
    }
    g.update(kWidth, 7, 13);
    p.zoom = theSettings.zoom;
    p.zoomOut = theViewState.zoomOut;
    p.firstSample = theViewState.firstSample;
    state.counters["zoomOut"] = p.zoomOut;
    QImage first(kWidth, kHeight, QImage::Format_RGB32);
    QtCanvas canvas(first, QFont());
    drawTrace(canvas, p); // summarises the store
    repaintLoop(state, p);
}

void summaryBuild(benchmark::State& state) {
    const auto length = static_cast<std::uint32_t>(state.range(0));
    fillLongCapture(length);
    for (auto _ : state) {
        noteStoreReplaced();
        benchmark::DoNotOptimize(storeSummary().count());
    }
    state.counters["bytesPerSample"] = static_cast<double>(storeSummary().bytes()) / length;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
}

// The rows of a decode of the whole capture of length samples listed afresh, as the view lists
// them after a decode: each with its longest annotation and its blocks.
void rowsListing(benchmark::State& state) {
    const AnnotationStore& store = laneAnnotations(static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(annotationRows(store));
    state.counters["annotations"] = static_cast<double>(store.size());
}

BENCHMARK(fullRepaint)->Arg(1)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(longRepaint)
    ->ArgsProduct({{0x80000, 10000000, 100000000}, {0, 1, 128, 1024}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(summaryBuild)->Arg(0x80000)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond);
BENCHMARK(rowsListing)->Arg(0x80000)->Arg(100000000)->Unit(benchmark::kMillisecond);
BENCHMARK(snapshotDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(lanesRepaint)->Arg(1)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(barePolyline)->Arg(1)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the time scale
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
