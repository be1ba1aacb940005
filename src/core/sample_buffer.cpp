/*
 * Keeps a capture as one-byte samples beside a remark area of the same size, with an index over
 * the remark bytes that must follow each change to them. Resizing, adopting and clearing prepare
 * both areas and their slack; the searches, packing and remark calls then work on positions inside
 * them. The capture limit is derived from the memory available, and the channel masks from the
 * global settings and the channel records. The settings also decide whether remarks are written or
 * moved along with samples.
 */
#include "sample_buffer.h"

#include "report_box.h"
#include "sample_summary.h"
#include "settings_record.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

#include <unistd.h>

SampleBuffer theSampleBuffer(kBaseCapacity);
std::array<ChannelSettings, kChannelCount> theChannelSettings;

namespace {
constexpr std::uint32_t kClearedSlack = 1280;
constexpr std::uint32_t kClearedRemarkSlack = 1025;
// fillTail clears this far past the capacity.
constexpr std::uint32_t kTailSlack = 0x400;

void memoryError() {
    ReportBoxWithCaption("Error", box::IconError, "Error Memory allocation!");
}

bool packedWidth(unsigned bits) {
    return bits == 1 || bits == 2 || bits == 4;
}
} // namespace

// Unlike setCapacity this drops the old contents first, so refused memory leaves an empty store of
// capacity 0.
void SampleBuffer::construct(std::uint32_t newCapacity) {
    noteStoreReplaced();
    valueMask = 0xFF;
    destroy();
    if (!samples.resize(std::size_t{newCapacity} + kSlackBytes) ||
        !remarks.resize(std::size_t{newCapacity} + kSlackBytes)) {
        destroy();
        memoryError();
        return;
    }
    // Both areas start zeroed: clear() writes the samples it covers, and the remark area is
    // left untouched until a remark is written.
    capacity = newCapacity;
    std::memset(samples.get(), kEmptySample, std::size_t{capacity} + kClearedSlack);
    remarkIndex.reset(areaSize());
}

void SampleBuffer::destroy() {
    samples.reset();
    remarks.reset();
    capacity = 0;
    remarkIndex.reset(0);
}

bool SampleBuffer::setCapacity(std::uint32_t newCapacity) {
    newCapacity = std::min(newCapacity, kLargestCapacity);
    if (!samples) {
        construct(newCapacity);
        return samples.get() != nullptr;
    }
    if (newCapacity == capacity) return true;
    const std::size_t oldBytes = samples.size();
    const std::size_t bytes = std::size_t{newCapacity} + kSlackBytes;
    if (!samples.resize(bytes)) {
        memoryError();
        return false;
    }
    if (!remarks.resize(bytes)) {
        // The capacity changes only after both areas have their new size, so a refused remark area
        // sends the samples back to their old size.
        samples.resize(oldBytes);
        memoryError();
        return false;
    }
    const std::uint32_t kept = std::min(capacity, newCapacity);
    capacity = newCapacity;
    // The fill starts at kept, so it also overwrites the old slack. Growing from 0x80000 to
    // 0x100000 fills 0x80000 up to 0x100500 with the empty sample, and the next line zeroes the
    // last 768 bytes of slack.
    std::memset(samples.get() + kept, kEmptySample, std::size_t{capacity} + kClearedSlack - kept);
    std::memset(samples.get() + capacity + kClearedSlack, 0, kSlackBytes - kClearedSlack);
    remarks.zero(kept, bytes - kept);
    remarkIndex.resize(bytes);
    // With areas of capacity plus slack this span is the 2048 bytes after kept: the part of the
    // old area that was just zeroed and is still inside the new one.
    remarkIndex.recount(remarks.get(), kept, std::min(oldBytes, bytes) - kept);
    return true;
}

bool SampleBuffer::holdCapture(std::uint32_t n) {
    return setCapacity(std::max(kBaseCapacity, n));
}

