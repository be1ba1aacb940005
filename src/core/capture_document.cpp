#include "capture_document.h"

#include "capture_file.h"
#include "exchange_formats.h"
#include "measure_text.h"
#include "path_text.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>

void newCapture() {
    captureDescription.clear();
    theSampleBuffer.length = theSettings.bufferSize;
    theSampleBuffer.clear();
    for (ChannelSettings& channel : theChannelSettings) channel.enabled = 1;
}

int openCapture(const std::string& path) {
    theSampleBuffer.clear();
    if (readCaptureFile(path, theSampleBuffer, lastFileHeader) != 0) return 1;
    // Header fields are packed: copied before std::min and std::clamp take references.
    const std::uint32_t stored = lastFileHeader.sampleCount;
    const std::uint32_t clock = lastFileHeader.clockHz;
    theSampleBuffer.length = std::min(stored, kMaxSamples);
    theSampleBuffer.fillTail(theSampleBuffer.length);
    lastFileHeader.clockHz = std::clamp<std::uint32_t>(clock, 1, kMaxClockHz);
    theSettings.clockHz = lastFileHeader.clockHz;
    if (theSettings.channelCount < lastFileHeader.channelCount)
        theSettings.channelCount = lastFileHeader.channelCount;
    return 0;
}

int saveModeFor(const std::string& path) {
    std::string extension = extensionOf(path);
    if (equalsIgnoreCase(extension, "kta")) return 1;
    if (equalsIgnoreCase(extension, "raw")) return 2;
    if (equalsIgnoreCase(extension, "txt")) return 3;
    return 0;
}

int saveCapture(const std::string& path) {
    return writeCaptureFile(path, saveModeFor(path));
}

std::string saveAsName(std::string name, int filterIndex) {
    static constexpr const char* extensions[] = {".kta", ".raw", ".txt"};
    if (extensionOf(name).empty() && filterIndex >= 1 && filterIndex <= 3)
        name += extensions[filterIndex - 1];
    return name;
}

int exportCapture(const std::string& name, int filterIndex) {
    switch (filterIndex) {
    case 1:
        return exportRaw(name);
    case 2:
        return exportCsv(name);
    case 3:
        return exportText(name);
    default:
        ReportBox(box::IconError, "Unknown file type!");
        return 1;
    }
}

namespace {
// Reads a second file into a temporary buffer for Join and Append.
bool readSecondFile(const std::string& path, SampleBuffer& other, CaptureFileHeader& header) {
    if (!other.samples) return false;
    return readCaptureFile(path, other, header) == 0;
}
} // namespace

int joinCapture(const std::string& path) {
    SampleBuffer other(kMaxSamples);
    CaptureFileHeader header{};
    if (!readSecondFile(path, other, header)) return 1;
    const std::uint32_t stored = lastFileHeader.sampleCount;
    const std::uint32_t joined = header.sampleCount;
    std::uint32_t n = std::min(std::max(stored, joined), kMaxSamples);
    theSampleBuffer.length = n;
    for (std::uint32_t pos = 0; pos < n; ++pos)
        theSampleBuffer.setSample(pos, theSampleBuffer.sample(pos) | other.sample(pos));
    theSampleBuffer.fillTail(n);
    return 0;
}

int appendCapture(const std::string& path) {
    SampleBuffer other(kMaxSamples);
    CaptureFileHeader header{};
    if (!readSecondFile(path, other, header)) return 1;
    std::uint64_t a = lastFileHeader.sampleCount;
    std::uint64_t total = a + header.sampleCount;
    if (total > kMaxSamples) {
        ReportBox(box::Ok, "File size too large for append!");
        total = kMaxSamples;
    }
    theSampleBuffer.length = static_cast<std::uint32_t>(total);
    // The stored count is one more than the data, so the first appended sample replaces the
    // capture's trailing fill sample.
    if (a > 0 && a <= total) {
        std::uint32_t count = static_cast<std::uint32_t>(total - (a - 1));
        std::copy_n(other.samples.get(), count, theSampleBuffer.samples.get() + (a - 1));
    }
    if (total >= 2) theSampleBuffer.fillTail(static_cast<std::uint32_t>(total - 2));
    return 0;
}
