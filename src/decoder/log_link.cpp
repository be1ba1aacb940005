/*
 * Links listing lines of the log to annotations in both directions. lineStart is the one parser of
 * the line shape, so the keys, the annotation lookup and the line index agree on what a line
 * names. The index stores a sample and a class hash per line, and it stays correct only if
 * linesChanged is told of each change to the log.
 */
#include "log_link.h"

#include <algorithm>
#include <charconv>

namespace {
struct LineStart {
    std::uint64_t sample;
    // Points into the parsed line, so it must not outlive that line's text.
    std::string_view classId;
};

// "1234 rx-data 48" gives 1234 and "rx-data".
std::optional<LineStart> lineStart(std::string_view line) {
    LineStart start{};
    const auto [rest, error] =
        std::from_chars(line.data(), line.data() + line.size(), start.sample);
    // The end is tested before *rest is read, since a line may stop right after its number. A
    // number too large for 64 bits is refused as well.
    if (error != std::errc() || rest == line.data() || rest == line.data() + line.size() ||
        *rest != ' ')
        return std::nullopt;
    const std::string_view tail = line.substr(static_cast<std::size_t>(rest - line.data()) + 1);
    start.classId = tail.substr(0, tail.find_first_of(" \t\r:"));
    // A second space after the number leaves the class empty, so such a line names nothing.
    if (start.classId.empty()) return std::nullopt;
    return start;
}

std::size_t classHash(std::string_view classId) {
    return std::hash<std::string_view>{}(classId);
}
} // namespace

std::optional<ListingKey> listingKey(std::string_view line) {
    const std::optional<LineStart> start = lineStart(line);
    if (!start) return std::nullopt;
    return ListingKey{start->sample, std::string(start->classId)};
}

std::optional<ListingKey> listingKey(const AnnotationStore& store, std::uint32_t annotation) {
    if (annotation >= store.size()) return std::nullopt;
    const Annotation& a = store.annotations()[annotation];
    return ListingKey{a.start, store.classId(a)};
}

std::optional<std::uint32_t> annotationOfLine(const AnnotationStore& store, std::string_view line) {
    const std::optional<LineStart> start = lineStart(line);
    if (!start) return std::nullopt;
    const std::span<const Annotation> all = store.annotations();
    // In sample order: the annotations of that sample are one run.
    auto at = std::lower_bound(all.begin(), all.end(), start->sample,
                               [](const Annotation& a, std::uint64_t s) { return a.start < s; });
    // Walks the run of equal samples from its front, so the lowest matching index wins.
    for (; at != all.end() && at->start == start->sample; ++at)
        if (store.classId(*at) == start->classId)
            return static_cast<std::uint32_t>(at - all.begin());
    return std::nullopt;
}

LogLineIndex::Line LogLineIndex::lineOf(std::string_view text) {
    const std::optional<LineStart> start = lineStart(text);
    return start ? Line{start->sample, classHash(start->classId)} : kNoKey;
}

void LogLineIndex::linesChanged(std::size_t first, std::string_view text, std::size_t lineCount) {
    constexpr std::string_view kParagraphEnd = "\xE2\x80\xA9"; // U+2029 in UTF-8
    std::vector<Line> changed;
    for (;;) {
        const std::size_t end = text.find(kParagraphEnd);
        changed.push_back(lineOf(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + kParagraphEnd.size());
    }
    // These limits keep the unsigned differences below from wrapping and the erased range inside
    // the old lines.
    first = std::min({first, lines_.size(), lineCount});
    changed.resize(std::min(changed.size(), lineCount - first));
    // Example: 10 old lines, first = 4, two new lines and lineCount = 11 keep min(5, 6) = 5 old
    // lines at the end. One old line is erased, two are inserted, and 4 + 2 + 5 = 11.
    const std::size_t after = std::min(lineCount - first - changed.size(), lines_.size() - first);
    // Pads with lines that name nothing when too few old lines are left, so the index ends up with
    // exactly lineCount entries.
    changed.resize(lineCount - first - after, kNoKey);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                 lines_.end() - static_cast<std::ptrdiff_t>(after));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(first), changed.begin(),
                  changed.end());
}

std::optional<std::size_t>
LogLineIndex::firstLine(const ListingKey& key,
                        const std::function<std::string(std::size_t)>& lineText) const {
    const std::size_t hash = classHash(key.classId);
    // The text is fetched only when sample and hash both match. Comparing the parsed key then
    // rules out a hash collision, and also a kNoKey entry, whose text gives no key.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].sample == key.sample && lines_[i].classHash == hash &&
            listingKey(lineText(i)) == key)
            return i;
    return std::nullopt;
}
