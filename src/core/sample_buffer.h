// The capture store: one-byte samples with slack past the capacity, a parallel remark area
// and the eight channel records. Bit n of a sample is logic channel n + 1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr std::uint32_t kMaxSamples = 0x80000;
inline constexpr std::uint32_t kSlackBytes = 2048;
inline constexpr std::uint8_t kEmptySample = 0x80;
inline constexpr unsigned kChannelCount = 8;
inline constexpr std::size_t kMaxChannelName = 32;

class SampleBuffer {
public:
    SampleBuffer() = default;
    explicit SampleBuffer(std::uint32_t capacity) { construct(capacity); }

    void construct(std::uint32_t capacity);
    void destroy();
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

    std::uint32_t pack(unsigned bits, std::uint32_t count, std::uint8_t* dst) const;
    std::uint32_t exportSamples(unsigned bits, unsigned mode, std::uint32_t count,
                                std::uint8_t* dst) const;
    std::uint32_t unpack(unsigned bits, unsigned mode, std::uint32_t count);

    unsigned remarkByte(std::uint32_t pos) const;
    std::string remarkText(std::uint32_t pos) const;
    void setRemarkByte(std::uint32_t pos, unsigned value);
    // Returns the bytes written (text and NUL). A text that would run past the remark area is
    // cut at its end, so the area always ends in a NUL.
    std::uint32_t writeRemark(std::uint32_t pos, const std::string& text);
    std::uint32_t remarkStart(std::uint32_t pos) const;
    std::uint32_t remarkEnd() const;

    // Bytes of each storage area (capacity + slack).
    std::uint32_t areaSize() const { return capacity ? capacity + kSlackBytes : 0; }

    std::unique_ptr<std::uint8_t[]> samples;
    std::unique_ptr<std::uint8_t[]> remarks;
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

extern SampleBuffer theSampleBuffer;
extern std::array<ChannelSettings, kChannelCount> theChannelSettings;

// Names the channels "C1" to "C8", enabled and not highlighted, as at start-up.
void resetChannelSettings();

// Over theSettings.channelCount channels.
std::uint32_t enabledChannelMask();
std::uint32_t allChannelMask();
