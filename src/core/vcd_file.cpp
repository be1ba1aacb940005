/*
 * Turns the global capture into VCD text and parses VCD text back into samples. On the write side
 * a timescale is chosen from the clock, the header declares one wire per channel, and the body
 * holds a record for each sample whose bits differ from the one before. On the read side the file
 * is split into words; the header must be parsed first because it fills the table of wires that
 * value changes are looked up in. The body then yields timed states and the gcd of their times,
 * and only when both are final can times be mapped to sample indices. Malformed input travels as
 * one exception type to the reader's entry point, which touches the destination buffer only after
 * parsing has succeeded.
 */
#include "vcd_file.h"

#include "input_file.h"
#include "report_box.h"
#include "safe_file.h"
#include "settings_record.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t kFsPerSecond = 1000000000000000ull;
// The order matters to both directions: entry i stands for 10^(3i) fs. The writer indexes it with
// exponent / 3 and the timescale parser turns the index back into a power.
constexpr const char* kUnitNames[] = {"fs", "ps", "ns", "us", "ms", "s"};
constexpr const char* kMantissas[] = {"1", "10", "100"};
// Identifier codes: one printable character per channel.
constexpr char kFirstCode = '!';

// Fits 64 bits up to e = 19; the callers here go no higher than 15.
std::uint64_t powerOfTen(unsigned e) {
    std::uint64_t p = 1;
    while (e-- > 0) p *= 10;
    return p;
}

// ---- Writing ------------------------------------------------------------------------------

struct Timescale {
    unsigned exponent;   // the unit is 10^exponent fs
    std::uint64_t ticks; // units per sample; 0: not exact, times are rounded to the unit
};

// The coarsest unit in which the sample period is whole; 1 ps with rounding when none is.
Timescale timescaleFor(std::uint32_t clockHz) {
    // Goes from 1 s down to 1 fs and takes the first unit that divides the period. At 100 MHz the
    // period is 10^7 fs, so e = 7 matches with 1 tick and the header says 10 ns. The divisor needs
    // 128 bits, since a 32-bit clock times 10^15 passes 64. clockHz must not be 0.
    for (int e = 15; e >= 0; --e) {
        const u128 divisor = static_cast<u128>(clockHz) * powerOfTen(static_cast<unsigned>(e));
        if (kFsPerSecond % divisor == 0)
            return {static_cast<unsigned>(e), static_cast<std::uint64_t>(kFsPerSecond / divisor)};
    }
    // Reached for clocks such as 24 MHz, whose period of 41666666.67 fs is not whole even in fs.
    // Zero ticks makes SampleTimes divide by the clock instead.
    return {3, 0};
}

// Names end up as ASCII letters, digits and underscores, so a space cannot split the $var line
// into extra words: "CLK 1" becomes "CLK_1", and an empty first name becomes "C1". Two channels
// may share a name, because the identifier code is what tells them apart.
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
        // The unsigned cast keeps bytes from 0x80 up, such as UTF-8 text, from counting as
        // negative and being blanked.
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    }
    return text;
}

class SampleTimes {
public:
    SampleTimes(std::uint32_t clockHz, Timescale scale) : clock_(clockHz), scale_(scale) {}
    std::uint64_t at(std::uint32_t sample) const {
        if (scale_.ticks != 0) return sample * scale_.ticks;
        // Rounds to the nearest ps from the sample index itself, so errors do not add up: at 24
        // MHz sample 1 is at 41667 and sample 3 at exactly 125000.
        return (sample * 1000000000000ull + clock_ / 2) / clock_;
    }

private:
    std::uint64_t clock_;
    Timescale scale_;
};

