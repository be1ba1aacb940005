#include "sigrok_session.h"

#include "report_box.h"
#include "safe_file.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "zip_archive.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr const char* kMetadataName = "metadata";
constexpr const char* kVersionName = "version";
constexpr const char* kCaptureName = "logic-1";
// Far beyond any real metadata (a few hundred bytes), small enough to read whole.
constexpr std::uint64_t kMaxMetadataBytes = 64 * 1024;
constexpr std::uint64_t kMaxVersionBytes = 16;
constexpr unsigned kMaxUnitSize = 8; // 64 channels, the widest the sigrok tools write

// ---- Writing ------------------------------------------------------------------------------

std::string probeName(unsigned index) {
    std::string name = theChannelSettings[index].name.substr(0, kMaxChannelName);
    // One line per key: a line break would start a key of its own.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (name.find_first_not_of(' ') == std::string::npos) name = "C" + std::to_string(index + 1);
    return name;
}

std::string metadataText() {
    std::string text = "[device 1]\ncapturefile=";
    text += kCaptureName;
    text += "\ntotal probes=8\nsamplerate=" + sessionRateText(theSettings.clockHz) +
            "\ntotal analog=0\n";
    // As the sigrok tools do, only the channels that are on are listed.
    for (unsigned i = 0; i < kChannelCount; ++i)
        if (theChannelSettings[i].enabled)
            text += "probe" + std::to_string(i + 1) + "=" + probeName(i) + "\n";
    text += "unitsize=1\n";
    return text;
}

// The archive goes straight into the safe writer's temporary file; the samples are deflated
// from the store a piece at a time.
bool writeArchive(const std::string& metadata, std::FILE* file) {
    static constexpr char version[] = "2";
    return writeZip(
        {{kVersionName, version, 1},
         {kMetadataName, metadata.data(), metadata.size()},
         {std::string(kCaptureName) + "-1", theSampleBuffer.samples.get(), theSampleBuffer.length}},
        file);
}

// ---- Reading ------------------------------------------------------------------------------

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A decimal count, saturating far above anything a session holds.
std::optional<std::uint64_t> parseCount(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(c - '0'), 1ull << 40);
    }
    return value;
}

using Section = std::map<std::string, std::string>;

// The first "device" section that names a capture file; the sigrok tools write one.
std::optional<Section> deviceSection(const std::string& metadata) {
    std::vector<std::pair<std::string, Section>> sections;
    std::size_t at = 0;
    while (at < metadata.size()) {
        std::size_t end = metadata.find('\n', at);
        if (end == std::string::npos) end = metadata.size();
        std::string line = trimmed(metadata.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            sections.emplace_back(trimmed(line.substr(1, line.size() - 2)), Section{});
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string::npos || sections.empty()) continue;
        sections.back().second.emplace(trimmed(line.substr(0, equals)),
                                       trimmed(line.substr(equals + 1)));
    }
    for (auto& [name, keys] : sections)
        if (name.rfind("device", 0) == 0 && keys.count("capturefile")) return keys;
    return std::nullopt;
}

std::string channelName(const Section& device, unsigned index) {
    auto found = device.find("probe" + std::to_string(index + 1));
    std::string name;
    if (found != device.end())
        for (char c : found->second)
            if (static_cast<unsigned char>(c) >= 0x20) name.push_back(c);
    // Trimmed after the cut too, so that the name reads back the same once written.
    name = trimmed(trimmed(name).substr(0, kMaxChannelName));
    return name.empty() ? "C" + std::to_string(index + 1) : name;
}

bool isListed(const Section& device, unsigned index) {
    return device.count("probe" + std::to_string(index + 1)) != 0;
}

// The number of the last channel below probes the session lists, 0 when it lists none: the
// sigrok tools list the channels that were on.
std::uint64_t lastListedProbe(const Section& device, std::uint64_t probes) {
    std::uint64_t last = 0;
    for (const auto& [key, value] : device) {
        if (key.rfind("probe", 0) != 0) continue;
        const std::optional<std::uint64_t> n = parseCount(key.substr(5));
        if (n && *n >= 1 && *n <= probes) last = std::max(last, *n);
    }
    return last;
}

