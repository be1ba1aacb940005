// Feeds arbitrary bytes to the clipboard block decoder and pastes the result into the capture:
// the first four input bytes are the cursor, the rest is the block. Nothing may land past the
// last sample position and the pasted samples must be the block's.
#include "clipboard_block.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "view_state.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

constexpr std::uint8_t kCanary = 0xA5;

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    static const bool once = [] {
        setDefaultSettings(theSettings);
        return true;
    }();
    (void)once;
    std::uint32_t cursor = 0;
    std::memcpy(&cursor, data, 4);
    // Cursors past the end matter only near it: fold most of them into the capture.
    if (cursor > kBaseCapacity + 16) cursor %= kBaseCapacity + 16;
    const std::span<const std::uint8_t> bytes(data + 4, size - 4);

    SampleBuffer& buffer = theSampleBuffer;
    std::memset(buffer.samples.get() + kBaseCapacity, kCanary, kSlackBytes);
    theViewState = ViewState{0, static_cast<std::int32_t>(cursor), -1, -1, 0};

    const std::optional<DecodedBlock> block = decodeBlock(bytes);
    if (!block) {
        check(bytes.size() < 4);
        return 0;
    }
    check(block->samples.size() == std::size_t{block->count} * blockBytesPerSample());
    check(block->samples.size() <= bytes.size() - 4);
    pasteBlock(*block);

    const std::uint32_t written =
        static_cast<std::uint32_t>(theViewState.selEnd - theViewState.selBegin);
    check(theViewState.selActive == 1);
    check(written <= block->count);
    if (cursor < kBaseCapacity) {
        check(theViewState.selBegin == static_cast<std::int32_t>(cursor));
        check(cursor + written <= kBaseCapacity);
        check(written == std::min(block->count, kBaseCapacity - cursor));
        check(std::memcmp(buffer.samples.get() + cursor, block->samples.data(), written) == 0);
    } else {
        check(written == 0);
    }
    check(buffer.length <= buffer.capacity);
    for (std::uint32_t i = kBaseCapacity; i < kBaseCapacity + kSlackBytes; ++i)
        check(buffer.samples[i] == kCanary);

    // Leave the capture as found so that each input starts alike.
    if (written > 0) std::memset(buffer.samples.get() + cursor, kEmptySample, written);
    std::memset(buffer.samples.get() + kBaseCapacity, kEmptySample, kSlackBytes);
    return 0;
}
