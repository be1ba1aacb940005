/*
 * Holds the log window's rules as functions on plain values: which commands are enabled, how far
 * to scroll, how files are read and written, and how text is cut into lines. The widget passes in
 * its state, or callbacks for searching and marking, and carries out the result, so the functions
 * share no changing state. File failures are reported to the user here, and the return value tells
 * the caller only whether to go on.
 */
#include "log_window.h"

#include "input_file.h"
#include "path_text.h"
#include "report_box.h"
#include "safe_file.h"

#include <algorithm>
#include <cstdio>

const std::array<LogMenuItem, 10> kLogMenu = {{
    {logcmd::Cut, "Cu&t\tCtrl+X"},
    {logcmd::Copy, "&Copy\tCtrl+C"},
    {logcmd::Paste, "&Paste\tCtrl+V"},
    {0, nullptr},
    {logcmd::Search, "Search\tCtrl+F"},
    {logcmd::SelectAll, "Select &All\tCtrl+A"},
    {logcmd::Bold, "&Bold"},
    {logcmd::Italic, "Ita&lic"},
    {logcmd::Underline, "&Underline"},
    {logcmd::Color, "C&olor"},
}};

bool logCommandEnabled(int id, const LogEditState& state) {
    switch (id) {
    case logcmd::Cut:
        return !state.readOnly && state.hasSelection;
    case logcmd::Copy:
        return state.hasSelection;
    case logcmd::Paste:
        return !state.readOnly && state.clipboardHasText;
    default:
        // Search, Select All and the formatting commands stay enabled even in a read-only log.
        return true;
    }
}

int logKeyCommand(LogKey key, bool ctrl, bool shift) {
    // Ctrl is tested first and each key returns from the switch, so Ctrl+Shift+Insert copies; only
    // Shift+Insert without Ctrl pastes.
    if (ctrl) {
        switch (key) {
        case LogKey::Insert:
        case LogKey::C:
            return logcmd::Copy;
        case LogKey::A:
            return logcmd::SelectAll;
        case LogKey::F:
            return logcmd::Search;
        case LogKey::V:
            return logcmd::Paste;
        case LogKey::Other:
            return 0;
        }
    }
    return shift && key == LogKey::Insert ? logcmd::Paste : 0;
}

int linesToEnd(const LogScrollState& scroll, int lineCount) {
    if (lineCount <= 0 || scroll.maximum <= 0) return 0;
    // Scroll units per line, rounded down. With maximum 1000, 50 lines, page 200 and position 300,
    // a line is 20 units, 501 units remain, and the result is 25 lines.
    const int unit = scroll.maximum / lineCount;
    if (unit <= 0) return 0;
    // A valid state never has the position past maximum - page + 1; any other scrolls nothing.
    const int remaining = scroll.maximum - scroll.page - scroll.position + 1;
    return remaining > 0 ? remaining / unit : 0;
}

int linesToShow(int line, int firstVisible, const LogScrollState& scroll, int lineCount) {
    if (line == firstVisible) return 0;
    if (line < firstVisible) return line - firstVisible;
    if (scroll.maximum == scroll.minimum || lineCount <= 0) return 0;
    const int unit = scroll.maximum / lineCount;
    if (line < firstVisible + unit) return 0;
    if (line + unit > lineCount) return line - unit - firstVisible + 1;
    return line - firstVisible;
}

int markAllMatches(const std::function<std::optional<TextRange>(int from)>& find,
                   const std::function<void(TextRange)>& mark) {
    int count = 0;
    int from = 0;
    // Each match is marked before the next search starts, so mark must not change the text's
    // length, or later positions would shift.
    while (std::optional<TextRange> match = find(from)) {
        mark(*match);
        ++count;
        // An empty match would find itself again for ever.
        from = std::max(match->end, match->start + 1);
    }
    return count;
}

std::string logFileName(std::string path, int filterIndex) {
    static constexpr const char* extensions[] = {"log", "txt", "dmp"};
    // Filters count from 1 and the array from 0. "All Files", fourth in the open filter, falls
    // back to "log".
    return withDefaultExtension(
        std::move(path), extensions[filterIndex >= 1 && filterIndex <= 3 ? filterIndex - 1 : 0]);
}

