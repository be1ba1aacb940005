// The decoder's log window: an editable rich-text box with its own context menu, keys, search
// with match colouring and formatting commands. The rules it follows live in log_window.h.
// A plain-text control under it lays out only the lines shown, so that a listing of 10^5
// lines neither blocks the window when it arrives nor while it is scrolled.
#pragma once

#include "log_window.h"

#include <QPlainTextEdit>

#include <memory>
#include <string>

class QMenu;
class QTextBlock;

// At most this many characters are searched for.
inline constexpr std::size_t kMaxSearchText = 32;

class CLogView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CLogView(QWidget* parent = nullptr);

    // Replaces the whole content with plain text, shown from the top with the caret there.
    void setText(const QString& text);
    // The content setText makes of text, apart: the class is reentrant, so work on another
    // thread may make a long one there (and move it to this view's thread) for setPlainDocument.
    static std::unique_ptr<QTextDocument> plainDocument(const QString& text, const QFont& font);
    // Shows a document plainDocument made, as setText does.
    void setPlainDocument(std::unique_ptr<QTextDocument> document);
    // Adds plain text at the end without an undo step, leaves the caret at the end and
    // scrolls there.
    void appendText(const QString& text);
    // The whole content as plain text, each line with the line end it arrived with (a line
    // feed for lines typed or pasted). Caret and selection stay as they are.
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

signals:
    // A double click on a line, with the line's text.
    void lineDoubleClicked(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static void markLineEnds(QTextBlock block, const QString& text);
    LogScrollState scrollState() const;
    void search();
    void colourMatches(const QString& needle);
    void toggleAttribute(int id);
    void chooseColour();
    void selectAllText();

    std::string searchText_; // bytes, as the search form edits them
};
