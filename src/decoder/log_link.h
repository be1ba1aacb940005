// Log and trace as one: the annotation a listing line of the log stands for ("SAMPLE CLASS
// ..."), and the line that stands for an annotation, found without reading the log's text.
#pragma once

#include "annotation_store.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a listing line names: "1234 rx-data 48" names sample 1234 and class "rx-data".
struct ListingKey {
    std::uint64_t sample = 0;
    std::string classId;
    bool operator==(const ListingKey&) const = default;
};

// What the line names; nothing for a line of any other shape (a header, a dump, a typed line).
std::optional<ListingKey> listingKey(std::string_view line);
// What the annotation's line names; nothing for an index past the store.
std::optional<ListingKey> listingKey(const AnnotationStore& store, std::uint32_t annotation);

// The annotation starting at the line's SAMPLE whose class is its CLASS; the first of them when
// several do. Nothing for a line of any other shape.
std::optional<std::uint32_t> annotationOfLine(const AnnotationStore& store, std::string_view line);

// What each line of a log names, kept line for line as the log changes, so that a box's line in
// a log of 10^5 lines is found in a pass over 16 bytes a line instead of over the log's text.
class LogLineIndex {
public:
    std::size_t lineCount() const { return lines_.size(); }

    // After a change of the log: from line `first` on, the lines are now those of `text` (UTF-8,
    // the paragraph separator U+2029 between two), the lines after them are the old ones that
    // followed the change, and the log has `lineCount` lines in all. A report that does not fit
    // (more old lines after the change than there were) keeps those there were, and those it
    // cannot place name nothing.
    void linesChanged(std::size_t first, std::string_view text, std::size_t lineCount);

    // The first line that names key. Lines are told apart by their sample and a hash of their
    // class; lineText gives a line's text (UTF-8) to make sure of one that matches both.
    std::optional<std::size_t>
    firstLine(const ListingKey& key, const std::function<std::string(std::size_t)>& lineText) const;

private:
    struct Line {
        std::uint64_t sample;
        std::size_t classHash; // with sample, kNoKey for a line that names nothing
    };
    static constexpr Line kNoKey{~std::uint64_t{0}, 0};
    static Line lineOf(std::string_view text);
    std::vector<Line> lines_;
};