int writeLogFile(const std::string& path, std::string_view bytes) {
    SafeFileWriter out(path);
    if (!out.isOpen()) {
        ReportBox(box::IconError, "Error open file");
        return 1;
    }
    const bool written = out.write(bytes.data(), bytes.size());
    // commit stands first in the condition, so it runs even after a failed write; the saved result
    // of the write still makes the function report failure.
    if (!out.commit() || !written) {
        ReportBox(box::Ok, "Error write file");
        return 1;
    }
    return 0;
}

std::optional<std::string> readLogFile(const std::string& path) {
    InputFile file(path);
    if (!file.get()) {
        // The path is passed as an argument, so a percent sign in it is not taken for a format.
        ReportBox(box::IconError, "Error open file:\n%s", path.c_str());
        return std::nullopt;
    }
    auto tooLarge = [] {
        ReportBox(box::IconError, "Log file too large");
        return std::nullopt;
    };
    if (file.size() > kMaxLogFileSize) return tooLarge();
    // A device or pipe has no size to check first: one byte past the limit tells.
    std::string text(kMaxLogFileSize + 1, '\0');
    // With an element size of 1, the result is a byte count: 16777216 bytes are accepted, and one
    // more fills the buffer and is refused.
    const std::size_t read = std::fread(text.data(), 1, text.size(), file.get());
    if (read > kMaxLogFileSize) return tooLarge();
    text.resize(read);
    return text;
}

std::string_view lineEndText(LineEnd end) {
    switch (end) {
    case LineEnd::Lf:
        return "\n";
    case LineEnd::CrLf:
        return "\r\n";
    case LineEnd::Cr:
        return "\r";
    case LineEnd::None:
        break;
    }
    return {};
}

namespace {

// "a\r\nb" gives {0, 1, CrLf} and {3, 1, None}. Each line followed by its lineEndText rebuilds the
// text exactly, and an empty text still gives one empty line. Starts and lengths count units of
// the view, bytes or UTF-16.
template <class View> std::vector<LogLine> splitLines(View text) {
    std::vector<LogLine> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        LineEnd end = LineEnd::None;
        std::size_t next = i + 1;
        if (text[i] == '\n') {
            end = LineEnd::Lf;
        } else if (text[i] == '\r') {
            end = LineEnd::Cr;
            if (next < text.size() && text[next] == '\n') {
                end = LineEnd::CrLf;
                ++next;
            }
        } else {
            continue;
        }
        lines.push_back({start, i - start, end});
        start = next;
        // The loop's own increment then lands on next, so the "\n" of a "\r\n" is not seen a
        // second time.
        i = next - 1;
    }
    lines.push_back({start, text.size() - start, LineEnd::None});
    return lines;
}

} // namespace

std::vector<LogLine> splitLogLines(std::string_view text) {
    return splitLines(text);
}

std::vector<LogLine> splitLogLines(std::u16string_view text) {
    return splitLines(text);
}

std::size_t logSliceEnd(std::u16string_view text, std::size_t from, std::size_t size) {
    auto lineEnd = [](char16_t unit) { return unit == u'\n' || unit == u'\r'; };
    auto past = [&](std::size_t at) { // past the line end at `at`
        return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? at + 2 : at + 1;
    };
    // from must not exceed the text's size, or this unsigned difference wraps.
    if (text.size() - from <= size) return text.size();
    // Searches backwards to make the piece as long as possible. In "ab\r\ncd" with from 0 and size
    // 3, the "\r" at 2 is found and the end is 4, one past the requested size, to keep the pair
    // whole.
    for (std::size_t at = from + size; at > from; --at)
        if (lineEnd(text[at - 1])) return past(at - 1);
    // No line end in the range, so the piece grows to the end of its line. While text remains, the
    // result is greater than from, so a caller looping over pieces advances.
    for (std::size_t at = from + size; at < text.size(); ++at)
        if (lineEnd(text[at])) return past(at);
    return text.size();
}