// What the metadata tells about the samples.
struct Layout {
    std::string captureFile;
    unsigned unitSize = 1;
    std::uint64_t probes = 0;
    std::optional<std::uint32_t> rate;
};

std::optional<Layout> readLayout(const Section& device) {
    Layout layout;
    layout.captureFile = device.at("capturefile");
    if (auto found = device.find("unitsize"); found != device.end()) {
        std::optional<std::uint64_t> size = parseCount(found->second);
        if (!size || *size < 1 || *size > kMaxUnitSize) return std::nullopt;
        layout.unitSize = static_cast<unsigned>(*size);
    }
    layout.probes = layout.unitSize * 8;
    if (auto found = device.find("total probes"); found != device.end()) {
        std::optional<std::uint64_t> probes = parseCount(found->second);
        if (!probes || *probes == 0) return std::nullopt;
        layout.probes = *probes;
    }
    if (auto found = device.find("samplerate"); found != device.end()) {
        std::optional<std::uint32_t> rate = parseSessionRate(found->second);
        if (!rate) return std::nullopt;
        // "0 Hz" is what the sigrok tools write for samples of no known rate.
        if (*rate != 0) layout.rate = rate;
    }
    return layout;
}

// The entries that hold the samples, in order: chunks NAME-1, NAME-2, ... or one file NAME.
std::vector<std::uint64_t> sampleEntries(const ZipArchive& archive, const std::string& name) {
    std::vector<std::uint64_t> entries;
    for (unsigned chunk = 1;; ++chunk) {
        std::optional<std::uint64_t> index = archive.locate(name + "-" + std::to_string(chunk));
        if (!index) break;
        entries.push_back(*index);
    }
    if (entries.empty())
        if (std::optional<std::uint64_t> index = archive.locate(name)) entries.push_back(*index);
    return entries;
}

// The bytes of the sample entries into a sink: bit n of a unit's low byte is probe n + 1, and
// the higher probes do not fit the capture. One byte units are inflated into the sink itself,
// wider ones through a small piece.
class SampleReader {
public:
    SampleReader(SampleSink& sink, unsigned unitSize) : sink_(sink), unitSize_(unitSize) {}

    // The next count bytes of entry; false when fewer can be read.
    bool take(ZipArchive::Reader& entry, std::uint64_t count) {
        if (unitSize_ == 1) {
            if (!entry.read(sink_.data() + sink_.count, count)) return false;
            sink_.count += count;
            return true;
        }
        while (count > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, kPiece));
            if (!entry.read(piece_.data(), n)) return false;
            for (std::size_t i = 0; i < n; ++i, phase_ = (phase_ + 1) % unitSize_)
                if (phase_ == 0) sink_.data()[sink_.count++] = piece_[i];
            count -= n;
        }
        return true;
    }

private:
    static constexpr std::size_t kPiece = 64 * 1024;

    SampleSink& sink_;
    unsigned unitSize_;
    unsigned phase_ = 0; // of the next byte within its unit; units may span entries
    std::vector<std::uint8_t> piece_ = std::vector<std::uint8_t>(kPiece);
};

CaptureRead failRead() {
    return failedRead(box::Ok, "Error read file");
}

} // namespace

std::string sessionRateText(std::uint32_t hz) {
    static constexpr std::array<std::pair<std::uint32_t, const char*>, 4> units = {{
        {1000000000, " GHz"},
        {1000000, " MHz"},
        {1000, " kHz"},
        {1, " Hz"},
    }};
    for (auto [unit, suffix] : units) {
        if (hz < unit && unit != 1) continue;
        std::string text = std::to_string(hz / unit);
        if (std::uint32_t rest = hz % unit; rest != 0) {
            std::string digits = std::to_string(rest);
            digits.insert(0, std::to_string(unit).size() - 1 - digits.size(), '0');
            text += "." + digits.substr(0, digits.find_last_not_of('0') + 1);
        }
        return text + suffix;
    }
    return {};
}