std::string headerText(unsigned channels, const SampleTimes& times, const Timescale& scale,
                       std::uint32_t clockHz, std::uint32_t length) {
    std::string text = "$timescale ";
    text += kMantissas[scale.exponent % 3];
    text += ' ';
    text += kUnitNames[scale.exponent / 3];
    // readHeader looks for this samplerate comment. It carries the exact clock across the file
    // even when the times had to be rounded to ps.
    text += " $end\n$comment samplerate " + std::to_string(clockHz) + " $end\n";
    if (theSettings.remarksEnabled) {
        const std::uint32_t end = std::min(theSampleBuffer.remarkEnd(), length);
        for (std::uint32_t pos = 0; pos < end; ++pos) {
            // A remark is a run of nonzero bytes, and only its first byte passes this test. Bytes
            // 0, a, b, 0, c give remarks at positions 1 and 4.
            if (theSampleBuffer.remarkByte(pos) == 0 ||
                (pos > 0 && theSampleBuffer.remarkByte(pos - 1) != 0))
                continue;
            text += "$comment remark at #" + std::to_string(times.at(pos)) + ": " +
                    commentText(theSampleBuffer.remarkText(pos)) + " $end\n";
        }
    }
    text += "$scope module logic $end\n";
    // Codes run from '!' for the first channel to '(' for the eighth. putBits derives them the
    // same way, so the two must change together.
    for (unsigned i = 0; i < channels; ++i)
        text += "$var wire 1 " + std::string(1, static_cast<char>(kFirstCode + i)) + ' ' +
                wireName(i) + " $end\n";
    text += "$upscope $end\n$enddefinitions $end\n";
    return text;
}

// Needs up to 22 bytes at the target: '#', the 20 digits of the largest 64-bit number, and the
// newline. With that room to_chars cannot fail. No terminator is written.
char* putTime(char* at, std::uint64_t time) {
    *at++ = '#';
    at = std::to_chars(at, at + 20, time).ptr;
    *at++ = '\n';
    return at;
}

// Writes three bytes for each bit set in bits, lowest first, taking the level from value. With
// value 0101 and bits 0110 it emits 0 for the second channel and 1 for the third.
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

// Room for the longest record: the time at 0 with $dumpvars and eight values.
constexpr std::ptrdiff_t kMaxRecord = 64;
constexpr std::size_t kWriteChunk = 256 * 1024;

// ---- Reading ------------------------------------------------------------------------------

constexpr std::size_t kReadChunk = 65536;
// Longer words (a vector of a million bits) are not a capture's.
constexpr std::size_t kMaxToken = 65536;
constexpr std::size_t kMaxDeclarationWords = 16;
constexpr std::uint64_t kMaxWidth = 1u << 20;
// Past the buffer: any index at or above this is cut.
constexpr std::uint64_t kBeyond = std::uint64_t{1} << 62;

// Carries no detail, since each kind of malformed input ends in the same message in readVcdFile.
struct ReadError {};

// Whitespace-separated words of a file, read in chunks.
class Words {
public:
    explicit Words(std::FILE* file) : file_(file) {}

    // False at the end of the file.
    bool next(std::string& word) {
        word.clear();
        int c;
        // isspace is defined only for EOF and unsigned char values, which is what get() delivers.
        while ((c = get()) != EOF && std::isspace(c)) {
        }
        if (c == EOF) return false;
        do {
            if (word.size() == kMaxToken) throw ReadError{};
            word.push_back(static_cast<char>(c));
        } while ((c = get()) != EOF && !std::isspace(c));
        // The whitespace after the word is already consumed. A true result means at least one
        // character, which lets readBody look at word[0] unchecked.
        return true;
    }
    // For places where the format demands another word: the end of the file is an error here.
    std::string next() {
        std::string word;
        if (!next(word)) throw ReadError{};
        return word;
    }
    // get() reports a read error as EOF too, so this has to be asked after parsing to tell a
    // broken read from a finished file.
    bool failed() const { return std::ferror(file_) != 0; }

private:
    int get() {
        if (at_ == size_) {
            size_ = std::fread(chunk_.get(), 1, kReadChunk, file_);
            at_ = 0;
            if (size_ == 0) return EOF;
        }
        // The cast keeps a byte of 0xFF distinct from EOF.
        return static_cast<unsigned char>(chunk_[at_++]);
    }

