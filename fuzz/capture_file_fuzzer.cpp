// Feeds arbitrary bytes to the capture file reader as the program's Open, Join file and Append
// File do, then saves the capture natively and reads it back.
//
// Byte 0 chooses how the file is met; the rest is the file:
//   bit 0     the name ends in ".kta" (else ".raw")
//   bit 1     questions are answered OK (else Cancel)
//   bit 2     remarks are enabled
//   bits 3-4  the channel count before the open: 1, 2, 4 or 8
#include "capture_document.h"
#include "capture_file.h"
#include "fuzz_support.h"
#include "measure_text.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every text the reader, the writer and the file commands may show.
bool isKnownBox(const std::string& text, const std::string& path) {
    static const std::array<const char*, 11> known = {
        "Unsupported file version",
        "Unknown data type",
        "Too many channels unsupported!",
        "Header size error!",
        "Error read file",
        "Error open file",
        "Error write file",
        "File size too large for append!",
        "Buffer too small!",
        "Error Memory allocation!",
        "The description is longer than 1 MiB: its first 1 MiB is kept",
    };
    if (text == "Error open file:\n" + path) return true;
    if (text.rfind("File too large,continue?\n", 0) == 0) return true;
    return std::find(known.begin(), known.end(), text) != known.end();
}

// The program's start-up state, with the choices of the control byte.
void resetState(std::uint8_t control) {
    setDefaultSettings(theSettings);
    theSettings.clockHz = 1000000;
    theSettings.bufferSize = kBaseCapacity;
    theSettings.remarksEnabled = (control >> 2) & 1;
    static constexpr unsigned channelChoices[] = {1, 2, 4, 8};
    theSettings.channelCount = channelChoices[(control >> 3) & 3];
    theSampleBuffer.valueMask = 0xFF;
    theSampleBuffer.clear();
    theSampleBuffer.length = kBaseCapacity;
    resetChannelSettings();
    captureDescription.clear();
    lastFileHeader = {};
}

struct Snapshot {
    std::vector<std::uint8_t> samples; // positions 0 .. kBaseCapacity - 1
    std::uint32_t length = 0;
    std::string description;
    std::array<ChannelSettings, kChannelCount> channels;
};

Snapshot takeSnapshot() {
    Snapshot s;
    s.samples.assign(theSampleBuffer.samples.get(), theSampleBuffer.samples.get() + kBaseCapacity);
    s.length = theSampleBuffer.length;
    s.description = captureDescription;
    s.channels = theChannelSettings;
    return s;
}

