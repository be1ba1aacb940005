// The capture store: one-byte samples with slack past the capacity, a parallel remark area
// and the eight channel records. Bit n of a sample is logic channel n + 1.
//
// The capacity follows the capture: never below kBaseCapacity, so that a capture of up to that
// many samples is searched, filled and moved exactly as over a fixed store of that size, and
// above it as large as the capture, up to captureLimit().
#pragma once

#include "remark_index.h"
#include "store_area.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr std::uint32_t kBaseCapacity = 0x80000;
inline constexpr std::uint32_t kSlackBytes = 2048;
// Positions and sizes stay 32-bit: the slack past the largest capacity still has a position.
inline constexpr std::uint32_t kLargestCapacity = 0xFFFFFFFFu - kSlackBytes;
inline constexpr std::uint8_t kEmptySample = 0x80;
inline constexpr unsigned kChannelCount = 8;
inline constexpr std::size_t kMaxChannelName = 32;

class SampleBuffer {
public:
    SampleBuffer() = default;
    explicit SampleBuffer(std::uint32_t capacity) { construct(capacity); }

    void construct(std::uint32_t capacity);
    void destroy();
    // Makes the capacity newCapacity: samples and remarks below both the old and the new
    // capacity are kept, every position from there on is as construct leaves it. On refused
    // memory "Error Memory allocation!" is shown and the store is left as it was.
    bool setCapacity(std::uint32_t newCapacity);
    // The capacity for a capture of n samples: kBaseCapacity or n, the larger.
    bool holdCapture(std::uint32_t n);
    // Makes area, whose first count bytes are samples, the store of a capture of count samples
    // (holdCapture's capacity), without copying them; the remarks are cleared. On refused
    // memory "Error Memory allocation!" is shown and the store is left as it was.
    bool adoptSamples(StoreArea area, std::uint32_t count);
    void clear();
    void clearRemarks();
    void fillTail(std::uint32_t n);

    // No bounds checks: callers pass positions below capacity + 2048.
    unsigned sample(std::uint32_t pos) const { return samples[pos]; }
    void setSample(std::uint32_t pos, unsigned value) {
        samples[pos] = static_cast<std::uint8_t>(value);
    }
    unsigned bit(std::uint32_t pos, unsigned ch) const { return (samples[pos] >> ch) & 1u; }
    unsigned maskedSample(std::uint32_t pos) const { return samples[pos] & valueMask; }
    void setValueMask(std::uint32_t mask) { valueMask = mask; }

    std::uint32_t lastChange() const;
    std::uint32_t lastMaskedChange() const;
    std::uint32_t usedLength() const { return lastChange() + 1; }
    std::uint32_t activeSpan(std::uint32_t& start) const;

    void moveSamples(std::uint32_t dst, std::uint32_t src, std::uint32_t count);

    unsigned setChannels(unsigned n);

    // Packs samples [first, first + count) into dst; first is a multiple of 8 / bits.
    std::uint32_t pack(unsigned bits, std::uint32_t first, std::uint32_t count,
                       std::uint8_t* dst) const;
    std::uint32_t exportSamples(unsigned bits, unsigned mode, std::uint32_t count,
                                std::uint8_t* dst) const;
    // Spreads the packed bytes at the store's start out to count samples, in place.
    std::uint32_t unpack(unsigned bits, unsigned mode, std::uint32_t count);

    unsigned remarkByte(std::uint32_t pos) const;
    std::string remarkText(std::uint32_t pos) const;
    void setRemarkByte(std::uint32_t pos, unsigned value);
    // Returns the bytes written (text and NUL). A text that would run past the remark area is
    // cut at its end, so the area always ends in a NUL.
    std::uint32_t writeRemark(std::uint32_t pos, const std::string& text);
    std::uint32_t remarkStart(std::uint32_t pos) const;
    // One past the last remark byte at or below the capacity; 0 without remarks.
    std::uint32_t remarkEnd() const;
    // The first position in [from, end) whose remark byte is not zero, end when none; the
    // index skips the empty stretches, so a view of the whole capture does not read them.
    std::uint64_t nextRemarkByte(std::uint64_t from, std::uint64_t end) const;
    // Remark bytes [first, first + count) were written straight into the area.
    void remarksWritten(std::uint64_t first, std::uint64_t count);

    // Bytes of each storage area (capacity + slack).
    std::uint32_t areaSize() const { return capacity ? capacity + kSlackBytes : 0; }

    StoreArea samples;
    StoreArea remarks;
    // Kept by the methods above; code that writes remarks itself calls remarksWritten.
    RemarkIndex remarkIndex;
    std::uint32_t valueMask = 0xFF;
    std::uint32_t capacity = 0;
    std::uint32_t length = 0;
    std::uint32_t channelBits = 0;
};

struct ChannelSettings {
    std::string name;
    int enabled = 0;
    int highlighted = 0;
};

// Memory the system can still give (MemAvailable); the largest value when it cannot tell.
std::uint64_t availableMemory();
// The most samples a capture may hold: half of the memory the system can still give plus the
// store's own samples (the rest is left to the undo history and the program), at two bytes a
// sample while remarks are on; never below kBaseCapacity nor above kLargestCapacity.
std::uint32_t captureLimit(std::uint64_t availableBytes, std::uint64_t storeBytes, bool remarksOn);
// The same for theSampleBuffer and the system as they are now, or the limit fixed below.
std::uint32_t captureLimit();
// Tests fix the limit to reach it with small files; nullopt: it follows the memory again.
void fixCaptureLimit(std::optional<std::uint32_t> limit);

extern SampleBuffer theSampleBuffer;
extern std::array<ChannelSettings, kChannelCount> theChannelSettings;

// Names the channels "C1" to "C8", enabled and not highlighted, as at start-up.
void resetChannelSettings();

// Over theSettings.channelCount channels.
std::uint32_t enabledChannelMask();
std::uint32_t allChannelMask();