    std::FILE* file_;
    std::unique_ptr<char[]> chunk_{new char[kReadChunk]};
    std::size_t at_ = 0;
    std::size_t size_ = 0;
};

// The whole text must be decimal digits. Empty text, a sign, trailing characters as in "10x", or a
// value over 64 bits give nothing.
std::optional<std::uint64_t> parseNumber(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
    return value;
}

// The words up to "$end" (not included), at most a few.
std::vector<std::string> declaration(Words& words) {
    std::vector<std::string> result;
    for (std::string word = words.next(); word != "$end"; word = words.next()) {
        if (result.size() == kMaxDeclarationWords) throw ReadError{};
        result.push_back(std::move(word));
    }
    return result;
}

// Skips a block of any length, unlike declaration(), which gives up after a fixed number of words.
void skipToEnd(Words& words) {
    std::string word;
    while (words.next(word))
        if (word == "$end") return;
    throw ReadError{};
}

// "1 ns", "10ps", "100 us": the unit in fs.
std::uint64_t parseTimescale(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += part;
    const std::size_t digits = text.find_first_not_of("0123456789");
    std::optional<std::uint64_t> mantissa = parseNumber(std::string_view(text).substr(0, digits));
    // A text of digits alone has no unit and leaves digits at npos. It must be refused before the
    // substr below, which would throw an exception that readVcdFile does not catch.
    if (!mantissa || *mantissa == 0 || *mantissa > 1000 || digits == std::string::npos)
        throw ReadError{};
    const std::string unit = text.substr(digits);
    for (unsigned i = 0; i < std::size(kUnitNames); ++i)
        if (unit == kUnitNames[i]) return *mantissa * powerOfTen(3 * i);
    throw ReadError{};
}

struct Wire {
    unsigned first; // channel of bit 0
    unsigned bits;  // bits that fall on channels 1 to 8
};

struct Dump {
    std::uint64_t unitFs = 1000000; // 1 ns where the file gives no timescale
    std::uint64_t rateHz = 0;       // the exact clock, when the file names it
    std::uint64_t declaredBits = 0; // every channel declared, kept or not
    std::array<std::string, kChannelCount> names;
    std::unordered_map<std::string, std::vector<Wire>> wires;
    // The state from each time on, at most one per sample the buffer can hold.
    std::vector<std::pair<std::uint64_t, std::uint8_t>> states;
    // Stays 0 until a time after 0 appears; gcd(0, t) is t, so the first such time sets it.
    std::uint64_t timeGcd = 0;
    std::uint64_t lastTime = 0;
    // Tells whether the last time starts a sample of its own or only marks the end of the one
    // before.
    bool changedAtLastTime = false;
};

// Channels are handed out in declaration order, bit 0 of a vector first. A 4-bit vector declared
// after six 1-bit wires gets first = 6 and keeps 2 bits. Bit names count from 0 whatever range the
// file gives.
void declareVar(Dump& dump, const std::vector<std::string>& parts) {
    // type, width, identifier code, reference and perhaps a bit range.
    if (parts.size() < 4) throw ReadError{};
    std::optional<std::uint64_t> width = parseNumber(parts[1]);
    if (!width || *width == 0 || *width > kMaxWidth) throw ReadError{};
    // These take no channel and enter no wire, so readBody can pass over their values.
    if (parts[0] == "real" || parts[0] == "realtime" || parts[0] == "string") return;
    const std::uint64_t first = dump.declaredBits;
    dump.declaredBits += *width;
    // Already counted in declaredBits, so the user can still be told how many channels the file
    // has.
    if (first >= kChannelCount) return;
    const unsigned kept =
        static_cast<unsigned>(std::min<std::uint64_t>(*width, kChannelCount - first));
    for (unsigned bit = 0; bit < kept; ++bit) {
        std::string name = *width == 1 ? parts[3] : parts[3] + "[" + std::to_string(bit) + "]";
        dump.names[first + bit] = name.substr(0, kMaxChannelName);
    }
    // One identifier code may be declared under several references. Each gets its own channels,
    // and a change to the code then updates them together.
    dump.wires[parts[2]].push_back({static_cast<unsigned>(first), kept});
}

