#include "vcd_reader.h"

#include "input_file.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "sigrok_session.h"
#include "vcd_units.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using namespace vcd;

constexpr std::size_t kReadChunk = 65536;
// Longer words (a vector of a million bits) are not a capture's.
constexpr std::size_t kMaxToken = 65536;
constexpr std::size_t kMaxDeclarationWords = 16;
constexpr std::uint64_t kMaxWidth = 1u << 20;
// Past the buffer: any index at or above this is cut.
constexpr std::uint64_t kBeyond = std::uint64_t{1} << 62;

struct ReadError {};
struct MemoryError {};

// Whitespace-separated words of a file, read in chunks.
class Words {
public:
    explicit Words(std::FILE* file) : file_(file) {}

    // False at the end of the file.
    bool next(std::string& word) {
        word.clear();
        int c;
        while ((c = get()) != EOF && std::isspace(c)) {
        }
        if (c == EOF) return false;
        do {
            if (word.size() == kMaxToken) throw ReadError{};
            word.push_back(static_cast<char>(c));
        } while ((c = get()) != EOF && !std::isspace(c));
        return true;
    }
    std::string next() {
        std::string word;
        if (!next(word)) throw ReadError{};
        return word;
    }
    bool failed() const { return std::ferror(file_) != 0; }

private:
    int get() {
        if (at_ == size_) {
            size_ = std::fread(chunk_.get(), 1, kReadChunk, file_);
            at_ = 0;
            if (size_ == 0) return EOF;
        }
        return static_cast<unsigned char>(chunk_[at_++]);
    }

    std::FILE* file_;
    std::unique_ptr<char[]> chunk_{new char[kReadChunk]};
    std::size_t at_ = 0;
    std::size_t size_ = 0;
};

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
    std::uint64_t lastTime = 0;
    bool changedAtLastTime = false;
};

void declareVar(Dump& dump, const std::vector<std::string>& parts) {
    // type, width, identifier code, reference and perhaps a bit range.
    if (parts.size() < 4) throw ReadError{};
    std::optional<std::uint64_t> width = parseNumber(parts[1]);
    if (!width || *width == 0 || *width > kMaxWidth) throw ReadError{};
    if (parts[0] == "real" || parts[0] == "realtime" || parts[0] == "string") return;
    const std::uint64_t first = dump.declaredBits;
    dump.declaredBits += *width;
    if (first >= kChannelCount) return;
    const unsigned kept =
        static_cast<unsigned>(std::min<std::uint64_t>(*width, kChannelCount - first));
    for (unsigned bit = 0; bit < kept; ++bit) {
        std::string name = *width == 1 ? parts[3] : parts[3] + "[" + std::to_string(bit) + "]";
        dump.names[first + bit] = name.substr(0, kMaxChannelName);
    }
    dump.wires[parts[2]].push_back({static_cast<unsigned>(first), kept});
}

// The rest of sigrok-cli's "$comment Acquisition with 8/8 channels at 24 MHz $end", from its
// third word: the rate after "at", or nothing.
std::optional<std::uint32_t> acquisitionRate(Words& words) {
    std::string rate;
    bool at = false;
    std::string word;
    for (unsigned count = 0; words.next(word) && word != "$end"; ++count) {
        if (at && count < kMaxDeclarationWords) rate += (rate.empty() ? "" : " ") + word;
        at = at || word == "at";
    }
    if (word != "$end") throw ReadError{};
    std::optional<std::uint32_t> hz = parseSessionRate(rate);
    return hz && *hz > 0 ? hz : std::nullopt;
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
    std::optional<std::uint32_t> sigrokRate; // of a dump converted from a session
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
            std::string first, second;
            if (!words.next(first)) throw ReadError{};
            if (first == "$end") continue;
            if (!words.next(second)) throw ReadError{};
            if (second == "$end") continue;
            if (first == "Acquisition" && second == "with") {
                sigrokRate = acquisitionRate(words);
                continue;
            }
            if (first == "samplerate") ownRate = parseNumber(second);
            skipToEnd(words);
        } else if (word.size() > 1 && word[0] == '$') {
            skipToEnd(words);
        } else {
            throw ReadError{};
        }
    }
    if (sigrokRate && dump.rateHz == 0) dump.rateHz = *sigrokRate;
    if (ownRate && *ownRate > 0) dump.rateHz = *ownRate;
    if (dump.declaredBits == 0) throw ReadError{};
}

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
    dump.changedAtLastTime = true;
}

// Sample index of a time: by the named clock, else one per gcd of the times so far.
class SampleIndex {
public:
    explicit SampleIndex(const Dump& dump) : unitFs_(dump.unitFs), rateHz_(dump.rateHz) {}

    bool byClock() const { return rateHz_ != 0; }
    std::uint64_t gcd() const { return gcd_; }
    void takeTime(std::uint64_t time) { gcd_ = std::gcd(gcd_, time); }

