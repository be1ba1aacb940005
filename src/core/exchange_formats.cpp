#include "exchange_formats.h"

#include "path_text.h"
#include "report_box.h"
#include "safe_file.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kTextBlock = 64;

// Streams an export through a safe writer, in pieces small enough to stay in the cache, with
// the exchange formats' messages. Nothing is formatted when the file cannot be created.
class ExchangeWriter {
public:
    static constexpr std::size_t kPiece = 64 * 1024;

    explicit ExchangeWriter(const std::string& name) : out_(name) {
        if (!out_.isOpen()) ReportBox(box::IconError, "Error open file");
    }
    bool isOpen() const { return out_.isOpen(); }

    // Where the next at most `room` bytes (up to kPiece) go; advance() says how many were put.
    char* next(std::size_t room) {
        if (kPiece - used_ < room) flush();
        return piece_.data() + used_;
    }
    void advance(const char* end) { used_ = static_cast<std::size_t>(end - piece_.data()); }

    void write(const char* data, std::size_t size) {
        if (size <= kPiece) {
            advance(std::copy_n(data, size, next(size)));
            return;
        }
        flush();
        ok_ = out_.write(data, size) && ok_;
    }

    // 0, or 1 after the message.
    int finish() {
        flush();
        if (!out_.commit() || !ok_) {
            ReportBox(box::Ok, "Error write file");
            return 1;
        }
        return 0;
    }

private:
    void flush() {
        ok_ = out_.write(piece_.data(), used_) && ok_;
        used_ = 0;
    }

    SafeFileWriter out_;
    std::array<char, kPiece> piece_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

unsigned countedChannels() {
    const unsigned count = theSettings.channelCount; // packed: copied before std::min
    return std::min<unsigned>(count, kChannelCount);
}

// Four bytes per value, its decimal digits and a comma, and how many of them count: each value
// is then one fixed-size copy.
struct CsvValue {
    std::array<char, 4> text;
    std::uint8_t size;
};

constexpr std::array<CsvValue, 256> csvValues() {
    std::array<CsvValue, 256> values{};
    for (unsigned v = 0; v < values.size(); ++v) {
        CsvValue& value = values[v];
        char* out = value.text.data();
        if (v >= 100) *out++ = static_cast<char>('0' + v / 100);
        if (v >= 10) *out++ = static_cast<char>('0' + v / 10 % 10);
        *out++ = static_cast<char>('0' + v % 10);
        *out++ = ',';
        value.size = static_cast<std::uint8_t>(out - value.text.data());
    }
    return values;
}

// The picture of one channel over 64 samples, eight at a time: the channel's bit of eight
// samples lands in the low bit of each byte, and '_' - 0x32 is '-'.
char* drawChannel(char* out, const std::uint8_t* samples, unsigned channel) {
    constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
    for (std::uint32_t k = 0; k < kTextBlock; k += 8) {
        std::uint64_t bits;
        std::memcpy(&bits, samples + k, sizeof bits);
        const std::uint64_t chars = '_' * kEveryByte - ((bits >> channel) & kEveryByte) * 0x32;
        std::memcpy(out + k, &chars, sizeof chars);
    }
    return out + kTextBlock;
}

} // namespace

int exportRaw(std::string name) {
    replaceExtension(name, ".raw");
    std::uint32_t n = theSampleBuffer.usedLength();
    ExchangeWriter out(name);
    if (!out.isOpen()) return 1;
    out.write(reinterpret_cast<const char*>(theSampleBuffer.samples.get()), n);
    return out.finish();
}

int exportCsv(std::string name) {
    replaceExtension(name, ".csv");
    std::uint32_t n = theSampleBuffer.lastChange();
    if (n == 0) {
        ReportBox(box::IconError, "No data in buffer");
        return 1;
    }
    ExchangeWriter out(name);
    if (!out.isOpen()) return 1;
    static constexpr std::array<CsvValue, 256> values = csvValues();
    constexpr std::uint32_t kLine = 16;
    const std::uint8_t* samples = theSampleBuffer.samples.get();
    for (std::uint32_t pos = 0; pos < n; pos += kLine) {
        const std::uint32_t count = std::min(kLine, n - pos);
        char* text = out.next(kLine * 4);
        for (std::uint32_t k = 0; k < count; ++k) {
            const CsvValue& value = values[samples[pos + k]];
            std::memcpy(text, value.text.data(), value.text.size());
            text += value.size;
        }
        if (count == kLine) text[-1] = '\n';
        out.advance(text);
    }
    return out.finish();
}

int exportText(std::string name) {
    replaceExtension(name, ".txt");
    std::uint32_t start = 0;
    std::uint32_t count = theSampleBuffer.activeSpan(start);
    if (count == 0) {
        ReportBox(box::IconError, "No data in buffer");
        return 1;
    }
    std::size_t width = 0;
    for (unsigned i = 0; i < countedChannels(); ++i)
        if (theChannelSettings[i].enabled)
            width = std::max(width, theChannelSettings[i].name.size());
    // One line per enabled channel, led by its name padded to the widest and ": ".
    struct Line {
        std::string label;
        unsigned channel;
    };
    std::vector<Line> lines;
    for (unsigned i = 0; i < countedChannels(); ++i) {
        const ChannelSettings& channel = theChannelSettings[i];
        if (!channel.enabled) continue;
        std::string label;
        if (width > 0) label = channel.name + std::string(width - channel.name.size(), ' ') + ": ";
        lines.push_back({std::move(label), i});
    }

    ExchangeWriter out(name);
    if (!out.isOpen()) return 1;
    const std::uint8_t* samples = theSampleBuffer.samples.get();
    for (std::uint32_t block = start; block < start + count; block += kTextBlock) {
        for (const Line& line : lines) {
            out.write(line.label.data(), line.label.size());
            char* text = drawChannel(out.next(kTextBlock + 1), samples + block, line.channel);
            *text++ = '\n';
            out.advance(text);
        }
        out.write("\n", 1);
    }
    return out.finish();
}