void readHeader(Words& words, Dump& dump) {
    std::string word;
    if (!words.next(word)) throw ReadError{};
    // sigrok-cli writes its "META samplerate: N" line before the dump.
    while (word == "META") {
        const std::string key = words.next();
        std::optional<std::uint64_t> rate = parseNumber(words.next());
        if (key == "samplerate:" && rate) dump.rateHz = *rate;
        word = words.next();
    }
    std::optional<std::uint64_t> ownRate;
    for (;; word = words.next()) {
        if (word == "$enddefinitions") {
            skipToEnd(words);
            break;
        }
        if (word == "$timescale") {
            dump.unitFs = parseTimescale(declaration(words));
        } else if (word == "$var") {
            declareVar(dump, declaration(words));
        } else if (word == "$comment") {
            // The first two words are read singly because either may already be "$end"; skipping
            // on from there would swallow the next declaration.
            std::string first, second;
            if (!words.next(first)) throw ReadError{};
            if (first == "$end") continue;
            if (!words.next(second)) throw ReadError{};
            if (second == "$end") continue;
            if (first == "samplerate") ownRate = parseNumber(second);
            skipToEnd(words);
        } else if (word.size() > 1 && word[0] == '$') {
            skipToEnd(words);
        } else {
            throw ReadError{};
        }
    }
    // Applied after the loop, so the comment's rate wins over a META line.
    if (ownRate && *ownRate > 0) dump.rateHz = *ownRate;
    if (dump.declaredBits == 0) throw ReadError{};
}

// The value is right-aligned, its last character being bit 0. For a wire with first = 2 and bits =
// 3, "10" sets channel bit 3 and clears bits 2 and 4.
void setBits(std::uint8_t& state, const Wire& wire, std::string_view value) {
    for (unsigned bit = 0; bit < wire.bits; ++bit) {
        // Bits missing on the left are 0, as are x and z.
        const bool one = bit < value.size() && value[value.size() - 1 - bit] == '1';
        state = static_cast<std::uint8_t>((state & ~(1u << (wire.first + bit))) |
                                          (one ? 1u << (wire.first + bit) : 0u));
    }
}

void change(Dump& dump, std::uint8_t& state, const std::string& code, std::string_view value) {
    auto found = dump.wires.find(code);
    if (found == dump.wires.end()) return; // a wire past channel 8
    for (const Wire& wire : found->second) setBits(state, wire, value);
    // Set even if the new value equals the old one: a change written at the last time is enough to
    // give that time a sample.
    dump.changedAtLastTime = true;
}

// A state is stored when the next later time arrives, together with the time it began. The words
// #0 1! #5 0! #10 store (0, 1), (5, 0) and finally (10, 0), with a gcd of 5.
void readBody(Words& words, Dump& dump) {
    std::uint8_t state = 0;
    std::string word;
    while (words.next(word)) {
        const char kind = word[0];
        if (kind == '#') {
            std::optional<std::uint64_t> time = parseNumber(std::string_view(word).substr(1));
            if (!time || *time < dump.lastTime) throw ReadError{};
            // A repeated time merges its changes into the current state. An opening #0 also lands
            // here, as lastTime starts at 0.
            if (*time == dump.lastTime) continue;
            if (dump.states.size() <= kMaxSamples) dump.states.emplace_back(dump.lastTime, state);
            dump.timeGcd = std::gcd(dump.timeGcd, *time);
            dump.lastTime = *time;
            dump.changedAtLastTime = false;
        } else if (kind == '$') {
            // $dumpvars, $dumpall, $dumpon and $dumpoff hold plain value changes.
            if (word == "$comment") skipToEnd(words);
        } else if (std::strchr("01xXzZ", kind)) {
            if (word.size() < 2) throw ReadError{};
            change(dump, state, word.substr(1), std::string_view(word).substr(0, 1));
        } else if (kind == 'b' || kind == 'B') {
            if (word.find_first_not_of("01xXzZ", 1) != std::string::npos) throw ReadError{};
            const std::string bits = word.substr(1);
            change(dump, state, words.next(), bits);
        } else if (std::strchr("rRsS", kind)) {
            // Takes the identifier code that follows a real or string value, which would otherwise
            // be read as a change of its own.
            words.next();
        } else {
            throw ReadError{};
        }
    }
    // The last state has no later time to trigger its storing.
    if (dump.states.size() <= kMaxSamples) dump.states.emplace_back(dump.lastTime, state);
}

