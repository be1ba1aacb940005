/*
 * A plain-text log that takes in long texts in short slices, so that the window stays responsive,
 * and can jump to a listing line. setText and appendText queue text in pending_; takeSlice moves
 * it into the document and restarts itself through a zero timer until none is left. Every document
 * change reaches indexChange, which keeps lines_ in step for selectListingLine. A requested line
 * waits in linked_ until a slice brings it, unless the user clicks or types first. Menu and keys
 * both end in runCommand.
 */
#include "log_view.h"

#include "dialog_builder.h"
#include "field_form_dialog.h"

#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// A turn of the event loop puts in pieces of this many UTF-16 units (about a millisecond's
// worth) until this many milliseconds have gone.
constexpr std::size_t kPieceUnits = 8192;
// The time is checked between pieces, so a turn can run over by the length of one piece.
constexpr qint64 kSliceMilliseconds = 8;

// The view points into the string's own buffer, so it holds only while that string lives
// unchanged.
std::u16string_view units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The blue that marks search matches.
const QColor kMatchColour(0, 0, 239);

LogKey logKey(int key) {
    switch (key) {
    case Qt::Key_Insert:
        return LogKey::Insert;
    case Qt::Key_A:
        return LogKey::A;
    case Qt::Key_C:
        return LogKey::C;
    case Qt::Key_F:
        return LogKey::F;
    case Qt::Key_V:
        return LogKey::V;
    default:
        return LogKey::Other;
    }
}

// Gives 0 when the key is no command of the log. Only Ctrl and Shift are passed on; other
// modifiers have no say.
int keyCommand(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return logKeyCommand(logKey(event.key()), modifiers.testFlag(Qt::ControlModifier),
                         modifiers.testFlag(Qt::ShiftModifier));
}

// Any weight above normal counts as bold. Ids other than Bold and Italic are treated as underline,
// here and in setFormatAttribute, so callers must pass one of the three.
bool hasFormatAttribute(const QTextCharFormat& format, int id) {
    switch (id) {
    case logcmd::Bold:
        return format.fontWeight() > QFont::Normal;
    case logcmd::Italic:
        return format.fontItalic();
    default:
        return format.fontUnderline();
    }
}

void setFormatAttribute(QTextCharFormat& format, int id, bool on) {
    switch (id) {
    case logcmd::Bold:
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case logcmd::Italic:
        format.setFontItalic(on);
        break;
    default:
        format.setFontUnderline(on);
        break;
    }
}

struct AttributeState {
    bool uniform = true;
    bool current = false; // at the start of the selection
};

// Walks the fragments that overlap the half-open range from start to end. With a plain fragment at
// 0 to 5 and a bold one at 5 to 9, the range 5 to 9 skips the first, as 0 + 5 <= 5, and reports
// uniform and bold; the range 3 to 9 reports mixed, with plain at the start. No fragment at all
// gives uniform and off.
AttributeState attributeOver(const QTextDocument& document, int start, int end, int id) {
    AttributeState state;
    std::optional<bool> first;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            const bool value = hasFormatAttribute(fragment.charFormat(), id);
            if (!first)
                first = value;
            else if (*first != value)
                state.uniform = false;
        }
    }
    state.current = first.value_or(false);
    return state;
}

// Text the program puts into the log is no step the user could undo.
class UndoPause {
public:
    // The former setting is saved before undo goes off and is what the destructor puts back, so a
    // pause inside another doesn't switch undo on too early.
    explicit UndoPause(QTextDocument& document)
        : document_(document), enabled_(document.isUndoRedoEnabled()) {
        document_.setUndoRedoEnabled(false);
    }
    ~UndoPause() { document_.setUndoRedoEnabled(enabled_); }
    UndoPause(const UndoPause&) = delete;
    UndoPause& operator=(const UndoPause&) = delete;

private:
    QTextDocument& document_;
    bool enabled_;
};

// A block that was never given a state has -1 in Qt, which matches neither case and so becomes a
// plain newline.
QString lineEndString(int blockState) {
    const LineEnd end = static_cast<LineEnd>(blockState);
    if (end != LineEnd::CrLf && end != LineEnd::Cr) return QStringLiteral("\n");
    return QString::fromLatin1(lineEndText(end));
}

} // namespace

CLogView::CLogView(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    nextSlice_.setSingleShot(true);
    connect(&nextSlice_, &QTimer::timeout, this, &CLogView::takeSlice);
    // Bound to the present document object; the index would stop following if the control were
    // given another one.
    connect(document(), &QTextDocument::contentsChange, this, &CLogView::indexChange);
    // Even an empty document has one paragraph, and no signal has announced it, so the index is
    // told here.
    indexChange(0, 0, 0);
}

