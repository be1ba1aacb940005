// The log window's logic apart from its widget: its context-menu commands and their enable
// rules, its keys, the scroll arithmetic, the search loop, and the rules of its files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logcmd {
inline constexpr int Cut = 12031;
inline constexpr int Copy = 12032;
inline constexpr int Paste = 12033;
inline constexpr int Search = 34004;
inline constexpr int SelectAll = 12034;
inline constexpr int Bold = 12040;
inline constexpr int Italic = 12041;
inline constexpr int Underline = 12042;
inline constexpr int Color = 12043;
} // namespace logcmd

struct LogMenuItem {
    int id; // 0: a separator
    const char* text;
};

// The "&Edit" popup of the context menu, in order.
inline constexpr const char* kLogMenuTitle = "&Edit";
extern const std::array<LogMenuItem, 10> kLogMenu;

// What the enable rules look at when the popup opens.
struct LogEditState {
    bool readOnly = false;
    bool hasSelection = false;
    bool clipboardHasText = false;
};

bool logCommandEnabled(int id, const LogEditState& state);

// The keys the log handles before the control sees them.
enum class LogKey { Insert, A, C, F, V, Other };

// The command a key press runs (and consumes), or 0 when it goes on to the control.
int logKeyCommand(LogKey key, bool ctrl, bool shift);

// Bold, italic or underline: an attribute the same over the whole selection is inverted,
// a mixed one is switched on.
constexpr bool toggledAttribute(bool uniform, bool current) {
    return uniform ? !current : true;
}

// A vertical scroll state in the widget's units; maximum is the last unit of the content, so
// the position runs from minimum to maximum - page + 1.
struct LogScrollState {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
};

// The lines scrollToEnd scrolls down by (0: none), for a text of lineCount lines.
int linesToEnd(const LogScrollState& scroll, int lineCount);

// The lines scrollLineIntoView scrolls by (negative: upwards) to show line, given the first
// visible line.
int linesToShow(int line, int firstVisible, const LogScrollState& scroll, int lineCount);

struct TextRange {
    int start;
    int end; // one past the last character
};

// The colouring search: finds from position 0 on, marks each match and goes on from its
// end, until find reports none. Returns the number of matches.
int markAllMatches(const std::function<std::optional<TextRange>(int from)>& find,
                   const std::function<void(TextRange)>& mark);

// Save and open dialogs.
inline constexpr const char* kSaveLogFilter = "Log Files|*.log|Text Files|*.txt|Dump Files|*.dmp||";
inline constexpr const char* kOpenLogFilter =
    "Log Files|*.log|Text Files|*.txt|Dump Files|*.dmp|All Files|*.*||";

// The name a log is saved under: a last component without a dot gets ".log", ".txt" or
// ".dmp" after the chosen filter (1 to 3, any other as 1); one ending in a dot gets the
// extension after that dot; any other name is used as typed.
std::string logFileName(std::string path, int filterIndex);

// Writes the log's bytes unchanged. Shows "Error open file" when the file cannot be created
// (a read-only target included) and "Error write file" when the write fails; a failed write
// leaves an existing file as it was. 0 on success, 1 on failure.
int writeLogFile(const std::string& path, std::string_view bytes);

// Larger log files are refused before the log is touched.
inline constexpr std::size_t kMaxLogFileSize = 16u << 20;

// Reads a whole log file, at most kMaxLogFileSize bytes. None (after "Error open file:\n%s"
// with the path, or "Log file too large") when the log must stay as it is; a read error part
// way gives what was read.
std::optional<std::string> readLogFile(const std::string& path);

enum class LineEnd { None, Lf, CrLf, Cr };

// What a line end is in the file.
std::string_view lineEndText(LineEnd end);

// One line of a text and the line end that follows it.
struct LogLine {
    std::size_t start;
    std::size_t length;
    LineEnd end;
};

// Splits a text at each line end ("\r\n", "\n" or a lone "\r"); the last line has none and may
// be empty. Bytes or UTF-16 units alike.
std::vector<LogLine> splitLogLines(std::string_view text);
std::vector<LogLine> splitLogLines(std::u16string_view text);

// The end of the piece of text that starts at `from`, for text added to the log a piece at a
// time: past the last line end in the `size` units from `from`, or past the first one after
// them when they hold none, or the text's end. A line is never cut: its paragraph would be laid
// out again for every piece of it, and a "\r\n" cut in two would be two line ends.
std::size_t logSliceEnd(std::u16string_view text, std::size_t from, std::size_t size);