// Sample index of a time: by the named clock, else one per gcd of the times.
class SampleIndex {
public:
    // Copies the gcd, so it must be built after readBody. The floor of 1 avoids a division by zero
    // when no time after 0 was seen.
    explicit SampleIndex(const Dump& dump)
        : unitFs_(dump.unitFs), rateHz_(dump.rateHz),
          gcd_(std::max<std::uint64_t>(dump.timeGcd, 1)) {}

    std::uint64_t operator()(std::uint64_t time) const {
        if (rateHz_ == 0) return time / gcd_;
        // time * unit * rate / 1 s, rounded; far past the buffer it is only "beyond".
        const long double estimate =
            static_cast<long double>(time) * unitFs_ * rateHz_ / kFsPerSecond;
        // Tested before the exact product is formed, which could overflow 128 bits for huge times.
        // Below this bound it fits. Time 41667 in ps at 24 MHz gives 1.000008, hence sample 1.
        if (estimate >= static_cast<long double>(kBeyond)) return kBeyond;
        const u128 product = static_cast<u128>(time) * unitFs_ * rateHz_;
        return static_cast<std::uint64_t>((product + kFsPerSecond / 2) / kFsPerSecond);
    }

    std::uint32_t clockHz() const {
        if (rateHz_ != 0)
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(rateHz_, UINT32_MAX));
        // Without a named clock the rate is one over the gcd step: 5 units of 1 ns make 5000000
        // fs, or 200 MHz.
        const u128 period = static_cast<u128>(unitFs_) * gcd_;
        return static_cast<std::uint32_t>(
            std::min<u128>((kFsPerSecond + period / 2) / period, UINT32_MAX));
    }

private:
    std::uint64_t unitFs_;
    std::uint64_t rateHz_;
    std::uint64_t gcd_;
};

} // namespace

int writeVcdFile(const std::string& path) {
    // Settings fields are packed: copied before std::min and std::max take references.
    const unsigned count = theSettings.channelCount;
    const std::uint32_t clockHz = theSettings.clockHz;
    const unsigned channels = std::min<unsigned>(count, kChannelCount);
    // The timescale and the rounded times divide by the clock, so 0 is raised to 1.
    const std::uint32_t clock = std::max<std::uint32_t>(clockHz, 1);
    const std::uint32_t length = std::min(theSampleBuffer.length, theSampleBuffer.capacity);
    const Timescale scale = timescaleFor(clock);
    const SampleTimes times(clock, scale);

    SafeFileWriter out(path);
    if (!out.isOpen()) {
        ReportBox(box::IconError, "Error open file");
        return 1;
    }
    const std::string header = headerText(channels, times, scale, clock, length);
    bool ok = out.write(header.data(), header.size());

    // The body goes through one small reused buffer: a full capture's ten megabytes in one
    // piece would cost more in page faults than the formatting does.
    std::unique_ptr<char[]> chunk(new char[kWriteChunk]);
    char* const end = chunk.get() + kWriteChunk;
    char* at = chunk.get();
    auto flushIfFull = [&] {
        // Keeps room for a whole record, so putTime and putBits need no checks. A later record
        // takes at most 22 + 24 = 46 bytes, the opening one 42.
        if (end - at >= kMaxRecord) return;
        // The write stands before "&& ok", so an earlier failure stays recorded but does not stop
        // later chunks from being tried.
        ok = out.write(chunk.get(), static_cast<std::size_t>(at - chunk.get())) && ok;
        at = chunk.get();
    };
    const unsigned mask = (1u << channels) - 1;
    const std::uint8_t* samples = theSampleBuffer.samples.get();
    if (length > 0) {
        at = putTime(at, 0);
        std::memcpy(at, "$dumpvars\n", 10);
        // Passing the full mask as the changed bits gives each channel its starting level.
        at = putBits(at + 10, samples[0], mask);
        std::memcpy(at, "$end\n", 5);
        at += 5;
        unsigned previous = samples[0] & mask;
        for (std::uint32_t pos = 1; pos < length; ++pos) {
            const unsigned value = samples[pos] & mask;
            // Only bits that differ from the last written value are emitted; samples without a
            // change produce no text.
            const unsigned changed = value ^ previous;
            if (changed == 0) continue;
            flushIfFull();
            at = putBits(putTime(at, times.at(pos)), value, changed);
            previous = value;
        }
    }
    flushIfFull();
    // Closes the last sample with a bare time. As no change follows it, the reader counts exactly
    // length samples.
    at = putTime(at, times.at(length));
    ok = out.write(chunk.get(), static_cast<std::size_t>(at - chunk.get())) && ok;
    if (!out.commit() || !ok) {
        ReportBox(box::Ok, "Error write file");
        return 1;
    }
    return 0;
}