// Runs on formatting changes too, as Qt reports those as contents changes; the same text is then
// handed over again.
void CLogView::indexChange(int position, int /*charsRemoved*/, int charsAdded) {
    // The paragraphs from the one at the change's start to the one at its end are new; those
    // around them are as they were. Their text is taken at once, a paragraph separator between
    // two.
    const QTextDocument& doc = *document();
    // The reported end can lie past the last position of the document, where findBlock finds
    // nothing; the last paragraph stands in for it.
    auto blockAt = [&doc](int at) {
        const QTextBlock block = doc.findBlock(at);
        return block.isValid() ? block : doc.lastBlock();
    };
    const QTextBlock first = blockAt(position);
    const QTextBlock last = blockAt(position + charsAdded);
    QTextCursor changed(first);
    // A block's length includes its separator, so the selection ends one short of it: a block at
    // 10 with length 6 is selected up to 15.
    changed.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    const QByteArray text = changed.selectedText().toUtf8();
    lines_.linesChanged(static_cast<std::size_t>(first.blockNumber()),
                        std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                        static_cast<std::size_t>(doc.blockCount()));
}

void CLogView::markLineEnds(QTextBlock block, const QString& text) {
    // Each paragraph remembers the line end that closed it, so that a saved log has the line
    // ends of the file it was opened from. The document breaks paragraphs at the same ends.
    for (const LogLine& line : splitLogLines(units(text))) {
        // A line without an end is the unfinished last one. Its paragraph gets its state when a
        // later piece brings the end, since that piece starts in the same block.
        if (line.end == LineEnd::None) break;
        block.setUserState(static_cast<int>(line.end));
        block = block.next();
    }
}

void CLogView::setText(const QString& text) {
    // The document stays: clearing it is cheaper than deleting it, and the control lays out
    // a document it is given again in full.
    nextSlice_.stop();
    // A line requested in the old text must not be looked for in the new one.
    linked_.reset();
    clear();
    pending_ = text;
    taken_ = 0;
    // The final slice then leaves caret and scroll position alone, as only appended text is
    // followed to its end.
    pendingAppends_ = false;
    takeSlice();
    // The caret at the end of the text moved on with the first slice.
    setTextCursor(QTextCursor(document()));
}

void CLogView::appendText(const QString& text) {
    // Drops what is already in the document before adding: with 8 of 10 units taken, the 2 left
    // stay in front of the new text.
    pending_.remove(0, taken_);
    taken_ = 0;
    pending_ += text;
    pendingAppends_ = true;
    // With the timer running, the next slice picks up the added text by itself, and the order of
    // the text is kept.
    if (!nextSlice_.isActive()) takeSlice();
}

void CLogView::takeSlice() {
    QElapsedTimer clock;
    clock.start();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    {
        const UndoPause noUndo(*document());
        // An empty format keeps the new text from taking on the colour or weight of the text
        // before it.
        cursor.setCharFormat(QTextCharFormat());
        // At least one piece goes in on each call, however slow the machine, so the queue keeps
        // getting shorter.
        do {
            const auto end = static_cast<qsizetype>(
                logSliceEnd(units(pending_), static_cast<std::size_t>(taken_), kPieceUnits));
            const QString piece = pending_.sliced(taken_, end - taken_);
            // Taken before the insertion, as the cursor stands in a later paragraph afterwards.
            const QTextBlock first = cursor.block();
            cursor.insertText(piece);
            markLineEnds(first, piece);
            // Only the offset moves; cutting the front off pending_ for each piece would shift the
            // rest of a long text again and again.
            taken_ = end;
        } while (hasPendingText() && clock.elapsed() < kSliceMilliseconds);
    }
    if (hasPendingText()) {
        if (linked_) showLinkedLine();
        // A zero timer fires once the waiting events are handled, so painting and input get their
        // turn between slices.
        nextSlice_.start(0);
        return;
    }
    pending_.clear();
    taken_ = 0;
    // Read and cleared together, so that the flag doesn't carry over to the next text.
    const bool appended = std::exchange(pendingAppends_, false);
    if (linked_) {
        showLinkedLine();
        const bool shown = linked_->shown;
        linked_.reset();
        // A linked line that was found keeps the view; following the end of the text would scroll
        // away from it. One that never turned up falls through to the usual handling.
        if (shown) return;
    }
    if (!appended) return;
    // A caret at the end moved on with the text; any other is put there.
    const QTextCursor caret = textCursor();
    if (!caret.hasSelection() && caret.position() == cursor.position())
        ensureCursorVisible();
    else
        setTextCursor(cursor);
    scrollToEnd();
}

