// A full repaint of a 1920-column view over a full capture, on the Qt canvas, at zoom 1
// (129 samples per column), 128 (one per column) and 1024 (eight columns per sample), beside
// the least any repaint of the same picture costs: the same background fill, one
// QPainter::drawPolyline of the same trace points and the same texts, into the same image.
#include "qt_canvas.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "trace_renderer.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 16 + 256 + 80; // grid, time scale and the remarks row

void fillCapture() {
    theSampleBuffer.clear();
    for (std::uint32_t i = 0; i < kBaseCapacity; ++i)
        theSampleBuffer.setSample(
            i, static_cast<unsigned>(128 + 100 * std::sin(i * 0.013) + (i * 2654435761u >> 29)));
    theSampleBuffer.length = kBaseCapacity;
}

PaintParams repaintParams(std::uint32_t zoom) {
    setDefaultSettings(theSettings);
    fillCapture();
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

void fullRepaint(benchmark::State& state) {
    const PaintParams p = repaintParams(static_cast<std::uint32_t>(state.range(0)));
    QImage window(kWidth, kHeight, QImage::Format_RGB32);
    const QFont font;
    for (auto _ : state) {
        QtCanvas canvas(window, font);
        drawTrace(canvas, p);
        benchmark::DoNotOptimize(window.constBits());
    }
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

BENCHMARK(fullRepaint)->Arg(1)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);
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