bool SampleBuffer::adoptSamples(StoreArea area, std::uint32_t count) {
    count = std::min(count, kLargestCapacity);
    const std::uint32_t newCapacity = std::max(kBaseCapacity, count);
    const std::size_t bytes = std::size_t{newCapacity} + kSlackBytes;
    // Both resizes come before the move, so a failure returns while the store still has its own
    // samples.
    if (!area.resize(bytes) || !remarks.resize(bytes)) {
        memoryError();
        return false;
    }
    noteStoreReplaced();
    samples = std::move(area);
    capacity = newCapacity;
    // A capture of 1000 samples gets the base capacity, and positions 1000 up to 0x80500 become
    // empty samples.
    std::memset(samples.get() + count, kEmptySample, std::size_t{capacity} + kClearedSlack - count);
    std::memset(samples.get() + capacity + kClearedSlack, 0, kSlackBytes - kClearedSlack);
    remarks.zero(0, bytes);
    remarkIndex.reset(bytes);
    return true;
}

void SampleBuffer::clear() {
    if (!samples) return;
    noteStoreReplaced();
    std::memset(samples.get(), kEmptySample, std::size_t{capacity} + kClearedSlack);
    clearRemarks();
}

void SampleBuffer::clearRemarks() {
    remarks.zero(0, std::size_t{capacity} + kClearedRemarkSlack);
    remarkIndex.reset(areaSize());
    // The last 1023 bytes of the area are not cleared above, so they are counted again after the
    // reset to keep the index in step with them.
    remarkIndex.recount(remarks.get(), std::size_t{capacity} + kClearedRemarkSlack,
                        kSlackBytes - kClearedRemarkSlack);
}

void SampleBuffer::fillTail(std::uint32_t n) {
    const std::uint32_t end = capacity + kTailSlack;
    // n may equal the capacity, which fills just the 1024 bytes past it; a larger n changes
    // nothing.
    if (!samples || n > capacity || n >= end) return;
    std::memset(samples.get() + n, kEmptySample, end - n);
}

