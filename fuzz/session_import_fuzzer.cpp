// Feeds arbitrary bytes to the session file reader as Open meets a ".sr" file, then writes the
// capture it read as a session and reads that back.
//
// Byte 0 chooses how the file is met; the rest is the file:
//   bit 0  questions are answered OK (else Cancel)
#include "capture_document.h"
#include "capture_file.h"
#include "fuzz_support.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "sigrok_session.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t kUntouched = 0xA5;

bool isKnownBox(const std::string& text) {
    if (text == "Error read file" || text.starts_with("File too large,continue?\n")) return true;
    if (text.starts_with("The file has ") && text.ends_with(" channels: channels 1 to 8 are kept"))
        return true;
    return false;
}

SampleBuffer& scratch() {
    static SampleBuffer buffer(kBaseCapacity);
    return buffer;
}

// The scratch buffer as each run starts.
const std::vector<std::uint8_t>& untouched() {
    static const std::vector<std::uint8_t> bytes(scratch().areaSize(), kUntouched);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    recordBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = scratchFolder() + "/in.sr";
    if (!writeFile(path, data + 1, size - 1)) return 0;

    boxes().shown.clear();
    boxes().answerOk = data[0] & 1;
    setDefaultSettings(theSettings);
    theSettings.clockHz = 1000000;
    resetChannelSettings();
    SampleBuffer& buffer = scratch();
    std::memcpy(buffer.samples.get(), untouched().data(), untouched().size());
    CaptureFileHeader header{};
    header.clockHz = 77;

    CaptureRead read = readSession(path, kBaseCapacity);
    // The reader only reads: the document shows and asks.
    FUZZ_CHECK(boxes().shown.empty());
    FUZZ_CHECK(read.samples.count <= std::min<std::uint64_t>(read.totalSamples, kBaseCapacity));
    const int result = applyImport(std::move(read), buffer, header);
    for (const std::string& text : boxes().shown) FUZZ_CHECK(isKnownBox(text));
    if (result != 0) {
        // Nothing of the capture changes on failure.
        FUZZ_CHECK(header.clockHz == 77);
        FUZZ_CHECK(std::memcmp(buffer.samples.get(), untouched().data(), untouched().size()) == 0);
        for (unsigned i = 0; i < kChannelCount; ++i)
            FUZZ_CHECK(theChannelSettings[i].name == "C" + std::to_string(i + 1));
        return 0;
    }
    const std::uint32_t count = header.sampleCount;
    FUZZ_CHECK(count <= kBaseCapacity);
    FUZZ_CHECK(header.channelCount >= 1 && header.channelCount <= kChannelCount);
    // The read samples became the store: past them it holds what a fresh one does.
    FUZZ_CHECK(std::all_of(buffer.samples.get() + count, buffer.samples.get() + buffer.capacity,
                           [](std::uint8_t sample) { return sample == kEmptySample; }));
    for (const ChannelSettings& channel : theChannelSettings) {
        FUZZ_CHECK(!channel.name.empty() && channel.name.size() <= kMaxChannelName);
        for (char c : channel.name) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
    }

    // What was read is written and read back unchanged.
    if (theSampleBuffer.capacity != kBaseCapacity) theSampleBuffer.construct(kBaseCapacity);
    std::memcpy(theSampleBuffer.samples.get(), buffer.samples.get(), count);
    theSampleBuffer.length = count;
    theSettings.clockHz = header.clockHz;
    const std::array<ChannelSettings, kChannelCount> names = theChannelSettings;
    const std::string copy = scratchFolder() + "/out.sr";
    boxes().shown.clear();
    FUZZ_CHECK(writeSessionFile(copy) == 0);
    resetChannelSettings();
    theSettings.clockHz = 1;
    CaptureFileHeader again{};
    std::memset(buffer.samples.get(), kUntouched, count);
    FUZZ_CHECK(applyImport(readSession(copy, kBaseCapacity), buffer, again) == 0);
    FUZZ_CHECK(boxes().shown.empty());
    FUZZ_CHECK(again.sampleCount == count && again.clockHz == header.clockHz);
    FUZZ_CHECK(again.channelCount == kChannelCount);
    FUZZ_CHECK(std::memcmp(buffer.samples.get(), theSampleBuffer.samples.get(), count) == 0);
    for (unsigned i = 0; i < kChannelCount; ++i)
        FUZZ_CHECK(theChannelSettings[i].name == names[i].name);
    return 0;
}
