#include "capture_document.h"

#include "capture_file.h"
#include "edit_history.h"
#include "file_formats.h"
#include "measure_text.h"
#include "path_text.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <string_view>
#include <utility>

void newCapture() {
    captureDescription.clear();
    // A size past what the memory now allows comes down to it; one the system still refuses
    // falls back to what the store holds.
    const std::uint32_t size = theSettings.bufferSize; // packed: a copy for std::min
    theSettings.bufferSize = std::min(size, captureLimit());
    if (!theSampleBuffer.holdCapture(theSettings.bufferSize))
        theSettings.bufferSize = theSampleBuffer.capacity;
    theSampleBuffer.length = theSettings.bufferSize;
    theSampleBuffer.clear();
    for (ChannelSettings& channel : theChannelSettings) channel.enabled = 1;
}

namespace {
std::string withExtension(std::string name, std::string_view extension) {
    replaceExtension(name, extension);
    return name;
}

// A file longer than what is kept of it is cut only when the user agrees.
bool acceptLength(std::uint64_t total, std::uint64_t kept) {
    return total <= kept ||
           ReportBox(box::OkCancel, "File too large,continue?\n%llu of its %llu samples are kept.",
                     static_cast<unsigned long long>(kept),
                     static_cast<unsigned long long>(total)) == box::IdOk;
}

// Reads path into buffer and header as Open reads it, at most limit samples: an import through
// its reader, any other file through the native reader. 0, or 1 after the message.
int readFile(const std::string& path, SampleBuffer& buffer, CaptureFileHeader& header,
             std::uint32_t limit) {
    if (const FileFormat* import = importFormatOf(path))
        return applyImport(import->read(path, limit), buffer, header);
    if (readCaptureFile(path, buffer, header, limit) != 0) return 1;
    if (acceptLength(header.sampleCount, buffer.capacity)) return 0;
    buffer.clear();
    captureDescription.clear();
    return 1;
}

// An import is read whole before the store is touched: a failure leaves the capture as it was.
int importCapture(const std::string& path) {
    CaptureFileHeader header{};
    if (readFile(path, theSampleBuffer, header, captureLimit()) != 0) return 1;
    theSampleBuffer.clearRemarks();
    captureDescription.clear();
    lastFileHeader = header;
    return 0;
}
} // namespace

int applyImport(CaptureRead read, SampleBuffer& buffer, CaptureFileHeader& header) {
    if (read.failure) {
        ReportBox(read.failure->style, "%s", read.failure->text.c_str());
        return 1;
    }
    const std::uint32_t count =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(read.samples.count, kLargestCapacity));
    if (!acceptLength(read.totalSamples, count)) return 1;
    if (!buffer.adoptSamples(read.samples.release(), count)) return 1;
    const std::uint32_t preset = theSettings.clockHz; // packed: copied before value_or binds it
    header = {};
    header.clockHz = read.clockHz.value_or(preset);
    header.sampleCount = count;
    header.channelCount = static_cast<std::uint8_t>(read.channelNames.size());
    // As a native file's table does, the file names the channels it holds and turns on those
    // it captured; Join keeps the channels past them.
    for (std::size_t i = 0; i < read.channelNames.size() && i < kChannelCount; ++i) {
        theChannelSettings[i].name = read.channelNames[i];
        theChannelSettings[i].enabled = read.channelsCaptured[i] ? 1 : 0;
    }
    if (read.channelCount > kChannelCount)
        ReportBox(box::IconWarning, "The file has %llu channels: channels 1 to 8 are kept",
                  static_cast<unsigned long long>(read.channelCount));
    return 0;
}

int openCapture(const std::string& path) {
    if (importFormatOf(path)) {
        if (importCapture(path) != 0) return 1;
    } else {
        if (!theSampleBuffer.setCapacity(kBaseCapacity)) return 1;
        theSampleBuffer.clear();
        if (readFile(path, theSampleBuffer, lastFileHeader, captureLimit()) != 0) return 1;
    }
    // Header fields are packed: copied before std::min and std::clamp take references.
    const std::uint32_t stored = lastFileHeader.sampleCount;
    const std::uint32_t clock = lastFileHeader.clockHz;
    theSampleBuffer.length = std::min(stored, theSampleBuffer.capacity);
    theSampleBuffer.fillTail(theSampleBuffer.length);
    lastFileHeader.clockHz = std::max<std::uint32_t>(clock, 1);
    theSettings.clockHz = lastFileHeader.clockHz;
    if (theSettings.channelCount < lastFileHeader.channelCount)
        theSettings.channelCount = lastFileHeader.channelCount;
    return 0;
}

