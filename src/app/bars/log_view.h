// The decoder's log window: an editable rich-text box with its own context menu, keys, search
// with match colouring and formatting commands. The rules it follows live in log_window.h.
// A plain-text control under it lays out only the lines shown, and long text goes in a slice
// of a few milliseconds at a time from the event loop, so that a listing of 10^5 lines neither
// blocks the window when it arrives nor while it is scrolled. What each line names as a listing
// line is kept as the text changes, so that a box's line is found without reading the text.
#pragma once

#include "log_link.h"
#include "log_window.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

class QMenu;
class QTextBlock;

// At most this many characters are searched for.
inline constexpr std::size_t kMaxSearchText = 32;

class CLogView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CLogView(QWidget* parent = nullptr);

    // Replaces the whole content with plain text, shown from the top with the caret there; the
    // text of former calls still to go in is dropped.
    void setText(const QString& text);
    // Adds plain text at the end without an undo step, after any still to go in; once the last
    // of it is in, the caret is at the end and the log scrolled there.
    void appendText(const QString& text);
    // Whether text of setText or appendText is still to go in: the first slice goes in at
    // once, the rest a slice a turn of the event loop, each at the end of the log as it is then.
    bool hasPendingText() const { return taken_ < pending_.size(); }
    // The whole content as plain text, each line with the line end it arrived with (a line
    // feed for lines typed or pasted), and the text still to go in. Caret and selection stay
    // as they are.
    QString getAllText();

    // Lines here are paragraphs; the vertical scroll bar counts lines as laid out (a wrapped
    // paragraph is several).
    void scrollToEnd();
    void scrollLineIntoView(int line);
    // Positive: towards the end. The caret stays where it is.
    void scrollLines(int n);
    int firstVisibleLine() const;
    int lineCount() const;

    // The "&Edit" popup with its items enabled as the log's state allows right now.
    std::unique_ptr<QMenu> createContextMenu();
    void runCommand(int id);

    const std::string& searchText() const { return searchText_; }

    // Selects a whole line and scrolls it into view.
    void selectLine(int line);
    // Selects the first line that names key, if any. While text is still to go in, a line not
    // yet in is selected once it is, and once all is in the line stays selected, in place of the
    // caret going to the end of an append; a key or a mouse button pressed in the log, or a new
    // text, drops it.
    void selectListingLine(const ListingKey& key);

signals:
    // A double click on a line, with the line's text.
    void lineDoubleClicked(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static void markLineEnds(QTextBlock block, const QString& text);
    void indexChange(int position, int charsRemoved, int charsAdded);
    void showLinkedLine();
    void takeSlice();
    LogScrollState scrollState() const;
    void search();
    void colourMatches(const QString& needle);
    void toggleAttribute(int id);
    void chooseColour();
    void selectAllText();

    std::string searchText_; // bytes, as the search form edits them
    // Text given and not yet in from taken_ on, and whether it ends an appendText.
    QString pending_;
    qsizetype taken_ = 0;
    bool pendingAppends_ = false;
    QTimer nextSlice_;
    LogLineIndex lines_;
    // The line a box asked for while text was still to go in, and whether it is selected.
    struct LinkedLine {
        ListingKey key;
        bool shown = false;
    };
    std::optional<LinkedLine> linked_;
};
