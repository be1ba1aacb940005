// Printing: one full A4 page at 600 dpi (8 channels, zoom 128, grid on) through the page
// renderer onto an image and onto a PDF page, and the PDF of a full capture (59 pages) as
// scope-cli print writes it. The capture is a 1 kHz sine at 1 MHz, as `scope-cli generate
// sinus --freq 1000` makes it, or noise, where almost every sample changes some channel.
#include "pdf_pages.h"
#include "print_page.h"
#include "qt_canvas.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "waveform_generators.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int kPageWidth = 4958; // A4 at 600 dpi, no margins
constexpr int kPageHeight = 7017;

enum Capture { Sine = 0, Noise = 1 };

void fillCapture(benchmark::State& state) {
    setDefaultSettings(theSettings);
    resetChannelSettings();
    theSampleBuffer.clear();
    const float w = sineStep(1000, 1000000);
    ProgramRandom random;
    for (std::uint32_t i = 0; i < kBaseCapacity; ++i)
        theSampleBuffer.setSample(i, state.range(0) == Sine ? sineSample(i, w, 100)
                                                            : random.next() & 0xFF);
    theSampleBuffer.length = kBaseCapacity;
    state.SetLabel(state.range(0) == Sine ? "sine" : "noise");
}

void pageOnImage(benchmark::State& state) {
    fillCapture(state);
    QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
    const QFont font;
    for (auto _ : state) {
        QtCanvas canvas(page, font);
        drawPrintPage(canvas, 30);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(pageOnImage)->Arg(Sine)->Arg(Noise)->Unit(benchmark::kMillisecond);

void pageOnPdf(benchmark::State& state) {
    fillCapture(state);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&file);
            writer.setResolution(600);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QtCanvas canvas(writer, QFont());
            drawPrintPage(canvas, 30);
        }
        bytes = file.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(pageOnPdf)->Arg(Sine)->Arg(Noise)->Unit(benchmark::kMillisecond);

void capturePdf(benchmark::State& state) {
    fillCapture(state);
    const std::string path =
        (std::filesystem::temp_directory_path() / "scope-print-bench.pdf").string();
    PdfResult result;
    for (auto _ : state) result = writeCapturePdf(path, PdfPaper::A4, 600);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    state.counters["pages"] = result.pages;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(capturePdf)->Arg(Sine)->Arg(Noise)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the labels
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