// Text still waiting is appended from pending_, so a log read out in the middle of loading is
// complete. Line ends go only between paragraphs, so none is added after the last.
QString CLogView::getAllText() {
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        text += block.text();
        if (block.next().isValid()) text += lineEndString(block.userState());
    }
    // A line break typed with Shift+Enter is one inside a paragraph.
    text.replace(QChar::LineSeparator, u'\n');
    return text + pending_.sliced(taken_);
}

// Counts paragraphs, not the lines they wrap into, and only those already in the document.
int CLogView::lineCount() const {
    return document()->blockCount();
}

int CLogView::firstVisibleLine() const {
    return firstVisibleBlock().blockNumber();
}

LogScrollState CLogView::scrollState() const {
    // The bar counts laid-out lines; the rules want a unit finer than a line, as they take the
    // units a paragraph spans for the lines a page shows. So each line is its line spacing in
    // pixels, the content reaching a page past the bar's maximum, plus the margin pixel below
    // its last line.
    const QScrollBar* bar = verticalScrollBar();
    const int unit = fontMetrics().lineSpacing();
    const int page = bar->pageStep();
    // With a line spacing of 15, a bar from 0 to 90, a page of 10 and a value of 40, this gives 0,
    // 1500, 150 and 600.
    return {bar->minimum() * unit, (bar->maximum() + page) * unit, page * unit,
            bar->value() * unit};
}

// Moves by n paragraphs, negative for up, and stops at the first or last one. The bar counts
// laid-out lines, so the target is converted: if paragraph 0 wraps into three lines, paragraph 1
// is at bar value 3.
void CLogView::scrollLines(int n) {
    const QTextDocument* doc = document();
    const int target = std::clamp(firstVisibleLine() + n, 0, doc->blockCount() - 1);
    verticalScrollBar()->setValue(doc->findBlockByNumber(target).firstLineNumber());
}

void CLogView::scrollToEnd() {
    // Painting is held back during the jump, and the viewport is then redrawn once.
    setUpdatesEnabled(false);
    const int lines = linesToEnd(scrollState(), lineCount());
    if (lines > 0) scrollLines(lines);
    setUpdatesEnabled(true);
    viewport()->update();
}

void CLogView::selectLine(int line) {
    const QTextBlock block = document()->findBlockByNumber(line);
    // A number outside the document leaves selection and scroll position as they are.
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    scrollLineIntoView(line);
}

void CLogView::selectListingLine(const ListingKey& key) {
    linked_ = LinkedLine{key};
    showLinkedLine();
    // With no text on its way, a line not found now can't turn up later, so the request ends here.
    // Otherwise takeSlice tries again after each slice.
    if (!hasPendingText()) linked_.reset();
}

// Needs linked_ to be set. Once shown, the request stays only as a mark for takeSlice, and the
// line isn't selected a second time.
void CLogView::showLinkedLine() {
    if (linked_->shown) return;
    const std::optional<std::size_t> line =
        lines_.firstLine(linked_->key, [this](std::size_t number) {
            return document()->findBlockByNumber(static_cast<int>(number)).text().toStdString();
        });
    if (!line) return;
    selectLine(static_cast<int>(*line));
    linked_->shown = true;
}

void CLogView::mousePressEvent(QMouseEvent* event) {
    // The user has taken over the caret, so a slice that comes later must not move it to the
    // linked line.
    linked_.reset();
    QPlainTextEdit::mousePressEvent(event);
}

void CLogView::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    // Sends the whole paragraph under the pointer, not just the word that the base class selects.
    emit lineDoubleClicked(cursorForPosition(event->position().toPoint()).block().text());
}

void CLogView::scrollLineIntoView(int line) {
    const int lines = linesToShow(line, firstVisibleLine(), scrollState(), lineCount());
    if (lines != 0) scrollLines(lines);
}

// Read-only, selection and clipboard states are taken once, while the menu is built, so it has to
// be built afresh each time it is opened.
std::unique_ptr<QMenu> CLogView::createContextMenu() {
    auto menu = std::make_unique<QMenu>(QString::fromUtf8(kLogMenuTitle));
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const LogEditState state{isReadOnly(), textCursor().hasSelection(),
                             clipboard && clipboard->hasText()};
    for (const LogMenuItem& item : kLogMenu) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        action->setEnabled(logCommandEnabled(item.id, state));
        // The id is captured by value, as the loop variable is gone by the time the action is
        // triggered.
        connect(action, &QAction::triggered, this, [this, id = item.id] { runCommand(id); });
    }
    return menu;
}

void CLogView::contextMenuEvent(QContextMenuEvent* event) {
    // The temporary pointer keeps the menu alive until exec returns, and the chosen command has
    // run by then.
    createContextMenu()->exec(event->globalPos());
}

