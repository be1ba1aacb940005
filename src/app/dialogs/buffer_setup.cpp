#include "buffer_setup.h"

#include "chip_size.h"
#include "edit_history.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "waveform_generators.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::uint32_t kMinBufferSize = 1024;

bool startsWith(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The number at the start of a text, a sign allowed; 0 when there is none.
std::int64_t signedNumber(std::string_view text) {
    return static_cast<std::int32_t>(leadingNumber(text));
}

} // namespace

std::uint32_t bufferSizeFromText(std::string_view text, std::uint32_t limit) {
    std::int64_t size = signedNumber(text);
    if (!text.empty() && std::toupper(static_cast<unsigned char>(text.back())) == 'K') size *= 1024;
    // As an unsigned number a negative size is above every limit.
    if (size < 0) return limit;
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(size, kMinBufferSize, std::int64_t{limit}));
}

BufferSetup::BufferSetup(std::optional<std::uint32_t> longLimit)
    : longLimit(longLimit), initialSize(editSpan()),
      channelsText(std::to_string(theSettings.channelCount)) {}

int BufferSetup::initialChannelsEntry() const {
    for (std::size_t i = 0; i < kChannelEntries.size(); ++i)
        if (startsWith(kChannelEntries[i], channelsText)) return static_cast<int>(i);
    return -1;
}

std::string BufferSetup::limitText() const {
    return longLimit ? "At most " + std::to_string(*longLimit) + " samples" : std::string();
}

SizeList BufferSetup::sizeList() {
    initialSize = std::clamp(initialSize, kMinBufferSize, sizeLimit());
    const unsigned channels = leadingNumber(channelsText);
    const std::uint64_t limit = longLimit       ? *longLimit
                                : channels <= 4 ? 0x20000
                                : channels <= 8 ? 0x10000
                                                : 0x8000;
    SizeList list;
    std::uint64_t size = 1024;
    for (int i = 0; size <= limit; ++i, size *= 2) {
        list.entries.push_back(std::to_string(size / 1024) + "K");
        if (initialSize >= size) list.selected = i;
    }
    return list;
}

bool BufferSetup::store(std::string_view sizeText) const {
    const std::uint32_t size = bufferSizeFromText(sizeText, sizeLimit());
    // The store grows before anything is stored; it shrinks only with a new capture, since
    // the undo steps may reach past a smaller one.
    if (size > theSampleBuffer.capacity && !theSampleBuffer.holdCapture(size)) return false;
    theSettings.bufferSize = size;
    theSettings.channelCount = theSampleBuffer.setChannels(leadingNumber(channelsText));
    if (!sizeChosen) return false;
    SampleBuffer& buffer = theSampleBuffer;
    // Past the used length every sample repeats the last one, and past the length nothing is
    // shown: only what lies below both is data the user would lose.
    const std::uint32_t data = std::min(buffer.length, buffer.usedLength());
    const bool cut = size < data;
    if (cut && ReportBox(box::OkCancel | box::IconQuestion,
                         "The capture has %u samples. Cut it to %u?", data, size) != box::IdOk)
        return false;
    // The new length is a step of the history; the size and the channel count are settings.
    const EditScope step("Buffer", cut ? StoreRange{size, buffer.areaSize() - std::uint64_t{size}}
                                       : StoreRange{});
    if (!step) return false;
    // Cleared, so that a save, which keeps the used length, does not bring them back.
    if (cut) buffer.fillTail(size);
    buffer.length = size;
    return cut;
}
