// A full repaint of a 1920-column view over a full capture, on the Qt canvas, at zoom 1
// (129 samples per column), 128 (one per column) and 1024 (eight columns per sample).
#include "qt_canvas.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "trace_renderer.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 16 + 256 + 80; // grid, time scale and the remarks row

void fillCapture() {
    theSampleBuffer.clear();
    for (std::uint32_t i = 0; i < kMaxSamples; ++i)
        theSampleBuffer.setSample(
            i, static_cast<unsigned>(128 + 100 * std::sin(i * 0.013) + (i * 2654435761u >> 29)));
    theSampleBuffer.length = kMaxSamples;
}

void fullRepaint(benchmark::State& state) {
    setDefaultSettings(theSettings);
    fillCapture();
    PaintParams p;
    p.width = kWidth;
    p.height = kHeight;
    p.zoom = static_cast<std::uint32_t>(state.range(0));
    p.firstSample = 1000;
    p.gridShow = true;
    p.timeScale = true;
    p.remarksEnabled = true;
    p.digitWidth = 7;
    std::copy_n(theSettings.colors, kUsedColorSlots, p.colors.begin());

    QImage window(kWidth, kHeight, QImage::Format_RGB32);
    const QFont font;
    for (auto _ : state) {
        QtCanvas canvas(window, font);
        drawTrace(canvas, p);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(fullRepaint)->Arg(1)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the time scale
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