    std::uint64_t operator()(std::uint64_t time) const {
        if (rateHz_ == 0) return gcd_ == 0 ? 0 : time / gcd_;
        // time * unit * rate / 1 s, rounded; far past the buffer it is only "beyond".
        const long double estimate =
            static_cast<long double>(time) * unitFs_ * rateHz_ / kFsPerSecond;
        if (estimate >= static_cast<long double>(kBeyond)) return kBeyond;
        const u128 product = static_cast<u128>(time) * unitFs_ * rateHz_;
        return static_cast<std::uint64_t>((product + kFsPerSecond / 2) / kFsPerSecond);
    }

    // None without a clock and without a step.
    std::optional<std::uint32_t> clockHz() const {
        if (rateHz_ != 0)
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(rateHz_, UINT32_MAX));
        if (gcd_ == 0) return std::nullopt;
        const u128 period = static_cast<u128>(unitFs_) * gcd_;
        return static_cast<std::uint32_t>(
            std::min<u128>((kFsPerSecond + period / 2) / period, UINT32_MAX));
    }

private:
    std::uint64_t unitFs_;
    std::uint64_t rateHz_;
    std::uint64_t gcd_ = 0;
};

// The samples put down as the dump's times go by, at most limit of them. Without a named clock
// a later time may make the step finer: the samples down so far are then spread out to it, in
// place, from the end (each spreading at least doubles them, so all of it costs no more than
// writing the samples once more).
class Timeline {
public:
    Timeline(const Dump& dump, SampleSink& sink, std::uint64_t limit)
        : index_(dump), sink_(sink), limit_(limit) {}

    // The state held from the last time up to time, a later one.
    void advance(std::uint64_t last, std::uint64_t time, std::uint8_t state) {
        const std::uint64_t step = index_.gcd();
        index_.takeTime(time);
        if (!index_.byClock() && step != 0 && index_.gcd() != step) spread(step / index_.gcd());
        fill(index_(last), index_(time), state);
    }
    void fill(std::uint64_t from, std::uint64_t to, std::uint8_t state) {
        to = std::min(to, limit_);
        if (from >= to) return;
        reserve(to);
        std::memset(sink_.data() + from, state, to - from);
        sink_.count = to;
    }
    const SampleIndex& index() const { return index_; }

private:
    void spread(std::uint64_t factor) {
        const std::uint64_t count = sink_.count;
        const std::uint64_t spread = count > limit_ / factor ? limit_ : count * factor;
        reserve(spread);
        std::uint8_t* samples = sink_.data();
        for (std::uint64_t i = count; i-- > 0;) {
            const std::uint64_t at = i * factor;
            if (at < spread) std::memset(samples + at, samples[i], std::min(factor, spread - at));
        }
        sink_.count = spread;
    }
    void reserve(std::uint64_t count) {
        if (!sink_.reserve(count)) throw MemoryError{};
    }

    SampleIndex index_;
    SampleSink& sink_;
    std::uint64_t limit_;
};

void readBody(Words& words, Dump& dump, Timeline& timeline) {
    std::uint8_t state = 0;
    std::string word;
    while (words.next(word)) {
        const char kind = word[0];
        if (kind == '#') {
            std::optional<std::uint64_t> time = parseNumber(std::string_view(word).substr(1));
            if (!time || *time < dump.lastTime) throw ReadError{};
            if (*time == dump.lastTime) continue;
            timeline.advance(dump.lastTime, *time, state);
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
            words.next();
        } else {
            throw ReadError{};
        }
    }
    // The state at the last time holds through its own sample when it changed there.
    const std::uint64_t last = timeline.index()(dump.lastTime);
    timeline.fill(last, last + (dump.changedAtLastTime ? 1 : 0), state);
}

} // namespace

CaptureRead readVcd(const std::string& path, std::uint64_t limit) {
    InputFile in(path);
    if (!in.get()) return failedRead(box::IconError, "Error open file:\n" + path);
    Dump dump;
    Words words(in.get());
    CaptureRead read;
    try {
        readHeader(words, dump);
        Timeline timeline(dump, read.samples, limit);
        readBody(words, dump, timeline);
        if (words.failed()) throw ReadError{};
        const SampleIndex& index = timeline.index();
        read.totalSamples = index(dump.lastTime) + (dump.changedAtLastTime ? 1 : 0);
        read.clockHz = index.clockHz();
    } catch (const ReadError&) {
        return failedRead(box::Ok, "Error read file");
    } catch (const MemoryError&) {
        return failedRead(box::IconError, "Error Memory allocation!");
    }
    read.channelCount = dump.declaredBits;
    const std::size_t named = std::min<std::uint64_t>(dump.declaredBits, kChannelCount);
    read.channelNames.assign(dump.names.begin(), dump.names.begin() + named);
    read.channelsCaptured.assign(named, true);
    return read;
}
