#include "vcd_writer.h"

#include "report_box.h"
#include "safe_file.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "vcd_units.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace vcd;

constexpr const char* kMantissas[] = {"1", "10", "100"};
// Identifier codes: one printable character per channel.
constexpr char kFirstCode = '!';

// Room for the longest record: the time at 0 with $dumpvars and eight values.
constexpr std::ptrdiff_t kMaxRecord = 64;
constexpr std::size_t kWriteChunk = 256 * 1024;

struct Timescale {
    unsigned exponent;   // the unit is 10^exponent fs
    std::uint64_t ticks; // units per sample; 0: not exact, times are rounded to the unit
};

// The coarsest unit in which the sample period is whole; 1 ps with rounding when none is.
Timescale timescaleFor(std::uint32_t clockHz) {
    for (int e = 15; e >= 0; --e) {
        const u128 divisor = static_cast<u128>(clockHz) * powerOfTen(static_cast<unsigned>(e));
        if (kFsPerSecond % divisor == 0)
            return {static_cast<unsigned>(e), static_cast<std::uint64_t>(kFsPerSecond / divisor)};
    }
    return {3, 0};
}

std::string wireName(unsigned channel) {
    std::string name = theChannelSettings[channel].name;
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) && u < 0x80) && c != '_') c = '_';
    }
    return name.empty() ? "C" + std::to_string(channel + 1) : name;
}

// A text that cannot end its comment early or break the line structure.
std::string commentText(std::string text) {
    for (char& c : text) {
        if (c == '$') c = '_';
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    }
    return text;
}

class SampleTimes {
public:
    SampleTimes(std::uint32_t clockHz, Timescale scale) : clock_(clockHz), scale_(scale) {}
    std::uint64_t at(std::uint32_t sample) const {
        if (scale_.ticks != 0) return sample * scale_.ticks;
        return (sample * 1000000000000ull + clock_ / 2) / clock_;
    }

private:
    std::uint64_t clock_;
    Timescale scale_;
};

// The definitions, written a line at a time: a remark comment each, however many there are.
bool writeHeader(SafeFileWriter& out, unsigned channels, const SampleTimes& times,
                 const Timescale& scale, std::uint32_t clockHz, std::uint32_t length) {
    auto put = [&out](const std::string& text) { return out.write(text.data(), text.size()); };
    bool ok = put(std::string("$timescale ") + kMantissas[scale.exponent % 3] + ' ' +
                  kUnitNames[scale.exponent / 3] + " $end\n$comment samplerate " +
                  std::to_string(clockHz) + " $end\n");
    if (theSettings.remarksEnabled) {
        const std::uint32_t end = std::min(theSampleBuffer.remarkEnd(), length);
        for (std::uint64_t pos = theSampleBuffer.nextRemarkByte(0, end); pos < end;
             pos = theSampleBuffer.nextRemarkByte(pos + 1, end)) {
            if (pos > 0 && theSampleBuffer.remarkByte(static_cast<std::uint32_t>(pos - 1)) != 0)
                continue;
            const auto at = static_cast<std::uint32_t>(pos);
            ok = put("$comment remark at #" + std::to_string(times.at(at)) + ": " +
                     commentText(theSampleBuffer.remarkText(at)) + " $end\n") &&
                 ok;
        }
    }
    std::string text = "$scope module logic $end\n";
    for (unsigned i = 0; i < channels; ++i)
        text += "$var wire 1 " + std::string(1, static_cast<char>(kFirstCode + i)) + ' ' +
                wireName(i) + " $end\n";
    text += "$upscope $end\n$enddefinitions $end\n";
    return put(text) && ok;
}

char* putTime(char* at, std::uint64_t time) {
    *at++ = '#';
    at = std::to_chars(at, at + 20, time).ptr;
    *at++ = '\n';
    return at;
}

char* putBits(char* at, unsigned value, unsigned bits) {
    while (bits != 0) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctz(bits));
        bits &= bits - 1;
        *at++ = static_cast<char>('0' + ((value >> bit) & 1));
        *at++ = static_cast<char>(kFirstCode + bit);
        *at++ = '\n';
    }
    return at;
}

} // namespace

int writeVcdFile(const std::string& path) {
    // Settings fields are packed: copied before std::min and std::max take references.
    const unsigned count = theSettings.channelCount;
    const std::uint32_t clockHz = theSettings.clockHz;
    const unsigned channels = std::min<unsigned>(count, kChannelCount);
    const std::uint32_t clock = std::max<std::uint32_t>(clockHz, 1);
    const std::uint32_t length = std::min(theSampleBuffer.length, theSampleBuffer.capacity);
    const Timescale scale = timescaleFor(clock);
    const SampleTimes times(clock, scale);

    SafeFileWriter out(path);
    if (!out.isOpen()) {
        ReportBox(box::IconError, "Error open file");
        return 1;
    }
    bool ok = writeHeader(out, channels, times, scale, clock, length);

    // The body goes through one small reused buffer: a full capture's ten megabytes in one
    // piece would cost more in page faults than the formatting does.
    std::unique_ptr<char[]> chunk(new char[kWriteChunk]);
    char* const end = chunk.get() + kWriteChunk;
    char* at = chunk.get();
    auto flushIfFull = [&] {
        if (end - at >= kMaxRecord) return;
        ok = out.write(chunk.get(), static_cast<std::size_t>(at - chunk.get())) && ok;
        at = chunk.get();
    };
    const unsigned mask = (1u << channels) - 1;
    const std::uint8_t* samples = theSampleBuffer.samples.get();
    if (length > 0) {
        at = putTime(at, 0);
        std::memcpy(at, "$dumpvars\n", 10);
        at = putBits(at + 10, samples[0], mask);
        std::memcpy(at, "$end\n", 5);
        at += 5;
        unsigned previous = samples[0] & mask;
        for (std::uint32_t pos = 1; pos < length; ++pos) {
            const unsigned value = samples[pos] & mask;
            const unsigned changed = value ^ previous;
            if (changed == 0) continue;
            flushIfFull();
            at = putBits(putTime(at, times.at(pos)), value, changed);
            previous = value;
        }
    }
    flushIfFull();
    at = putTime(at, times.at(length));
    ok = out.write(chunk.get(), static_cast<std::size_t>(at - chunk.get())) && ok;
    if (!out.commit() || !ok) {
        ReportBox(box::Ok, "Error write file");
        return 1;
    }
    return 0;
}