namespace {
// The change searches compare eight neighbouring pairs at once, a word against the same word
// one byte earlier, and look at single bytes only inside a word that differs: the buffer is
// scanned whole on every export and edit, mostly over long runs of one value.
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;

std::uint64_t word(const std::uint8_t* bytes) {
    std::uint64_t value;
    // The searches read at every byte offset, so the word may be unaligned and is copied instead
    // of read through a cast pointer.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The largest i, 1 <= i < limit, whose byte differs from the one before it in the bits of
// mask; 0 when there is none.
std::uint32_t lastDifference(const std::uint8_t* s, std::uint32_t limit, std::uint8_t mask) {
    // Repeats the mask in each byte of the word: 0x03 becomes 0x0303030303030303.
    const std::uint64_t wordMask = mask * kEveryByte;
    // The bound of 9 keeps the lowest byte read, s[i - 9], inside the buffer. With limit 20 the
    // word steps cover positions 12 to 19, then 4 to 11, and the byte loop takes 3 down to 1.
    std::uint32_t i = limit; // positions below i are still to be searched
    while (i >= 9 && ((word(s + i - 8) ^ word(s + i - 9)) & wordMask) == 0) i -= 8;
    for (; i-- > 1;)
        if ((s[i] ^ s[i - 1]) & mask) return i;
    return 0;
}

// The smallest i, 1 <= i < limit, whose byte differs from the one before it; 0 when none.
std::uint32_t firstDifference(const std::uint8_t* s, std::uint32_t limit) {
    std::uint32_t i = 1; // positions from i on are still to be searched
    while (i + 8 <= limit && word(s + i) == word(s + i - 1)) i += 8;
    // Either fewer than eight positions are left or the word at i holds a difference, so this loop
    // takes at most eight steps.
    for (; i < limit; ++i)
        if (s[i] != s[i - 1]) return i;
    return 0;
}
} // namespace

// The result is where the last run of equal samples begins, not where it ends. If the empty fill
// starts at 100 after a different sample, this gives 100 and usedLength gives 101.
std::uint32_t SampleBuffer::lastChange() const {
    return lastDifference(samples.get(), capacity, 0xFF);
}

std::uint32_t SampleBuffer::lastMaskedChange() const {
    return lastDifference(samples.get(), capacity, static_cast<std::uint8_t>(valueMask));
}

std::uint32_t SampleBuffer::activeSpan(std::uint32_t& start) const {
    std::uint32_t first = firstDifference(samples.get(), capacity);
    if (first == 0) {
        start = 0;
        return 0;
    }
    std::uint32_t last = lastChange();
    // The span includes the sample before the first change, so the first edge is visible in it.
    // Changes at 5 and 20 give start 4 and length 17.
    start = first - 1;
    return last - start + 1;
}

void SampleBuffer::moveSamples(std::uint32_t dst, std::uint32_t src, std::uint32_t count) {
    if (dst >= capacity || !samples) return;
    count = std::min(count, capacity - dst);
    if (src >= areaSize()) return;
    // The source may reach into the slack, while the destination stops at the capacity.
    count = std::min(count, areaSize() - src);
    std::memmove(samples.get() + dst, samples.get() + src, count);
    if (theSettings.remarksEnabled) {
        std::memmove(remarks.get() + dst, remarks.get() + src, count);
        // Only the destination bytes have changed; the source range keeps its remarks, so its
        // count stands.
        remarkIndex.recount(remarks.get(), dst, count);
    }
}

unsigned SampleBuffer::setChannels(unsigned n) {
    if (n > 8) {
        ReportBoxWithCaption("Error", box::IconError, "Error set channels!");
        n = 8;
    }
    channelBits = std::max(n, 8u);
    return n;
}

std::uint32_t SampleBuffer::pack(unsigned bits, std::uint32_t first, std::uint32_t count,
                                 std::uint8_t* dst) const {
    if (!packedWidth(bits)) return 0;
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    // Rounds up to whole bytes, so dst needs room for the rounded size, and the last byte may also
    // take samples past count: 5 samples at 2 bits give 2 bytes, built from 8 samples.
    const std::uint32_t bytes = (count + perByte - 1) / perByte;
    const std::uint8_t* src = samples.get() + first;
    for (std::uint32_t k = 0; k < bytes; ++k, src += perByte) {
        unsigned packed = 0;
        // The first sample goes into the lowest bits: 1, 2, 3, 0 at 2 bits pack to 0x39.
        for (unsigned j = 0; j < perByte; ++j) packed |= (src[j] & mask) << (bits * j);
        dst[k] = static_cast<std::uint8_t>(packed);
    }
    return bytes;
}

std::uint32_t SampleBuffer::exportSamples(unsigned bits, unsigned mode, std::uint32_t count,
                                          std::uint8_t* dst) const {
    if (count == 0 || mode != 0) return 0;
    if (!dst) {
        ReportBox(box::IconError, "Error Memory allocation!");
        return 0;
    }
    if (bits == 8) {
        std::memcpy(dst, samples.get(), count);
        return count;
    }
    return pack(bits, 0, count, dst);
}

std::uint32_t SampleBuffer::unpack(unsigned bits, unsigned mode, std::uint32_t count) {
    if (count == 0 || bits == 0 || (mode != 0 && mode != 1)) return 0;
    // At 8 bits the bytes are samples already, so nothing is spread and the tail is not filled.
    if (!packedWidth(bits)) return count;
    if (count > capacity) {
        ReportBox(box::IconError, "Buffer too small!");
        return 0;
    }
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    const std::uint32_t bytes = (count + perByte - 1) / perByte;
    // From the end: byte k spreads over samples k * perByte on, where no byte still to be read
    // lies.
    std::uint8_t* s = samples.get();
    for (std::uint32_t k = bytes; k-- > 0;) {
        const unsigned byte = s[k];
        for (unsigned j = perByte; j-- > 0;)
            s[std::size_t{k} * perByte + j] =
                static_cast<std::uint8_t>((byte >> (bits * j)) & mask);
    }
    // The fill starts after the last whole byte, not at count: for 5 samples at 2 bits, positions
    // 5 to 7 keep what the second byte held there.
    fillTail(bytes * perByte);
    return count;
}

unsigned SampleBuffer::remarkByte(std::uint32_t pos) const {
    return pos > capacity ? 0 : remarks[pos];
}

std::string SampleBuffer::remarkText(std::uint32_t pos) const {
    if (pos > capacity || !remarks) return {};
    const char* text = reinterpret_cast<const char*>(remarks.get() + pos);
    // The length is bounded by the end of the area, so the read stops there even without a NUL.
    return std::string(text, strnlen(text, areaSize() - pos));
}

void SampleBuffer::setRemarkByte(std::uint32_t pos, unsigned value) {
    if (!theSettings.remarksEnabled || pos > capacity || !remarks) return;
    // The index needs the old value, so it is told before the byte is overwritten.
    remarkIndex.byteChanged(pos, remarks[pos], value & 0xFF);
    remarks[pos] = static_cast<std::uint8_t>(value);
}

std::uint32_t SampleBuffer::writeRemark(std::uint32_t pos, const std::string& text) {
    if (!theSettings.remarksEnabled || pos > capacity || !remarks) return 0;
    // One byte is kept back for the NUL. As pos is at most the capacity, at least 2047 bytes of
    // text always fit.
    std::uint32_t room = areaSize() - pos - 1;
    std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), room));
    std::memcpy(remarks.get() + pos, text.data(), n);
    remarks[pos + n] = 0;
    // The NUL is counted too, since it may replace a byte of an older remark.
    remarkIndex.recount(remarks.get(), pos, n + 1);
    return n + 1;
}