std::optional<std::uint32_t> parseSessionRate(const std::string& raw) {
    const std::string text = trimmed(raw);
    std::size_t at = 0;
    auto digitAt = [&](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    if (!digitAt(0)) return std::nullopt;
    std::uint64_t whole = 0;
    for (; digitAt(at); ++at)
        whole =
            std::min<std::uint64_t>(whole * 10 + static_cast<unsigned>(text[at] - '0'), 1ull << 33);
    // Ten places are exact for every multiplier; any further ones cannot change whole hertz
    // by more than the rounding does.
    std::uint64_t fraction = 0;
    std::uint64_t scale = 1;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digitAt(at)) return std::nullopt;
        for (; digitAt(at); ++at) {
            if (scale == 10000000000ull) continue;
            fraction = fraction * 10 + static_cast<unsigned>(text[at] - '0');
            scale *= 10;
        }
    }
    while (at < text.size() && text[at] == ' ') ++at;
    std::uint64_t multiplier = 1;
    if (at < text.size()) {
        switch (text[at]) {
        case 'k':
        case 'K':
            multiplier = 1000;
            ++at;
            break;
        case 'm':
        case 'M':
            multiplier = 1000000;
            ++at;
            break;
        case 'g':
        case 'G':
            multiplier = 1000000000;
            ++at;
            break;
        default:
            break;
        }
    }
    std::string unit = text.substr(at);
    if (!unit.empty() && unit != "Hz" && unit != "hz" && unit != "HZ") return std::nullopt;
    const std::uint64_t hz = whole * multiplier + (fraction * multiplier + scale / 2) / scale;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(hz, 0xFFFFFFFFu));
}

int writeSessionFile(const std::string& path) {
    SafeFileWriter out(path);
    if (!out.isOpen()) {
        ReportBox(box::IconError, "Error open file");
        return 1;
    }
    const bool ok = writeArchive(metadataText(), out.stream());
    if (!out.commit() || !ok) {
        ReportBox(box::Ok, "Error write file");
        return 1;
    }
    return 0;
}

CaptureRead readSession(const std::string& path, std::uint64_t limit) {
    ZipArchive archive(path);
    if (archive.status() == ZipArchive::Status::CannotOpen)
        return failedRead(box::IconError, "Error open file:\n" + path);
    if (archive.status() != ZipArchive::Status::Ok) return failRead();

    std::optional<std::string> version = archive.text(kVersionName, kMaxVersionBytes);
    if (!version || (trimmed(*version) != "1" && trimmed(*version) != "2")) return failRead();
    std::optional<std::string> metadata = archive.text(kMetadataName, kMaxMetadataBytes);
    if (!metadata) return failRead();
    std::optional<Section> device = deviceSection(*metadata);
    if (!device) return failRead();
    std::optional<Layout> layout = readLayout(*device);
    if (!layout) return failRead();

    const std::vector<std::uint64_t> entries = sampleEntries(archive, layout->captureFile);
    if (entries.empty()) return failRead();
    std::vector<std::uint64_t> sizes;
    std::uint64_t total = 0;
    for (std::uint64_t index : entries) {
        std::optional<std::uint64_t> size = archive.size(index);
        if (!size) return failRead();
        sizes.push_back(*size);
        total =
            std::min<std::uint64_t>(total + std::min<std::uint64_t>(*size, 1ull << 40), 1ull << 50);
    }
    CaptureRead read;
    read.totalSamples = total / layout->unitSize;

    // Only the bytes of the samples that are kept are inflated, whatever the entries claim.
    const std::uint64_t kept = std::min(read.totalSamples, limit);
    if (!read.samples.reserve(kept)) return failRead();
    SampleReader samples(read.samples, layout->unitSize);
    std::uint64_t wanted = kept * layout->unitSize;
    for (std::size_t i = 0; i < entries.size() && wanted > 0; ++i) {
        const std::uint64_t count = std::min<std::uint64_t>(sizes[i], wanted);
        ZipArchive::Reader entry(archive, entries[i]);
        if (!samples.take(entry, count) || (count == sizes[i] && !entry.ended())) return failRead();
        wanted -= count;
    }
    read.clockHz = layout->rate;
    // A session that lists no channel at all is taken as one of all its channels.
    const std::uint64_t listed = lastListedProbe(*device, layout->probes);
    read.channelCount = listed == 0 ? layout->probes : listed;
    for (unsigned i = 0; i < std::min<std::uint64_t>(layout->probes, kChannelCount); ++i) {
        read.channelNames.push_back(channelName(*device, i));
        read.channelsCaptured.push_back(listed == 0 || isListed(*device, i));
    }
    return read;
}
