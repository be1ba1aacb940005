/*
 * Checks the link in both directions between lines of a decode listing and stored annotations. A
 * line that begins with a sample number and a class id leads to its annotation, and an
 * annotation's key leads back to the first log line that names it. The second direction goes
 * through LogLineIndex, which is told of each change to the log and must keep its line numbers
 * right without holding the text. The tests edit a small model of the log and compare the index
 * with it.
 */
#include "log_link.h"

#include <gtest/gtest.h>

namespace {

// Two UART bytes with their start bits, and an error, as a decode stores them.
AnnotationStore uartStore() {
    StoreDecoder uart{"uart",
                      "UART",
                      {{"rx-data", "RX data"}, {"rx-start", "RX start"}, {"rx-warning", "Warning"}},
                      {{"rx", "RX", {0, 1, 2}}}};
    AnnotationStore store({uart});
    std::string error;
    store.select({AnnotationSelection::Scope::All, {}, false}, error);
    auto add = [&store](unsigned c, std::uint64_t from, std::uint64_t to, std::string_view text) {
        const std::string_view texts[] = {text};
        store.add(0, c, from, to, texts);
    };
    add(1, 40, 50, "S");
    add(0, 50, 130, "48");
    add(1, 140, 150, "S");
    add(0, 150, 230, "69");
    // This starts at sample 150 like the data byte before it, so a lookup by sample alone could
    // not tell the two apart; the class id has to decide.
    add(2, 150, 240, "Frame error");
    store.finish();
    return store;
}

TEST(LogLink, LinesAndAnnotationsFindEachOther) {
    const AnnotationStore store = uartStore();
    // Turns the result into text such as "rx-data@50", so that a failed check shows which
    // annotation was found and an empty result can be compared too.
    auto classOf = [&store](std::optional<std::uint32_t> i) {
        return i ? store.classId(store.annotations()[*i]) + "@" +
                       std::to_string(store.annotations()[*i].start)
                 : std::string("none");
    };
    EXPECT_EQ(classOf(annotationOfLine(store, "50 rx-data 48")), "rx-data@50");
    // Only the sample and the class id are matched; the added 'i' after the value does no harm.
    EXPECT_EQ(classOf(annotationOfLine(store, "150 rx-data 69 'i'")), "rx-data@150");
    EXPECT_EQ(classOf(annotationOfLine(store, "150 rx-warning Frame error")), "rx-warning@150");
    // None of these may match: a title, a dump line, a number without a class, a sample where no
    // annotation starts, an unknown class, and a number too large for 64 bits.
    for (const char* other : {"", "Decoder run", "000010: 3F 40", "50", "50 ", "x50 rx-data",
                              "51 rx-data 48", "50 tx-data 48", "99999999999999999999 rx-data"})
        EXPECT_EQ(annotationOfLine(store, other), std::nullopt) << other;

    // The key of an annotation's line; none past the store.
    EXPECT_EQ(listingKey(store, *annotationOfLine(store, "150 rx-warning x")),
              (ListingKey{150, "rx-warning"}));
    EXPECT_EQ(listingKey(store, 99), std::nullopt);
}

// A log and its index, changed as the log window changes them: lines replaced by others, at
// least one (the line where the change starts).
struct IndexedLog {
    std::vector<std::string> lines;
    LogLineIndex index;