std::uint32_t SampleBuffer::remarkStart(std::uint32_t pos) const {
    if (pos > capacity) return 0;
    if (remarks[pos] == 0) return pos;
    while (pos > 0 && remarks[pos - 1] != 0) --pos;
    return pos;
}

std::uint32_t SampleBuffer::remarkEnd() const {
    if (!remarks) return 0;
    // The end is exclusive, so the added 1 lets a remark byte at the capacity itself count.
    return static_cast<std::uint32_t>(remarkIndex.end(remarks.get(), std::uint64_t{capacity} + 1));
}

std::uint64_t SampleBuffer::nextRemarkByte(std::uint64_t from, std::uint64_t end) const {
    return remarks ? remarkIndex.next(remarks.get(), from, end) : end;
}

void SampleBuffer::remarksWritten(std::uint64_t first, std::uint64_t count) {
    if (remarks) remarkIndex.recount(remarks.get(), first, count);
}

std::uint32_t captureLimit(std::uint64_t availableBytes, std::uint64_t storeBytes, bool remarksOn) {
    // Each term is halved before adding, so the sum cannot overflow when availableMemory returns
    // its largest value. With 64 MiB available, an empty store and remarks on, the share is 32 MiB
    // and the limit 16777216 samples.
    const std::uint64_t share = availableBytes / 2 + storeBytes / 2;
    const std::uint64_t samples = share / (remarksOn ? 2 : 1);
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(samples, kBaseCapacity, kLargestCapacity));
}

namespace {
std::optional<std::uint32_t> fixedLimit;
} // namespace

void fixCaptureLimit(std::optional<std::uint32_t> limit) {
    fixedLimit = limit;
}

std::uint64_t availableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    while (meminfo >> key >> kib) {
        if (key == "MemAvailable:") return kib * 1024;
        // Skips the unit after the number, which would otherwise be read as the next key.
        meminfo.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 for a value it cannot give, which must not be turned into a huge unsigned
    // size.
    if (pages > 0 && pageSize > 0)
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    return std::numeric_limits<std::uint64_t>::max();
}

std::uint32_t captureLimit() {
    // A fixed limit is returned as it is, without the clamp to the base and largest capacities.
    if (fixedLimit) return *fixedLimit;
    return captureLimit(availableMemory(), theSampleBuffer.areaSize(),
                        theSettings.remarksEnabled != 0);
}

void resetChannelSettings() {
    for (unsigned i = 0; i < kChannelCount; ++i)
        theChannelSettings[i] = {"C" + std::to_string(i + 1), 1, 0};
}

namespace {
unsigned countedChannels() {
    const unsigned count = theSettings.channelCount; // packed: a copy, never a reference
    // The cap keeps the loops below inside the eight channel records, whatever the settings hold.
    return count > kChannelCount ? kChannelCount : count;
}
} // namespace

std::uint32_t enabledChannelMask() {
    std::uint32_t mask = 0;
    // Bit i stands for record i: with four channels and the second disabled the mask is 0x0D,
    // where allChannelMask gives 0x0F.
    for (unsigned i = 0; i < countedChannels(); ++i)
        if (theChannelSettings[i].enabled) mask |= 1u << i;
    return mask;
}

std::uint32_t allChannelMask() {
    std::uint32_t mask = 0;
    for (unsigned i = 0; i < countedChannels(); ++i) mask |= 1u << i;
    return mask;
}
