#include "spectrum_renderer.h"

#include "spectrum.h"

#include <algorithm>

namespace {
constexpr std::int32_t kAxisLeft = 20;   // x of the vertical axis
constexpr std::int32_t kAxisBottom = 20; // distance of the horizontal axis from the bottom
constexpr float kLeastMaxValue = 0.01f;
} // namespace

void computeSpectrum(SpectrumValues& spectrum, const SampleBuffer& buffer) {
    spectrum.count = kSpectrumBars;
    const std::array<float, kSpectrumBins> bins = captureSpectrum(buffer);
    std::copy(bins.begin(), bins.end(), spectrum.values.begin());
    spectrum.maxValue = 0.0f;
    for (std::int32_t i = 0; i < kSpectrumBars; ++i)
        spectrum.maxValue = std::max(spectrum.maxValue, spectrum.values[i]);
}

void drawSpectrum(Canvas& canvas, SpectrumValues& spectrum) {
    const std::int32_t right = canvas.width();
    const std::int32_t bottom = canvas.height();
    canvas.fillRect({0, 0, right, bottom}, kSpectrumBackground);

    const std::int32_t baseline = bottom - kAxisBottom;
    const Point axes[] = {{kAxisLeft, 2}, {kAxisLeft, baseline}, {right - 2, baseline}};
    canvas.polyline(axes, kSpectrumForeground);

    if (spectrum.maxValue < kLeastMaxValue) spectrum.maxValue = kLeastMaxValue;
    const float scale = static_cast<float>(bottom - 21) / spectrum.maxValue;
    // Each bar starts on the axis and leaves out its end pixel, so a bar of height h covers
    // h pixels and the largest value stops just below the top edge.
    for (std::int32_t i = 0; i < spectrum.count; ++i) {
        const std::int32_t x = kAxisLeft + 1 + i;
        const auto h = static_cast<std::int32_t>(scale * spectrum.values[i]);
        const Point bar[] = {{x, baseline}, {x, baseline - h}};
        canvas.polyline(bar, kSpectrumForeground);
    }
}