int saveCapture(const std::string& path) {
    // A capture opened from an interchange file is saved back in that format, not as raw bytes
    // under its name.
    return saveFormatOf(path).save(path);
}

std::string saveAsName(std::string name, int filterIndex) {
    const FileFormat* format = saveAsFormatAt(filterIndex);
    if (extensionOf(name).empty() && format) name += std::string(".") + format->extension;
    return name;
}

int exportCaptureAs(const std::string& name, const FileFormat& format) {
    return format.exportTo(withExtension(name, std::string(".") + format.extension));
}

int exportCapture(const std::string& name, int filterIndex) {
    const FileFormat* format = exportFormatAt(filterIndex);
    if (!format) {
        ReportBox(box::IconError, "Unknown file type!");
        return 1;
    }
    return exportCaptureAs(name, *format);
}

namespace {
// Reads a second file into a temporary buffer for Join and Append, as Open would read it.
bool readSecondFile(const std::string& path, SampleBuffer& other, CaptureFileHeader& header) {
    return other.samples && readFile(path, other, header, captureLimit()) == 0;
}
} // namespace

int joinCapture(const std::string& path) {
    // The step opens before the read, which replaces the description and channel names.
    const EditScope step("Join file", wholeStore());
    if (!step) return 1;
    SampleBuffer other(kBaseCapacity);
    CaptureFileHeader header{};
    if (!readSecondFile(path, other, header)) return 1;
    const std::uint32_t stored = lastFileHeader.sampleCount;
    const std::uint32_t joined = header.sampleCount;
    const std::uint32_t n =
        std::min(std::max(stored, joined), std::max(theSampleBuffer.capacity, other.capacity));
    if (!theSampleBuffer.holdCapture(n)) return 1;
    // The store may have grown: its new positions are part of the step too.
    theEditHistory.include(wholeStore());
    // Past the other file's store every sample reads as its fill.
    const std::uint32_t otherEnd = other.capacity;
    if (!inChunks(n, ChunkOrder::Upward, atEachPosition([&other, otherEnd](std::uint32_t pos) {
                      theSampleBuffer.setSample(
                          pos, theSampleBuffer.sample(pos) |
                                   (pos < otherEnd ? other.sample(pos) : unsigned{kEmptySample}));
                  })))
        return 1;
    theSampleBuffer.length = n;
    theSampleBuffer.fillTail(n);
    return 0;
}

int appendCapture(const std::string& path) {
    const EditScope step("Append File", wholeStore());
    if (!step) return 1;
    SampleBuffer other(kBaseCapacity);
    CaptureFileHeader header{};
    if (!readSecondFile(path, other, header)) return 1;
    std::uint64_t a = lastFileHeader.sampleCount;
    std::uint64_t total = a + header.sampleCount;
    const std::uint32_t limit = captureLimit();
    if (total > limit) {
        ReportBox(box::Ok, "File size too large for append!");
        total = limit;
    }
    if (!theSampleBuffer.holdCapture(static_cast<std::uint32_t>(total))) return 1;
    theEditHistory.include(wholeStore());
    // The stored count is one more than the data, so the first appended sample replaces the
    // capture's trailing fill sample.
    if (a > 0 && a <= total) {
        std::uint8_t* to = theSampleBuffer.samples.get() + (a - 1);
        const std::uint8_t* from = other.samples.get();
        if (!inChunks(total - (a - 1), ChunkOrder::Upward,
                      [to, from](std::uint64_t first, std::uint64_t end) {
                          std::copy(from + first, from + end, to + first);
                      }))
            return 1;
    }
    theSampleBuffer.length = static_cast<std::uint32_t>(total);
    if (total >= 2) theSampleBuffer.fillTail(static_cast<std::uint32_t>(total - 2));
    return 0;
}
