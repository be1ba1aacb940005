#include "capture_document.h"

#include "capture_file.h"
#include "exchange_formats.h"
#include "measure_text.h"
#include "path_text.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "sigrok_session.h"
#include "vcd_file.h"

#include <algorithm>
#include <string_view>
#include <utility>

void newCapture() {
    captureDescription.clear();
    theSampleBuffer.length = theSettings.bufferSize;
    theSampleBuffer.clear();
    for (ChannelSettings& channel : theChannelSettings) channel.enabled = 1;
}

ImportFormat importFormatOf(const std::string& path) {
    const std::string extension = extensionOf(path);
    if (equalsIgnoreCase(extension, "vcd") && looksLikeVcd(path)) return ImportFormat::Vcd;
    if (equalsIgnoreCase(extension, "sr") && looksLikeSession(path)) return ImportFormat::Session;
    return ImportFormat::None;
}

namespace {
std::string withExtension(std::string name, std::string_view extension) {
    replaceExtension(name, extension);
    return name;
}

int readImport(const std::string& path, ImportFormat format, SampleBuffer& buffer,
               CaptureFileHeader& header) {
    return format == ImportFormat::Vcd ? readVcdFile(path, buffer, header)
                                       : readSessionFile(path, buffer, header);
}

// The reader fills a scratch buffer, which replaces the capture's samples only once the whole
// file was read.
int importCapture(const std::string& path, ImportFormat format) {
    SampleBuffer scratch(theSampleBuffer.capacity);
    if (!scratch.samples) return 1;
    CaptureFileHeader header{};
    if (readImport(path, format, scratch, header) != 0) return 1;
    std::swap(theSampleBuffer.samples, scratch.samples);
    theSampleBuffer.clearRemarks();
    captureDescription.clear();
    lastFileHeader = header;
    return 0;
}
} // namespace

int openCapture(const std::string& path) {
    if (const ImportFormat format = importFormatOf(path); format != ImportFormat::None) {
        if (importCapture(path, format) != 0) return 1;
    } else {
        theSampleBuffer.clear();
        if (readCaptureFile(path, theSampleBuffer, lastFileHeader) != 0) return 1;
    }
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
    // A capture opened from an interchange file is saved back in that format, not as raw bytes
    // under its name.
    const std::string extension = extensionOf(path);
    if (equalsIgnoreCase(extension, "vcd")) return writeVcdFile(path);
    if (equalsIgnoreCase(extension, "sr")) return writeSessionFile(path);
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
    case 4:
        return writeVcdFile(withExtension(name, ".vcd"));
    case 5:
        return writeSessionFile(withExtension(name, ".sr"));
    default:
        ReportBox(box::IconError, "Unknown file type!");
        return 1;
    }
}

namespace {
// Reads a second file into a temporary buffer for Join and Append, as Open would read it.
bool readSecondFile(const std::string& path, SampleBuffer& other, CaptureFileHeader& header) {
    if (!other.samples) return false;
    if (const ImportFormat format = importFormatOf(path); format != ImportFormat::None)
        return readImport(path, format, other, header) == 0;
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
