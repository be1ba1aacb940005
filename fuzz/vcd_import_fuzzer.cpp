// Feeds arbitrary bytes to the VCD reader as Open meets them, then writes what it read as VCD
// and reads that back.
//
// Byte 0 chooses how the file is met; the rest is the file:
//   bit 0  questions are answered OK (else Cancel)
#include "capture_document.h"
#include "capture_file.h"
#include "fuzz_support.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "vcd_reader.h"
#include "vcd_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

bool isKnownBox(const std::string& text) {
    static const std::string kept = " channels: channels 1 to 8 are kept";
    return text == "Error read file" || text.rfind("File too large,continue?\n", 0) == 0 ||
           (text.rfind("The file has ", 0) == 0 && text.size() > kept.size() &&
            text.compare(text.size() - kept.size(), kept.size(), kept) == 0);
}

void resetState() {
    setDefaultSettings(theSettings);
    theSettings.clockHz = 1000000;
    theSettings.bufferSize = kBaseCapacity;
    theSettings.channelCount = 8;
    theSampleBuffer.valueMask = 0xFF;
    theSampleBuffer.clear();
    theSampleBuffer.length = kBaseCapacity;
    resetChannelSettings();
    captureDescription = "before";
}

bool isWireName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '_';
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    recordBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = scratchFolder() + "/in.vcd";
    if (!writeFile(path, data + 1, size - 1)) return 0;
    static SampleBuffer scratch(kBaseCapacity);
    boxes().shown.clear();
    boxes().answerOk = data[0] & 1;
    resetState();
    std::memset(scratch.samples.get(), 0x55, kBaseCapacity);

    CaptureFileHeader header{};
    header.version = 99;
    CaptureRead read = readVcd(path, kBaseCapacity);
    // The reader only reads: the document shows and asks.
    FUZZ_CHECK(boxes().shown.empty());
    FUZZ_CHECK(read.samples.count <= std::min<std::uint64_t>(read.totalSamples, kBaseCapacity));
    const int result = applyImport(std::move(read), scratch, header);
    for (const std::string& text : boxes().shown) FUZZ_CHECK(isKnownBox(text));
    if (result != 0) {
        // Nothing of the capture is touched.
        FUZZ_CHECK(header.version == 99);
        FUZZ_CHECK(captureDescription == "before");
        for (unsigned i = 0; i < kChannelCount; ++i)
            FUZZ_CHECK(theChannelSettings[i].name == "C" + std::to_string(i + 1));
        return 0;
    }
    const std::uint32_t count = header.sampleCount;
    const unsigned channels = header.channelCount;
    FUZZ_CHECK(count <= kBaseCapacity);
    FUZZ_CHECK(channels >= 1 && channels <= kChannelCount);
    FUZZ_CHECK(header.version == 0 && header.bitsPerSample == 0);
    // The description is the document's: an import read for Join keeps it.
    FUZZ_CHECK(captureDescription == "before");
    for (const ChannelSettings& channel : theChannelSettings)
        FUZZ_CHECK(!channel.name.empty() && channel.name.size() <= kMaxChannelName);
    for (std::uint32_t pos = 0; pos < count; ++pos)
        FUZZ_CHECK(scratch.sample(pos) >> channels == 0);

    // What was read, written and read again, comes back unchanged.
    std::memcpy(theSampleBuffer.samples.get(), scratch.samples.get(), count);
    theSampleBuffer.length = count;
    const std::uint32_t clock = header.clockHz;
    theSettings.clockHz = std::max<std::uint32_t>(clock, 1);
    const std::string copy = scratchFolder() + "/out.vcd";
    boxes().shown.clear();
    FUZZ_CHECK(writeVcdFile(copy) == 0);
    std::memset(scratch.samples.get(), 0x55, kBaseCapacity);
    FUZZ_CHECK(applyImport(readVcd(copy, kBaseCapacity), scratch, header) == 0);
    FUZZ_CHECK(boxes().shown.empty());
    FUZZ_CHECK(header.sampleCount == count);
    FUZZ_CHECK(header.clockHz == theSettings.clockHz);
    FUZZ_CHECK(header.channelCount == kChannelCount);
    FUZZ_CHECK(std::memcmp(scratch.samples.get(), theSampleBuffer.samples.get(), count) == 0);
    for (const ChannelSettings& channel : theChannelSettings) FUZZ_CHECK(isWireName(channel.name));
    return 0;
}
