#include "log_link.h"

#include <algorithm>
#include <charconv>

namespace {
struct LineStart {
    std::uint64_t sample;
    std::string_view classId;
};

// "1234 rx-data 48" gives 1234 and "rx-data".
std::optional<LineStart> lineStart(std::string_view line) {
    LineStart start{};
    const auto [rest, error] =
        std::from_chars(line.data(), line.data() + line.size(), start.sample);
    if (error != std::errc() || rest == line.data() || rest == line.data() + line.size() ||
        *rest != ' ')
        return std::nullopt;
    const std::string_view tail = line.substr(static_cast<std::size_t>(rest - line.data()) + 1);
    start.classId = tail.substr(0, tail.find_first_of(" \t\r:"));
    if (start.classId.empty()) return std::nullopt;
    return start;
}
} // namespace

std::optional<std::uint32_t> annotationOfLine(const AnnotationStore& store, std::string_view line) {
    const std::optional<LineStart> start = lineStart(line);
    if (!start) return std::nullopt;
    const std::span<const Annotation> all = store.annotations();
    // In sample order: the annotations of that sample are one run.
    auto at = std::lower_bound(all.begin(), all.end(), start->sample,
                               [](const Annotation& a, std::uint64_t s) { return a.start < s; });
    for (; at != all.end() && at->start == start->sample; ++at)
        if (store.classId(*at) == start->classId)
            return static_cast<std::uint32_t>(at - all.begin());
    return std::nullopt;
}

std::optional<std::size_t> lineOfAnnotation(const AnnotationStore& store,
                                            const std::vector<std::string_view>& lines,
                                            std::uint32_t annotation) {
    if (annotation >= store.size()) return std::nullopt;
    const Annotation& a = store.annotations()[annotation];
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<LineStart> start = lineStart(lines[i]);
        if (start && start->sample == a.start && start->classId == store.classId(a)) return i;
    }
    return std::nullopt;
}