// Parses into a local Dump first; buffer, header, names and description stay as they were until
// the size question is settled.
int readVcdFile(const std::string& path, SampleBuffer& buffer, CaptureFileHeader& header) {
    InputFile in(path);
    if (!in.get()) {
        ReportBox(box::IconError, "Error open file:\n%s", path.c_str());
        return 1;
    }
    Dump dump;
    Words words(in.get());
    try {
        readHeader(words, dump);
        readBody(words, dump);
    } catch (const ReadError&) {
        ReportBox(box::Ok, "Error read file");
        return 1;
    }
    if (words.failed()) {
        ReportBox(box::Ok, "Error read file");
        return 1;
    }

    const SampleIndex index(dump);
    // With a gcd of 5 and a last time of 10 there are 2 samples, or 3 if something changed at 10.
    const std::uint64_t total = index(dump.lastTime) + (dump.changedAtLastTime ? 1 : 0);
    if (total > kMaxSamples && ReportBox(box::OkCancel, "File too large,continue?") != box::IdOk)
        return 1;
    const std::uint32_t count =
        static_cast<std::uint32_t>(std::min<std::uint64_t>({total, kMaxSamples, buffer.capacity}));

    // Each state fills the samples up to the start of the next, cut at count. Where two times
    // round to the same index the earlier run is empty and the later state wins.
    for (std::size_t i = 0; i < dump.states.size(); ++i) {
        const std::uint64_t from = std::min<std::uint64_t>(index(dump.states[i].first), count);
        const std::uint64_t to =
            i + 1 < dump.states.size()
                ? std::min<std::uint64_t>(index(dump.states[i + 1].first), count)
                : count;
        if (from < to) std::memset(buffer.samples.get() + from, dump.states[i].second, to - from);
    }
    const unsigned channels =
        static_cast<unsigned>(std::min<std::uint64_t>(dump.declaredBits, kChannelCount));
    for (unsigned i = 0; i < channels; ++i) theChannelSettings[i].name = dump.names[i];
    captureDescription.clear();
    header = {};
    // A dump with neither a rate nor a time after 0 says nothing about speed, so the current clock
    // setting is kept.
    header.clockHz = dump.timeGcd == 0 && dump.rateHz == 0 ? theSettings.clockHz : index.clockHz();
    header.sampleCount = count;
    header.channelCount = static_cast<std::uint8_t>(channels);
    // Only a warning: the first channels are already loaded and the result is still 0.
    if (dump.declaredBits > kChannelCount)
        ReportBox(box::IconWarning, "The file has %llu channels: channels 1 to 8 are kept",
                  static_cast<unsigned long long>(dump.declaredBits));
    return 0;
}