    // Does one edit on the lines and reports it to the index. The number of removed lines is not
    // passed on, so the index has to derive it from its old count, the added lines and the new
    // total.
    void replace(std::size_t first, std::size_t removed, const std::vector<std::string>& added) {
        const auto at = lines.begin() + static_cast<std::ptrdiff_t>(first);
        // Erasing invalidates the old iterator, so the insertion uses the one that erase returns.
        lines.insert(lines.erase(at, at + static_cast<std::ptrdiff_t>(removed)), added.begin(),
                     added.end());
        std::string text;
        // Lines are joined by the paragraph separator U+2029, and an empty last line still leaves
        // its separator at the end.
        for (const std::string& line : added) text += (text.empty() ? "" : "\u2029") + line;
        index.linesChanged(first, text, lines.size());
    }
    // The callback supplies a line's text on demand, which lets the index confirm a candidate
    // before it returns it.
    std::optional<std::size_t> lineOf(const ListingKey& key) const {
        return index.firstLine(key, [this](std::size_t i) { return lines[i]; });
    }
};

TEST(LogLink, TheIndexFindsTheFirstLineThatNamesAKeyAsTheLogChanges) {
    struct Edit {
        std::size_t first;
        std::size_t removed;
        std::vector<std::string> added;
    };
    const std::vector<std::string> listing = {"UART: uart, 300 samples at 1 MHz",
                                              "50 rx-data 48",
                                              "150 rx-data 69",
                                              "150 rx-warning Frame error",
                                              "",
                                              "000150: 48 69",
                                              "1 errors, 0 warnings"};
    const ListingKey data69{150, "rx-data"};
    const struct {
        const char* what;
        std::vector<Edit> edits; // to an empty log
        ListingKey key;
        // Counted from 0, after all edits. Joining two lines gives "50 rx-data 48150 rx-data 69",
        // which begins with sample 50, so no line is left for sample 150 and rx-data.
        std::optional<std::size_t> line;
    } cases[] = {
        {"a listing with header, dump and totals", {{0, 0, listing}}, data69, 2},
        {"another class at the sample", {{0, 0, listing}}, {150, "rx-warning"}, 3},
        {"the totals' shape", {{0, 0, listing}}, {1, "errors,"}, 6},
        {"a class no line names", {{0, 0, listing}}, {150, "tx-data"}, std::nullopt},
        {"nothing in an empty log", {{0, 0, {""}}}, data69, std::nullopt},
        {"the first of two listings", {{0, 0, listing}, {7, 0, listing}}, data69, 2},
        {"appended in slices, a line cut between two",
         {{0, 0, {"50 rx-data 48", "15"}}, {1, 1, {"150 rx-data 69", ""}}},
         data69,
         1},
        {"foreign lines first",
         {{0, 0, {"150 tx-data 69", "1500 rx-data", "0150rx-data", "150 rx-data 69"}}},
         data69,
         3},
        {"the first line edited away",
         {{0, 0, listing}, {7, 0, listing}, {2, 1, {"150 rx"}}},
         data69,
         9},
        {"lines typed before it", {{0, 0, listing}, {1, 0, {"typed", "more"}}}, data69, 4},
        {"lines deleted before it", {{0, 0, listing}, {0, 3, {"150 rx-data 69"}}}, data69, 0},
        {"two lines joined into one",
         {{0, 0, listing}, {1, 2, {"50 rx-data 48150 rx-data 69"}}},
         data69,
         std::nullopt},
        {"the whole log replaced",
         {{0, 0, listing}, {0, 7, {"nothing", "150 rx-data 69"}}},
         data69,
         1},
    };
    for (const auto& c : cases) {
        IndexedLog log;
        for (const Edit& edit : c.edits) log.replace(edit.first, edit.removed, edit.added);
        // A wrong count would shift the lines found after the next edit, so it is checked as well
        // as the lookup.
        EXPECT_EQ(log.index.lineCount(), log.lines.size()) << c.what;
        EXPECT_EQ(log.lineOf(c.key), c.line) << c.what;
    }
}

TEST(LogLink, TheIndexStaysInStepWithAReportThatDoesNotFitAndAsksTheText) {
    IndexedLog log;
    log.replace(0, 0, {"150 rx-data 69", "150 rx-data 69"});
    // More old lines after the change than there were: the count holds.
    log.index.linesChanged(1, "x", 5);
    EXPECT_EQ(log.index.lineCount(), 5u);
    log.index.linesChanged(9, "x\u2029y", 1);
    EXPECT_EQ(log.index.lineCount(), 1u);
    // A line whose sample and class hash match is taken only when its text names the key.
    log.lines = {"150 tx-data 69", "150 rx-data 69"};
    log.index.linesChanged(0, "150 rx-data 69\u2029150 rx-data 69", 2);
    EXPECT_EQ(log.lineOf({150, "rx-data"}), 1u);
}

} // namespace