void CLogView::runCommand(int id) {
    switch (id) {
    case logcmd::Cut:
        cut();
        break;
    case logcmd::Copy:
        copy();
        break;
    case logcmd::Paste:
        paste();
        break;
    case logcmd::Search:
        search();
        break;
    case logcmd::SelectAll:
        selectAllText();
        break;
    case logcmd::Bold:
    case logcmd::Italic:
    case logcmd::Underline:
        toggleAttribute(id);
        break;
    case logcmd::Color:
        chooseColour();
        break;
    default:
        break;
    }
}

void CLogView::keyPressEvent(QKeyEvent* event) {
    linked_.reset();
    // A key that is a command never reaches the base class, which could otherwise act on the same
    // key itself.
    if (const int command = keyCommand(*event)) {
        runCommand(command);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CLogView::selectAllText() {
    setFocus();
    selectAll();
}

void CLogView::search() {
    // Zeroed and one longer than the longest text, so the copy of the last search always ends in a
    // NUL.
    std::array<char, kMaxSearchText + 1> text{};
    std::memcpy(text.data(), searchText_.data(), std::min(searchText_.size(), kMaxSearchText));
    std::array<FieldSpec, 2> fields{};
    fields[0].type = 'S';
    fields[0].width = kMaxSearchText;
    fields[0].text = text.data();
    fields[1].type = 'C';
    fields[1].width = 1;
    std::strcpy(fields[1].items, "Color Selection");
    CFieldForm form(this, fields, QStringLiteral("Search"));
    // Cancel keeps the remembered text; accepting an empty field forgets it and searches nothing.
    if (form.exec() != QDialog::Accepted) return;
    searchText_ = text.data();
    if (searchText_.empty()) return;

    const QString needle = latin1Text(searchText_);
    if (fields[1].value & 1u) {
        colourMatches(needle);
        return;
    }
    // The search begins at the top of the document each time and ignores case, as no flags are
    // given.
    const QTextCursor match = document()->find(needle, 0);
    if (match.isNull()) return;
    setFocus();
    setTextCursor(match);
    scrollLineIntoView(document()->findBlock(match.selectionStart()).blockNumber());
}

// The finder returns the next match from a position and the marker colours it. Merging sets the
// foreground only, so bold or underlined matches stay so.
void CLogView::colourMatches(const QString& needle) {
    setUpdatesEnabled(false);
    QTextCharFormat match;
    match.setForeground(kMatchColour);
    markAllMatches(
        [&](int from) -> std::optional<TextRange> {
            const QTextCursor found = document()->find(needle, from);
            if (found.isNull()) return std::nullopt;
            return TextRange{found.selectionStart(), found.selectionEnd()};
        },
        [&](TextRange range) {
            QTextCursor cursor(document());
            cursor.setPosition(range.start);
            cursor.setPosition(range.end, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(match);
        });
    // Text typed or added after the matches is plain again.
    moveCursor(QTextCursor::End);
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    plain.setFontWeight(QFont::Normal);
    plain.setFontUnderline(false);
    mergeCurrentCharFormat(plain);
    setUpdatesEnabled(true);
    viewport()->update();
}

// Without a selection the typing format is toggled. The change holds this one attribute alone, so
// merging it over mixed text leaves colours and the other attributes as they are.
void CLogView::toggleAttribute(int id) {
    const QTextCursor cursor = textCursor();
    const AttributeState state =
        cursor.hasSelection()
            ? attributeOver(*document(), cursor.selectionStart(), cursor.selectionEnd(), id)
            : AttributeState{true, hasFormatAttribute(currentCharFormat(), id)};
    QTextCharFormat change;
    setFormatAttribute(change, id, toggledAttribute(state.uniform, state.current));
    mergeCurrentCharFormat(change);
}

void CLogView::chooseColour() {
    // The colour of the selection's first character; a cancelled choice fixes it explicitly.
    QTextCursor first = textCursor();
    if (first.hasSelection()) {
        first.setPosition(first.selectionStart());
        // charFormat describes the character before the cursor, so it must stand one past the
        // first: for a selection from 4 to 9 it is put at 5 to read character 4. This cursor is a
        // copy, and the selection on screen stays.
        first.movePosition(QTextCursor::NextCharacter);
    }
    const QTextCharFormat format = first.charFormat();
    // Text that was never coloured has no brush and shows in the palette's text colour, so that
    // one is taken.
    QColor colour = format.foreground().style() == Qt::NoBrush ? palette().color(QPalette::Text)
                                                               : format.foreground().color();
    QColorDialog dialog(Qt::black, this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) colour = dialog.selectedColor();
    QTextCharFormat change;
    change.setForeground(colour);
    mergeCurrentCharFormat(change);
}