// What a successful open leaves behind, whatever the file held.
void checkOpened(bool raw, const std::uint8_t* file, std::size_t size) {
    FUZZ_CHECK(theSampleBuffer.length <= kBaseCapacity);
    FUZZ_CHECK(lastFileHeader.clockHz >= 1 && lastFileHeader.clockHz <= kMaxClockHz);
    FUZZ_CHECK(theSettings.clockHz == lastFileHeader.clockHz);
    FUZZ_CHECK(theSettings.channelCount >= 1 && theSettings.channelCount <= kChannelCount);
    for (const ChannelSettings& channel : theChannelSettings)
        FUZZ_CHECK(channel.name.size() <= kMaxChannelName);
    FUZZ_CHECK(captureDescription.find('\0') == std::string::npos);
    // The tail past the length is fill.
    const std::uint32_t end = std::min(theSampleBuffer.length + 64, kBaseCapacity);
    for (std::uint32_t pos = theSampleBuffer.length; pos < end; ++pos)
        FUZZ_CHECK(theSampleBuffer.sample(pos) == kEmptySample);
    if (raw) {
        // Every byte is a sample; the clock stays and nothing else is taken from the file.
        FUZZ_CHECK(theSampleBuffer.length == std::min<std::size_t>(size, kBaseCapacity));
        FUZZ_CHECK(std::memcmp(theSampleBuffer.samples.get(), file, theSampleBuffer.length) == 0);
        FUZZ_CHECK(theSettings.clockHz == 1000000);
        FUZZ_CHECK(captureDescription.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    recordBoxes();
    // Append is cut at the capture limit: held at the base store, so that the layout checked
    // below does not follow the machine's free memory.
    fixCaptureLimit(kBaseCapacity);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    const std::uint8_t* file = data + 1;
    const std::size_t fileSize = size - 1;
    const bool nativeName = control & 1;
    const std::string path = scratchFolder() + (nativeName ? "/in.kta" : "/in.raw");
    if (!writeFile(path, file, fileSize)) return 0;

    boxes().shown.clear();
    boxes().answerOk = (control >> 1) & 1;
    resetState(control);

    // Open.
    const int opened = openCapture(path);
    for (const std::string& text : boxes().shown) FUZZ_CHECK(isKnownBox(text, path));
    const bool raw = !nativeName || fileSize < 3 || std::memcmp(file, "KTA", 3) != 0;
    if (raw) FUZZ_CHECK(opened == 0 || (fileSize > kBaseCapacity && !boxes().answerOk));
    if (opened != 0) {
        // The same bytes fail the same way for Join and Append.
        FUZZ_CHECK(joinCapture(path) == 1 && appendCapture(path) == 1);
        return 0;
    }
    checkOpened(raw, file, fileSize);
    const Snapshot openedState = takeSnapshot();

    // Join of the same file: x | x == x, the length stays.
    FUZZ_CHECK(joinCapture(path) == 0);
    FUZZ_CHECK(theSampleBuffer.length == openedState.length);
    FUZZ_CHECK(std::memcmp(theSampleBuffer.samples.get(), openedState.samples.data(),
                           openedState.length) == 0);
    FUZZ_CHECK(captureDescription == openedState.description);

    // Append of the same file: its samples follow from the capture's last stored position on,
    // the result cut at 0x80000 and filled from two before its end.
    boxes().shown.clear();
    FUZZ_CHECK(appendCapture(path) == 0);
    const std::uint64_t a = lastFileHeader.sampleCount;
    const std::uint64_t total = std::min<std::uint64_t>(a * 2, kBaseCapacity);
    FUZZ_CHECK(theSampleBuffer.length == total);
    const auto& shown = boxes().shown;
    FUZZ_CHECK(
        (a * 2 > kBaseCapacity) ==
        (std::find(shown.begin(), shown.end(), "File size too large for append!") != shown.end()));
    std::vector<std::uint8_t> expected = openedState.samples;
    const std::uint64_t kept = total >= 2 ? total - 2 : 0;
    if (a > 0 && a <= total && a - 1 < kept)
        std::copy_n(openedState.samples.begin(), kept - (a - 1), expected.begin() + (a - 1));
    std::fill(expected.begin() + kept, expected.end(), kEmptySample);
    FUZZ_CHECK(std::memcmp(theSampleBuffer.samples.get(), expected.data(), kBaseCapacity) == 0);

    // Save natively and read it back: what the format keeps comes back unchanged.
    const Snapshot saved = takeSnapshot();
    const unsigned channels = theSettings.channelCount;
    const std::uint32_t clock = theSettings.clockHz;
    const std::vector<std::uint8_t> remarks(theSampleBuffer.remarks.get(),
                                            theSampleBuffer.remarks.get() +
                                                theSampleBuffer.capacity + 1);
    const std::string copy = scratchFolder() + "/out.kta";
    boxes().shown.clear();
    FUZZ_CHECK(saveCapture(copy) == 0);
    const std::uint32_t stored = lastFileHeader.sampleCount;
    FUZZ_CHECK(stored >= 1 && stored <= kBaseCapacity);
    theSampleBuffer.clear();
    captureDescription = "changed";
    for (ChannelSettings& channel : theChannelSettings) channel = {"x", 0, 1};
    theSettings.clockHz = 1;
    FUZZ_CHECK(openCapture(copy) == 0);
    FUZZ_CHECK(boxes().shown.empty());

    FUZZ_CHECK(theSampleBuffer.length == stored);
    FUZZ_CHECK(theSettings.clockHz == clock && theSettings.channelCount == channels);
    FUZZ_CHECK(lastFileHeader.channelCount == channels);
    FUZZ_CHECK(captureDescription == saved.description);
    for (unsigned i = 0; i < channels; ++i) {
        const ChannelSettings& was = saved.channels[i];
        const ChannelSettings& now = theChannelSettings[i];
        FUZZ_CHECK(now.name == was.name && now.enabled == was.enabled &&
                   now.highlighted == was.highlighted);
    }
    // Up to four channels are packed: only the low bits of each sample are stored.
    const unsigned bits = channels <= 1 ? 1 : channels == 2 ? 2 : channels <= 4 ? 4 : 8;
    const unsigned mask = (1u << bits) - 1;
    for (std::uint32_t pos = 0; pos < stored; ++pos)
        FUZZ_CHECK(theSampleBuffer.sample(pos) == (saved.samples[pos] & mask));
    if (theSettings.remarksEnabled)
        FUZZ_CHECK(std::memcmp(theSampleBuffer.remarks.get(), remarks.data(), remarks.size()) == 0);
    return 0;
}
