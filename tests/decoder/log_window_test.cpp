/*
 * Checks the logic behind the log window without opening one: which commands are enabled, which
 * keys run them, how far to scroll, how to mark matches, and how log files are named, written,
 * read and cut into lines. State goes in as plain values, and the search and the marking go in as
 * callbacks. The file tests work in a temporary directory and read the error messages from
 * ScriptedBoxes, which has to exist before the call that may report one.
 */
#include "log_window.h"

#include "scripted_boxes.h"
#include "temp_dir.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sys/stat.h>

namespace {

TEST(LogWindowTest, EnableRulesFollowSelectionReadOnlyAndClipboard) {
    struct Case {
        LogEditState state;
        bool cut, copy, paste;
    };
    // The three flags are read-only, selection and clipboard content. Cut and paste need a log
    // that can be edited, while copy needs only a selection, so the last case allows copy alone.
    const Case cases[] = {
        {{false, false, false}, false, false, false},
        {{false, true, false}, true, true, false},
        {{false, false, true}, false, false, true},
        {{true, true, true}, false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(logCommandEnabled(logcmd::Cut, c.state), c.cut);
        EXPECT_EQ(logCommandEnabled(logcmd::Copy, c.state), c.copy);
        EXPECT_EQ(logCommandEnabled(logcmd::Paste, c.state), c.paste);
        // These commands do not depend on the state and stay enabled even in a read-only log.
        for (int id : {logcmd::Search, logcmd::SelectAll, logcmd::Bold, logcmd::Italic,
                       logcmd::Underline, logcmd::Color})
            EXPECT_TRUE(logCommandEnabled(id, c.state)) << id;
    }
}

TEST(LogWindowTest, KeysRunTheirCommandsOnlyWithTheirModifiers) {
    struct Case {
        LogKey key;
        bool ctrl, shift;
        int command;
    };
    // A result of 0 means that the key runs no command. Ctrl wins over Shift, so Insert with both
    // copies instead of pasting.
    const Case cases[] = {
        {LogKey::Insert, true, false, logcmd::Copy},
        {LogKey::C, true, false, logcmd::Copy},
        {LogKey::A, true, false, logcmd::SelectAll},
        {LogKey::F, true, false, logcmd::Search},
        {LogKey::V, true, false, logcmd::Paste},
        {LogKey::Insert, false, true, logcmd::Paste},
        {LogKey::Insert, true, true, logcmd::Copy},
        {LogKey::C, false, false, 0},
        {LogKey::F, false, true, 0},
        {LogKey::Insert, false, false, 0},
        {LogKey::Other, true, false, 0},
        {LogKey::Other, false, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logKeyCommand(c.key, c.ctrl, c.shift), c.command)
            << static_cast<int>(c.key) << c.ctrl << c.shift;
}

TEST(LogWindowTest, ScrollToEndCountsTheRemainingLines) {
    // 100 lines over 1000 units: 9 units a line.
    EXPECT_EQ(linesToEnd({0, 999, 200, 0}, 100), 88);
    // The rest below the page is 999 - 200 - 300 = 499 units, and 499 / 9 gives 55 whole lines.
    EXPECT_EQ(linesToEnd({0, 999, 200, 300}, 100), 55);
    // The page already reaches past the end (999 - 200 - 800 is -1), and the result must not be
    // negative.
    EXPECT_EQ(linesToEnd({0, 999, 200, 800}, 100), 0);
    EXPECT_EQ(linesToEnd({0, 999, 200, 0}, 0), 0);
    EXPECT_EQ(linesToEnd({0, 0, 200, 0}, 10), 0);
    // Here 50 / 100 rounds down to 0 units a line, which must not be used as a divisor.
    EXPECT_EQ(linesToEnd({0, 50, 20, 0}, 100), 0); // less than a unit per line
}

TEST(LogWindowTest, ScrollLineIntoViewMovesOnlyForLinesOutOfSight) {
    const LogScrollState scroll{0, 999, 200, 0}; // 100 lines, d = 9
    EXPECT_EQ(linesToShow(10, 10, scroll, 100), 0);
    // The arguments are the wanted line and the first visible one; a negative result scrolls up,
    // here 4 - 10.
    EXPECT_EQ(linesToShow(4, 10, scroll, 100), -6);
    EXPECT_EQ(linesToShow(18, 10, scroll, 100), 0);      // within d of the first
    EXPECT_EQ(linesToShow(19, 10, scroll, 100), 9);      // becomes the first
    EXPECT_EQ(linesToShow(95, 0, scroll, 100), 87);      // near the end: no more than needed
    EXPECT_EQ(linesToShow(30, 0, {5, 5, 0, 0}, 100), 0); // nothing to scroll
}

// Finds the needle at or after from, which must not be negative. A start past the end of the text
// finds nothing, which ends the marking loop.
std::optional<TextRange> findIgnoringCase(const std::string& text, const std::string& needle,
                                          int from) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    const std::size_t at = lower(text).find(lower(needle), static_cast<std::size_t>(from));
    if (at == std::string::npos) return std::nullopt;
    // The end is exclusive, so it is also where the search for the next match may start.
    return TextRange{static_cast<int>(at), static_cast<int>(at + needle.size())};
}

TEST(LogWindowTest, MarkAllMatchesGoesOnFromTheEndOfEachMatch) {
    struct Case {
        std::string text, needle;
        std::vector<int> starts;
    };
    // In "aaaaa" the match at 0 ends at 2 and the next at 4, where one letter is left; the
    // overlapping matches at 1 and 3 are not marked.
    const Case cases[] = {
        {"abc ABC xAbc", "abc", {0, 4, 9}},
        {"aaaaa", "aa", {0, 2}},
        {"none here", "abc", {}},
    };
    for (const Case& c : cases) {
        std::vector<int> starts;
        const int count =
            markAllMatches([&](int from) { return findIgnoringCase(c.text, c.needle, from); },
                           [&](TextRange range) { starts.push_back(range.start); });
        EXPECT_EQ(starts, c.starts) << c.text;
        EXPECT_EQ(count, static_cast<int>(c.starts.size()));
    }
    // A finder that reports empty matches still comes to an end.
    int marks = 0;
    markAllMatches(
        [](int from) {
            // An empty match ends where it starts, so the search has to move on by at least one:
            // it marks at 0, 1 and 2 and stops at 3.
            return from < 3 ? std::optional<TextRange>({from, from}) : std::nullopt;
        },
        [&](TextRange) { ++marks; });
    EXPECT_EQ(marks, 3);
}

TEST(LogWindowTest, SaveNamesGetTheChosenFiltersExtension) {
    struct Case {
        std::string path;
        int filter;
        std::string expected;
    };
    // An extension is added only if the file name has none. A dot in a directory name does not
    // count, with either kind of slash, and a trailing dot is not doubled. Filter numbers outside
    // 1 to 3 fall back to ".log".
    const Case cases[] = {
        {"/d/name", 2, "/d/name.txt"},
        {"/d/name", 3, "/d/name.dmp"},
        {"/d/name", 1, "/d/name.log"},
        {"/d/name.", 3, "/d/name.dmp"},
        {"/d/report.dat", 2, "/d/report.dat"},
        {"/d.x/name", 2, "/d.x/name.txt"},
        {"C:\\logs.old\\name", 1, "C:\\logs.old\\name.log"},
        {"/d/name", 0, "/d/name.log"},
        {"/d/name", 4, "/d/name.log"},
    };
    for (const Case& c : cases) EXPECT_EQ(logFileName(c.path, c.filter), c.expected) << c.path;
}

TEST(LogWindowTest, WriteStoresTheBytesOrReportsWhyNot) {
    TempDir dir;
    ScriptedBoxes boxes;
    const std::string path = dir.file("a.log");
    EXPECT_EQ(writeLogFile(path, "ab\r\ncd\n"), 0);
    EXPECT_EQ(readText(path), "ab\r\ncd\n");
    EXPECT_TRUE(boxes.shown.empty());

    // A read-only file is refused and kept.
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(writeLogFile(path, "new text"), 1);
    // The refused write must leave the old content whole, so the file may not be emptied before
    // the failure is known.
    EXPECT_EQ(readText(path), "ab\r\ncd\n");
    EXPECT_EQ(writeLogFile(dir.file("missing/b.log"), "text"), 1);
    // The two failed writes give one message each; the successful one gave none.
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const BoxRequest& shown : boxes.shown) {
        EXPECT_EQ(shown.text, "Error open file");
        EXPECT_EQ(shown.type, box::IconError);
    }
}

TEST(LogWindowTest, ReadGivesTheFileUnchangedOrReportsWhyNot) {
    TempDir dir;
    ScriptedBoxes boxes;
    const std::string path = dir.file("a.txt");
    writeBytes(path, {'x', '\r', '\n', 0, 0xFF, '\n'});
    // The length is given because the text contains a zero byte, which would otherwise end it
    // after three characters. Line ends and the byte 0xFF come back unconverted.
    EXPECT_EQ(readLogFile(path), std::string("x\r\n\0\xFF\n", 6));
    EXPECT_TRUE(boxes.shown.empty());

    EXPECT_EQ(readLogFile(dir.file("missing.log")), std::nullopt);
    EXPECT_EQ(readLogFile(dir.path()), std::nullopt);
    const std::string large = dir.file("large.log");
    writeBytes(large, {});
    // Resizing gives the file its length without writing the content. One byte over the limit is
    // refused, while exactly the limit is still read.
    std::filesystem::resize_file(large, kMaxLogFileSize + 1);
    EXPECT_EQ(readLogFile(large), std::nullopt);
    std::filesystem::resize_file(large, kMaxLogFileSize);
    EXPECT_EQ(readLogFile(large)->size(), kMaxLogFileSize);

    // Messages are in call order: missing file, directory, file too large. The last read succeeds
    // and adds none.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, "Error open file:\n" + dir.file("missing.log"));
    EXPECT_EQ(boxes.shown[1].text, "Error open file:\n" + dir.path());
    EXPECT_EQ(boxes.shown[2].text, "Log file too large");
    for (const BoxRequest& shown : boxes.shown) EXPECT_EQ(shown.type, box::IconError);
}

TEST(LogWindowTest, LinesKeepWhichLineEndFollowedThem) {
    const std::string text = "a\r\nbb\ncc\r\rd\n";
    const std::vector<LogLine> lines = splitLogLines(std::string_view(text));
    // The two "\r" after "cc" end two lines, the second one empty, and the final "\n" leaves an
    // empty last line without an end: six in all.
    ASSERT_EQ(lines.size(), 6u);
    const LineEnd ends[] = {LineEnd::CrLf, LineEnd::Lf, LineEnd::Cr,
                            LineEnd::Cr,   LineEnd::Lf, LineEnd::None};
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].end, ends[i]) << i;
        joined += text.substr(lines[i].start, lines[i].length);
        joined += lineEndText(lines[i].end);
    }
    // Start, length and line end of the lines together must cover the text without gap or overlap,
    // so that joining them restores it exactly.
    EXPECT_EQ(joined, text);
    EXPECT_EQ(lines.back().length, 0u);
    EXPECT_EQ(splitLogLines(std::u16string_view(u"x\r\ny")).size(), 2u);
}

TEST(LogWindowTest, PiecesOfALongTextEndAtLineEndsWithoutCuttingOne) {
    // The offsets after the line ends are 4, 7, 8 and 13, and the length is 15.
    const std::u16string_view text = u"ab\r\ncd\r\refgh\nij";
    struct Case {
        std::size_t from, size, end;
    };
    // Each result can serve as the next from. Size is a wish and not a limit: a piece grows past
    // it rather than split a line or a "\r\n", and at the end of the text the result equals from.
    for (const Case& c : std::initializer_list<Case>{
             {0, 6, 4},    // past the last line end in them
             {0, 3, 4},    // "\r\n" is one, also when they end inside it
             {0, 7, 7},    // two lone "\r"
             {4, 1, 7},    // none: past the first after them
             {8, 2, 13},   // one line longer than a piece
             {13, 1, 15},  // the rest, a line without an end
             {0, 100, 15}, // all of it
             {15, 4, 15},  // nothing left
         })
        EXPECT_EQ(logSliceEnd(text, c.from, c.size), c.end) << c.from << " " << c.size;
}

} // namespace
