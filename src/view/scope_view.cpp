/*
 * Draws the capture into an off-screen image and turns Qt events into calls on geometry_ and
 * interaction_. Handlers change the shared view state, settings or samples, bring the layout up to
 * date and mark the picture stale; paintEvent then renders what is stale and copies the image to
 * the widget. updateViewGeometry has to run before updateScrollBar, which reads its results. The
 * scroll bar and theViewState.firstSample describe the same place, and followScroll and
 * showNewPlace bring them together. A digest of the samples tells whether the annotations still
 * belong to them.
 */
#include "scope_view.h"

#include "clipboard_block.h"
#include "clipboard_transfer.h"
#include "lane_layout.h"
#include "print_page.h"
#include "pulse_measure.h"
#include "qt_canvas.h"
#include "restored_range.h"
#include "sample_buffer.h"
#include "sample_summary.h"
#include "select_block_pointer.h"
#include "settings_record.h"
#include "trace_renderer.h"
#include "view_state.h"

#include <QApplication>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace {
constexpr int kLabelPointSize = 8;

// The confinement of the pointer is given from the outer edge of a view with a 2-pixel
// sunken frame; this widget has none, so its client rectangle is narrowed by 2 less on each
// side. That keeps the column x = 30, where the view scrolls left on its own, reachable.
constexpr int kFrameWidth = 2;
constexpr int kClipLeft = 32 - kFrameWidth;
constexpr int kClipTop = 8 - kFrameWidth;
constexpr int kClipRight = 3 - kFrameWidth;
constexpr int kClipBottom = 3 - kFrameWidth;

// Clamps before the cast, so a turn of 40000 becomes 32767 and keeps its direction; a bare cast
// would wrap it to -25536.
std::int16_t wheelDistance(int delta) {
    return static_cast<std::int16_t>(std::clamp<int>(
        delta, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

QCursor selectBlockCursor() {
    const MonochromePointer& p = selectBlockPointer();
    auto toBitmap = [](const std::array<std::uint32_t, MonochromePointer::kSize>& rows) {
        // Format_Mono: rows of four bytes, the most significant bit leftmost.
        std::array<uchar, MonochromePointer::kSize * 4> bytes{};
        // The shift is 24 for b = 0 and 0 for b = 3, so bit 31 of a row becomes its leftmost pixel
        // whatever the byte order of the machine.
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t b = 0; b < 4; ++b)
                bytes[4 * y + b] = static_cast<uchar>(rows[y] >> (24 - 8 * b));
        // fromData copies the bytes, so the local array may end with the lambda.
        return QBitmap::fromData(QSize(MonochromePointer::kSize, MonochromePointer::kSize),
                                 bytes.data(), QImage::Format_Mono);
    };
    return QCursor(toBitmap(p.shape), toBitmap(p.mask), p.hotX, p.hotY);
}

// A key that maps to Other goes on to QWidget when pressed, while on release interaction_ is told
// of it too.
ViewKey viewKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
        return ViewKey::Shift;
    case Qt::Key_Control:
        return ViewKey::Control;
    case Qt::Key_Insert:
        return ViewKey::Insert;
    case Qt::Key_T:
        return ViewKey::T;
    default:
        return ViewKey::Other;
    }
}

// Ctrl+A selects all and Ctrl+M is swallowed, before any shortcut of the frame sees them.
bool isViewControlKey(const QKeyEvent* event) {
    // Tests the Control bit alone, so Ctrl+Shift+A counts as well.
    return (event->modifiers() & Qt::ControlModifier) &&
           (event->key() == Qt::Key_A || event->key() == Qt::Key_M);
}
} // namespace

CScopeView::CScopeView(QWidget* parent)
    : QWidget(parent), scrollBar_(new QScrollBar(Qt::Horizontal, this)),
      laneScrollBar_(new QScrollBar(Qt::Vertical, this)), systemFont_(QApplication::font()),
      labelFont_(QApplication::font()), interaction_(geometry_, *this, autoScrollClock_) {
    // theViewState is shared beyond this object, so a new view starts by clearing whatever
    // selection it holds.
    theViewState.selBegin = -1;
    theViewState.selEnd = -1;
    theViewState.selActive = 0;

    labelFont_.setPointSize(kLabelPointSize);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background before a paint, so paintEvent has to cover the client
    // area itself, which its image does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // moves without a button hide the cursor line when unfocused

    autoScrollClock_.timer.setInterval(static_cast<int>(kAutoScrollPeriodMs));
    connect(&autoScrollClock_.timer, &QTimer::timeout, this,
            [this] { interaction_.autoScrollTick(); });

    // With focus on the bar the keys would go there and miss keyPressEvent.
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(10);
    scrollBar_->hide();
    scrollBar_->installEventFilter(this);
    // actionTriggered comes from the user's actions and not from setValue, so the code can move
    // the bar without being called back. It also comes before the bar takes its new value, which
    // scrollBarAction depends on.
    connect(scrollBar_, &QScrollBar::actionTriggered, this, &CScopeView::scrollBarAction);

    laneScrollBar_->setFocusPolicy(Qt::NoFocus);
    laneScrollBar_->hide();
    connect(laneScrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        geometry_.lanes.scrollY = value;
        invalidateView();
    });
}

// Takes a new decode, or none when store is null. The digest of this moment becomes the one the
// decode belongs to, so the call has to come while the samples are still those that were decoded.
// hiddenRows_ is kept, so a row hidden in the former decode stays hidden in the new one.
void CScopeView::setAnnotations(std::shared_ptr<const AnnotationStore> store) {
    store_ = std::move(store);
    // shown_ holds a plain pointer into store_, so the two have to change together.
    shown_ = ShownAnnotations{store_.get(), {}, false};
    storeRows_ = store_ ? annotationRows(*store_) : std::vector<ShownRow>{};
    shown_.rows = shownRows(storeRows_, hiddenRows_);
    decodedSamples_ = storeDigest();
    fingerprintAt_ = storeChangeCount();
    // Print and Print Preview show the rows of the decode too.
    thePrintedAnnotations = store_ ? &shown_ : nullptr;
    refreshGeometry();
}

void CScopeView::checkAnnotations() {
    // Checked after every command and readout, and each stroke of a drawing: the digest reads
    // only the blocks changed since, and nothing when no change was noted.
    if (!store_ || storeChangeCount() == fingerprintAt_) return;
    // Noted before the comparison, so that a change which leaves the digest equal is not examined
    // again at the next call.
    fingerprintAt_ = storeChangeCount();
    // Works in both directions: when the samples return to what was decoded, as after an undo, the
    // mark comes off again.
    const bool outOfDate = storeDigest() != decodedSamples_;
    if (outOfDate == shown_.outOfDate) return;
    shown_.outOfDate = outOfDate;
    invalidateView();
}

std::optional<std::size_t> CScopeView::annotationRowAt(int y) const {
    if (!geometry_.lanes.shown) return std::nullopt;
    // The lane layout counts from below the strip at the top, the widget from its own top edge.
    // The row is also checked against shown_.rows, so a layout made for more rows cannot give an
    // index past the end.
    const std::optional<std::int32_t> row = geometry_.lanes.rowAt(y - kStripHeight);
    if (!row || static_cast<std::size_t>(*row) >= shown_.rows.size()) return std::nullopt;
    return static_cast<std::size_t>(*row);
}

RowPlacement CScopeView::rowPlacement() const {
    return {geometry_.traceLeft(), geometry_.clientWidth - 16, theViewState.firstSample,
            viewScale()};
}

// The result is an index into the store's annotations, as showTipAt uses it.
std::optional<std::uint32_t> CScopeView::annotationAtPoint(QPoint at) const {
    const std::optional<std::size_t> row = annotationRowAt(at.y());
    if (!row) return std::nullopt;
    return annotationAt(shown_, *row, at.x(), rowPlacement());
}

// Returns true once the menu was shown, even if it was dismissed, so that contextMenuEvent does
// not open the menu of the trace after it. A request from the keyboard is left to that menu.
bool CScopeView::annotationRowMenu(QContextMenuEvent* event) {
    const std::optional<std::size_t> row = annotationRowAt(event->pos().y());
    if (!row || event->reason() == QContextMenuEvent::Keyboard) return false;
    QMenu menu(this);
    // A copy, because the menu runs its own event loop, in which shown_.rows may be replaced.
    const AnnotationRowRef ref = shown_.rows[*row];
    connect(menu.addAction(QStringLiteral("Hide Row")), &QAction::triggered, this,
            [this, ref] { hiddenRows_.insert(ref); });
    connect(menu.addAction(QStringLiteral("Show All Rows")), &QAction::triggered, this,
            [this] { hiddenRows_.clear(); });
    // exec returns after the handler of the chosen action has run, so hiddenRows_ is up to date
    // here; it returns null when the menu was dismissed.
    if (menu.exec(event->globalPos())) {
        shown_.rows = shownRows(storeRows_, hiddenRows_);
        refreshGeometry();
    }
    return true;
}

CScopeView::~CScopeView() {
    // Printing keeps a plain pointer to shown_. It is cleared only when it is this view's, so that
    // of another view survives.
    if (thePrintedAnnotations == &shown_) thePrintedAnnotations = nullptr;
}

void CScopeView::setLogicLanes(bool on) {
    if (on == logicLanes_) return;
    logicLanes_ = on;
    refreshGeometry();
    emit firstSampleChanged(theViewState.firstSample);
}

// Asks isHidden and not isVisible, because a bar that was shown has to count even while the window
// itself is not on screen. The sizes stop at 0 when the bars need more room than the widget has.
QRect CScopeView::clientRect() const {
    const int barHeight = scrollBar_->isHidden() ? 0 : scrollBar_->sizeHint().height();
    const int barWidth = laneScrollBar_->isHidden() ? 0 : laneScrollBar_->sizeHint().width();
    return QRect(0, 0, std::max(width() - barWidth, 0), std::max(height() - barHeight, 0));
}

bool CScopeView::canViewSelection() const {
    return theViewState.selActive != 0;
}

void CScopeView::showCursorLine(std::int32_t x, std::int32_t y, bool show) {
    // Nothing to erase or draw: every move of the unfocused pointer comes here.
    if (!show && !cursor_.shown()) return;
    // The line is drawn over the picture on screen; a repaint that is still pending draws it
    // again from the remembered state.
    const QRect client = clientRect();
    // The image needs the client's size before the line is drawn, or the line would go onto the
    // picture of the old size.
    if (window_.size() != client.size()) renderWindow();
    if (window_.isNull()) return; // no client area to draw on
    QtCanvas canvas(window_, labelFont_);
    // QRect::right() is the last column inside, 799 for a width of 800, so 1 is added to pass the
    // edge itself.
    cursor_.show(canvas, {client.left(), client.top(), client.right() + 1, client.bottom() + 1}, x,
                 y, show, theSettings.colors[ColorCursor]);
    update(client);
}

void CScopeView::initialUpdate() {
    updateViewGeometry();
    updateScrollBar();
    invalidateView();
    emit firstSampleChanged(theViewState.firstSample);
}

void CScopeView::documentUpdated() {
    updateViewGeometry();
    // Sets the range alone; unlike updateScrollBar this neither shows nor hides the bar.
    scrollBar_->setRange(0, std::min(geometry_.scrollRange, kMaxScrollPosition));
    emit firstSampleChanged(theViewState.firstSample);
    emit readoutsChanged();
    invalidateView();
}

void CScopeView::refreshGeometry() {
    updateViewGeometry();
    updateScrollBar();
    invalidateView();
}

// Just marks the picture: Qt merges the updates, so several calls within one handler end in one
// rendering by paintEvent.
void CScopeView::invalidateView() {
    stale_ = true;
    // The scroll bar keeps its own picture.
    update(clientRect());
}

void CScopeView::invalidateTrace() {
    if (stale_) return; // a full repaint is already due
    traceStale_ = true;
    // Covers the rows the last full drawing reported, so what lies beneath them keeps its picture.
    update(QRect(0, 0, width(), pictureRows_) & clientRect());
}

// Chooses the smallest repaint that will do for the new samples first to end - 1: everything when
// the place changed, the trace when they touch the visible part, and otherwise just the texts at
// the pointer.
void CScopeView::samplesArrived(std::uint64_t first, std::uint64_t end) {
    // At Zoom Fit the view goes on showing the whole capture as a frame grows.
    if (geometry_.atZoomFit()) {
        zoomFit();
        return;
    }
    const std::int64_t shownFrom = theViewState.firstSample;
    updateViewGeometry();
    updateScrollBar();
    if (theViewState.firstSample != shownFrom) {
        // A frame shorter than the capture before it pulled the view back.
        invalidateView();
        emit firstSampleChanged(theViewState.firstSample);
    } else if (static_cast<std::int64_t>(first) <= shownFrom + geometry_.visibleSamples &&
               static_cast<std::int64_t>(end) > shownFrom) {
        // With 500 samples visible from 1000, new ones starting at 1500 still repaint, since the
        // comparison includes the right edge; new ones that end at 1000 do not.
        invalidateTrace();
    } else {
        // Off screen too, the pulse under the pointer may run on into the new samples.
        followPointer();
    }
}

void CScopeView::zoomIn() {
    geometry_.zoomIn();
    zoomChanged();
}

void CScopeView::zoomOut() {
    geometry_.zoomOut();
    zoomChanged();
}

void CScopeView::zoomMin() {
    geometry_.zoomMin();
    zoomChanged();
}

void CScopeView::zoomFit() {
    geometry_.zoomFit();
    showNewPlace();
}

void CScopeView::zoomMax() {
    // Written straight to the settings, from which zoomChanged then has the geometry worked out
    // again.
    theSettings.zoom = kZoomMax;
    zoomChanged();
}

void CScopeView::zoom100() {
    theSettings.zoom = kZoomFull;
    zoomChanged();
}

void CScopeView::viewSelection() {
    if (!canViewSelection()) return;
    fitSelection(geometry_.traceWidth);
    showNewPlace();
}

// For changes that may move the first sample along with the zoom. The layout is renewed first,
// then the bar is set from firstSample, a step that zoomChanged does not have.
void CScopeView::showNewPlace() {
    updateViewGeometry();
    updateScrollBar();
    if (geometry_.syncScrollFromFirstSample(scrollBar_->value()))
        scrollBar_->setValue(geometry_.scrollPos);
    invalidateView();
    // Also when the position stayed: the geometry may have pulled the first sample back.
    emit firstSampleChanged(theViewState.firstSample);
}

void CScopeView::showRestored(StoreRange range) {
    // An undo may have changed the length of the capture, and showRestoredRange cuts the selection
    // and the target by the limits in geometry_, so these have to be renewed first.
    updateViewGeometry();
    updateScrollBar();
    if (showRestoredRange(range, geometry_) &&
        geometry_.syncScrollFromFirstSample(scrollBar_->value()))
        scrollBar_->setValue(geometry_.scrollPos);
    invalidateView();
    emit firstSampleChanged(theViewState.firstSample);
    emit readoutsChanged();
}

void CScopeView::prevPulse() {
    interaction_.prevPulse();
}

void CScopeView::nextPulse() {
    interaction_.nextPulse();
}

void CScopeView::selectAll() {
    interaction_.selectAll();
}

void CScopeView::copy() {
    copySelectionToClipboard();
}

void CScopeView::cut() {
    if (!theViewState.selActive) return;
    // The samples are removed only after the copy succeeded, so a failed copy loses nothing.
    if (!copySelectionToClipboard()) return;
    const Redraw redraw = cutSelection();
    if (redraw == Redraw::Nothing) return;
    // Without RefreshAll the layout still fits and a repaint is enough.
    if (redraw == Redraw::RefreshAll) {
        updateViewGeometry();
        updateScrollBar();
        emit captureEdited();
    }
    invalidateView();
    // The selection is gone: Copy and Cut follow it.
    emit readoutsChanged();
}

void CScopeView::paste() {
    const std::optional<QByteArray> bytes = clipboardBlock();
    // This check and the one on the decoded block come before pasteBlock, so an empty clipboard or
    // an unreadable block leaves the capture as it was.
    if (!bytes) return;
    const std::optional<DecodedBlock> block = readBlock(std::span(
        reinterpret_cast<const std::uint8_t*>(bytes->constData()), std::size_t(bytes->size())));
    if (!block) return;
    pasteBlock(*block);
    // revealPasteEnd scrolls by geometry_, which therefore has to describe the capture as it is
    // after the paste.
    updateViewGeometry();
    updateScrollBar();
    followScroll(revealPasteEnd(geometry_, scrollBar_->value()));
    // followScroll repaints only when the view moved, but the pasted samples need it either way.
    invalidateView();
    emit captureEdited();
    emit readoutsChanged();
}

void CScopeView::setRemarkEditor(std::function<void(std::uint32_t)> editor) {
    remarkEditor_ = std::move(editor);
}

void CScopeView::setChannelEditor(std::function<void(int)> editor) {
    channelEditor_ = std::move(editor);
}

void CScopeView::paintEvent(QPaintEvent*) {
    // Every change of the place, the zoom, the layout or the samples ends in a new picture:
    // the texts of the pointer then tell what it stands over now.
    const bool whole = stale_ || window_.size() != clientRect().size();
    // Kept in a variable because rendering clears both flags. When the window is merely uncovered
    // it is false, and the image is copied without telling the pointer's texts anew.
    const bool redrawn = whole || traceStale_;
    if (whole)
        renderWindow();
    else if (traceStale_)
        renderTrace();
    QPainter painter(this);
    painter.drawImage(0, 0, window_);
    if (redrawn) followPointer();
}

void CScopeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Places the bars as they are shown now; updateScrollBar places them again if the new size
    // shows or hides the horizontal one.
    placeScrollBar();
    updateViewGeometry();
    updateScrollBar();
    invalidateView();
}

void CScopeView::wheelEvent(QWheelEvent* event) {
    // A purely sideways turn is ignored, so Qt offers it to the parent.
    if (event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        zoomAtPointer(event->position().toPoint().x(), event->angleDelta().y());
        event->accept();
        return;
    }
    wheelTurned(event->angleDelta().y());
    event->accept();
}

bool CScopeView::eventFilter(QObject* watched, QEvent* event) {
    // The wheel scrolls the same way over the bar as over the trace.
    if (watched == scrollBar_ && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->angleDelta().y() != 0) wheelTurned(wheel->angleDelta().y());
        // Returning true keeps the bar from scrolling by itself on top of wheelTurned.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool CScopeView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        showTipAt(static_cast<QHelpEvent*>(event)->pos());
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride &&
        isViewControlKey(static_cast<QKeyEvent*>(event))) {
        // An accepted override makes Qt send the key to keyPressEvent as an ordinary press instead
        // of running a shortcut bound to it.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CScopeView::keyPressEvent(QKeyEvent* event) {
    if (isViewControlKey(event)) {
        if (event->key() == Qt::Key_A) selectAll();
        return;
    }
    // Plus and minus zoom from the keypad alone; those of the main keyboard go on to QWidget.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    ScrollKey key;
    switch (event->key()) {
    case Qt::Key_PageUp:
        key = ScrollKey::PageUp;
        break;
    case Qt::Key_PageDown:
        key = ScrollKey::PageDown;
        break;
    case Qt::Key_Home:
        key = ScrollKey::Home;
        break;
    case Qt::Key_End:
        key = ScrollKey::End;
        break;
    case Qt::Key_Left:
        key = ScrollKey::Left;
        break;
    case Qt::Key_Right:
        key = ScrollKey::Right;
        break;
    case Qt::Key_Up:
        key = ScrollKey::Up;
        break;
    case Qt::Key_Down:
        key = ScrollKey::Down;
        break;
    case Qt::Key_Plus:
        if (!keypad) return QWidget::keyPressEvent(event);
        zoomIn();
        return;
    case Qt::Key_Minus:
        if (!keypad) return QWidget::keyPressEvent(event);
        zoomOut();
        return;
    case Qt::Key_R:
        // remark() opens the editor at menuSample, which has to be placed first because no right
        // click has done so.
        interaction_.placeMenuAtCursor();
        remark();
        return;
    case Qt::Key_1: // the main keyboard's and the keypad's alike
    case Qt::Key_2:
        // The marker goes to the column of the mouse pointer, which may be elsewhere than the
        // cursor line.
        interaction_.placeMarker(event->key() == Qt::Key_1 ? 0 : 1,
                                 mapFromGlobal(QCursor::pos()).x());
        return;
    default: {
        const ViewKey viewKeyPressed = viewKey(event->key());
        if (viewKeyPressed == ViewKey::Other) return QWidget::keyPressEvent(event);
        interaction_.keyDown(viewKeyPressed);
        return;
    }
    }
    // Reached by the eight scroll keys alone: the other cases have returned, so key is set here.
    followScroll(geometry_.scrollKey(key, scrollBar_->value()));
}

void CScopeView::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats its press only; the mode ends with the real release.
    if (!event->isAutoRepeat()) interaction_.keyUp(viewKey(event->key()));
    QWidget::keyReleaseEvent(event);
}

void CScopeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    if (const std::optional<std::uint32_t> annotation = annotationAtPoint(at))
        emit annotationClicked(*annotation);
    // Runs after a click on an annotation too, so such a click also acts as an ordinary press.
    interaction_.buttonDown(at.x(), at.y(),
                            {.shift = (event->modifiers() & Qt::ShiftModifier) != 0,
                             .control = (event->modifiers() & Qt::ControlModifier) != 0});
}

void CScopeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPoint at = pointerPosition(event->position().toPoint());
    interaction_.buttonUp(at.x(), at.y());
}

void CScopeView::mouseMoveEvent(QMouseEvent* event) {
    // While the pointer is held this clamps the position, so a drag beyond the edge reports the
    // edge.
    const QPoint at = pointerPosition(event->position().toPoint());
    interaction_.pointerMove(at.x(), at.y(), event->buttons() & Qt::LeftButton);
    showPulseAt(at);
}

// Tells the pulse text and an open tip again for a picture that changed under a resting pointer,
// for which Qt sends no mouse move.
void CScopeView::followPointer() {
    const QPoint global = QCursor::pos();
    // While the button holds the pointer the view has it, wherever the window system puts it.
    const bool over = pointerClipped_ || QApplication::widgetAt(global) == this;
    // (-1, -1) lies outside the view and makes showPulseAt clear its text.
    const QPoint at = over ? pointerPosition(mapFromGlobal(global)) : QPoint(-1, -1);
    showPulseAt(at);
    // Only a tip of the view's own is told anew; none is brought up where none was shown.
    if (!tipText_.isEmpty() && QToolTip::isVisible() && QToolTip::text() == tipText_) showTipAt(at);
}

void CScopeView::showTipAt(QPoint at) {
    const std::optional<std::uint32_t> annotation = annotationAtPoint(at);
    if (!annotation) {
        // tipText_ remembers the tip this view brought up, by which followPointer tells it from
        // the tip of another widget.
        tipText_.clear();
        QToolTip::hideText();
        return;
    }
    // Without a store there are no rows and so no annotation to find, which means store_ is set
    // here.
    tipText_ = QString::fromStdString(annotationTip(*store_, store_->annotations()[*annotation]));
    QToolTip::showText(mapToGlobal(at), tipText_, this);
}

void CScopeView::showPulseAt(QPoint at) {
    // Stays empty off the lanes, in the label column and on a channel that is off, which clears
    // the readout. A column before the first sample counts as sample 0, because a negative number
    // would turn into a huge one in the unsigned cast.
    QString text;
    const std::optional<std::int32_t> lane =
        geometry_.lanes.shown ? geometry_.lanes.laneAt(at.y() - kStripHeight) : std::nullopt;
    // A channel that is off shows no trace to read a pulse from.
    if (lane && at.x() >= geometry_.traceLeft() && theChannelSettings[*lane].enabled)
        text = QString::fromStdString(pulseText(
            static_cast<unsigned>(*lane),
            static_cast<std::uint64_t>(std::max<std::int64_t>(geometry_.sampleAtX(at.x()), 0))));
    // This runs on each pointer move, so listeners are told only when the text differs.
    if (text == pulseText_) return;
    pulseText_ = text;
    emit pulseTextChanged(text);
}

void CScopeView::leaveEvent(QEvent* event) {
    showPulseAt(QPoint(-1, -1));
    QWidget::leaveEvent(event);
}

void CScopeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The presses have run the button-down steps, which stop in the label column.
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const std::optional<int> channel = interaction_.labelChannelAt(at.x(), at.y());
    if (!channel || !channelEditor_) return;
    channelEditor_(*channel);
    // The editor may have changed the channel's name; renderWindow then measures the label column
    // anew.
    invalidateView();
}

void CScopeView::contextMenuEvent(QContextMenuEvent* event) {
    if (annotationRowMenu(event)) return;
    // Left empty for the keyboard, whose request has no pointer position, so interaction_ has to
    // choose the place. It may also answer with none, and then no menu opens.
    std::optional<Point> client;
    if (event->reason() != QContextMenuEvent::Keyboard)
        client = Point{event->pos().x(), event->pos().y()};
    const std::optional<Point> at =
        interaction_.contextMenuRequest(client, mapToGlobal(QPoint(0, 0)).x());
    if (!at) return;
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Fill 0")), &QAction::triggered, this,
            [this] { interaction_.fillZero(); });
    connect(menu.addAction(QStringLiteral("Invert")), &QAction::triggered, this,
            [this] { interaction_.invert(); });
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Begin")), &QAction::triggered, this,
            [this] { interaction_.selectionBegin(); });
    connect(menu.addAction(QStringLiteral("End")), &QAction::triggered, this,
            [this] { interaction_.selectionEnd(); });
    if (theSettings.remarksEnabled)
        connect(menu.addAction(QStringLiteral("Remark")), &QAction::triggered, this,
                [this] { remark(); });
    menu.addSeparator();
    // The markers go where the menu was opened; by the time an entry is chosen the pointer has
    // moved on to the menu.
    const int x = at->x;
    connect(menu.addAction(QStringLiteral("Marker A")), &QAction::triggered, this,
            [this, x] { interaction_.placeMarker(0, x); });
    connect(menu.addAction(QStringLiteral("Marker B")), &QAction::triggered, this,
            [this, x] { interaction_.placeMarker(1, x); });
    menu.exec(mapToGlobal(QPoint(at->x, at->y)));
}

void CScopeView::focusOutEvent(QFocusEvent* event) {
    interaction_.focusLost();
    QWidget::focusOutEvent(event);
}

void CScopeView::enterEvent(QEnterEvent* event) {
    interaction_.refreshPointer();
    QWidget::enterEvent(event);
}

void CScopeView::remark() {
    if (!theSettings.remarksEnabled || !remarkEditor_) return;
    // The editor marks the capture changed when its dialog stored a text.
    remarkEditor_(interaction_.menuSample());
    // Runs as soon as the editor returns, so the editor has to block until its dialog is closed.
    interaction_.remarkClosed();
}

void CScopeView::clipPointer(bool on) {
    // Qt cannot confine the pointer on every platform: the view grabs it instead and clamps
    // the positions it reports to the confinement.
    if (on == pointerClipped_) return;
    // A repeated call with the same value has returned above, which keeps each grabMouse matched
    // by one releaseMouse.
    pointerClipped_ = on;
    if (on)
        grabMouse();
    else
        releaseMouse();
}

QRect CScopeView::pointerConfinement() const {
    const int barHeight = geometry_.scrollBarShown() ? scrollBar_->sizeHint().height() : 0;
    // This constructor takes the last column and row inside, hence the - 1: a width of 500 gives
    // 500 - 1 - 1 = 498 as the right edge.
    return QRect(QPoint(kClipLeft, kClipTop),
                 QPoint(width() - kClipRight - 1, height() - kClipBottom - barHeight - 1));
}

QPoint CScopeView::pointerPosition(QPoint at) const {
    if (!pointerClipped_) return at;
    const QRect r = pointerConfinement();
    // std::clamp needs its low bound not above the high one. In a widget 20 wide the right edge
    // would be 18, left of 30, so the maximum makes the range the single column 30.
    return QPoint(std::clamp(at.x(), r.left(), std::max(r.left(), r.right())),
                  std::clamp(at.y(), r.top(), std::max(r.top(), r.bottom())));
}

Point CScopeView::cursorPoint() const {
    return {cursor_.x(), cursor_.y()};
}

void CScopeView::showMode(ViewMode mode) {
    switch (mode) {
    case ViewMode::Normal:
        setCursor(Qt::ArrowCursor);
        break;
    case ViewMode::SelectBlock: {
        // Built at the first switch to this mode, when the application that bitmaps need is
        // running, and kept for later ones.
        static const QCursor selectBlock = selectBlockCursor();
        setCursor(selectBlock);
        break;
    }
    case ViewMode::EditData:
        setCursor(Qt::CrossCursor);
        break;
    }
    emit statusTextChanged(QString::fromLatin1(modeStatusText(mode)));
}

void CScopeView::updateGeometryAndScrollBar() {
    updateViewGeometry();
    updateScrollBar();
}

void CScopeView::applyScrollPos() {
    followScroll(geometry_.applyScrollPos(scrollBar_->value()));
}

void CScopeView::syncScrollFromFirstSample() {
    followScroll(geometry_.syncScrollFromFirstSample(scrollBar_->value()));
}

// Lays out the lanes and their scroll bar from the current names, channels, rows and height.
// Returns true when the trace's left edge moved or the bar appeared or vanished; the geometry then
// no longer fits and the caller has to update it.
bool CScopeView::layOutLanes() {
    const std::int32_t left = geometry_.traceLeft();
    const bool barShown = !laneScrollBar_->isHidden();
    if (!logicLanes_) {
        // The empty layout drops the old scroll offset as well.
        geometry_.lanes = LaneLayout{};
        laneScrollBar_->hide();
    } else {
        // Measured in the font the canvas draws the labels with, so that the column fits the
        // longest of them.
        const QFontMetrics metrics(labelFont_);
        const auto lanes = static_cast<std::int32_t>(
            std::min(std::uint32_t{theSettings.channelCount}, kChannelCount));
        int longest = 0;
        for (std::int32_t c = 0; c < lanes; ++c)
            longest = std::max(longest, metrics.horizontalAdvance(QString::fromLatin1(
                                            laneLabel(static_cast<unsigned>(c)))));
        for (const AnnotationRowRef& row : shown_.rows)
            longest = std::max(longest, metrics.horizontalAdvance(
                                            QString::fromLatin1(annotationRowLabel(*store_, row))));
        // The :: is needed because the member function of the same name hides the free one. The
        // old scrollY goes in so that the lanes keep their place.
        geometry_.lanes =
            ::layOutLanes(laneAreaHeight(clientRect().height(), theSettings.timeScale != 0,
                                         theSettings.remarksEnabled != 0),
                          lanes, static_cast<std::int32_t>(shown_.rows.size()),
                          labelColumnWidth(longest), geometry_.lanes.scrollY);
        const LaneLayout& l = geometry_.lanes;
        // setRange may clamp the bar's old value and report it, and the valueChanged handler would
        // then overwrite scrollY, to which l refers, before setValue reads it. It would also ask
        // for another repaint in the middle of renderWindow.
        const QSignalBlocker quiet(laneScrollBar_);
        laneScrollBar_->setRange(0, l.maxScroll());
        laneScrollBar_->setPageStep(std::max(l.areaHeight, 1));
        laneScrollBar_->setSingleStep(l.laneHeight);
        laneScrollBar_->setValue(l.scrollY);
        laneScrollBar_->setVisible(l.maxScroll() > 0);
    }
    const bool barChanged = barShown != !laneScrollBar_->isHidden();
    if (barChanged) placeScrollBar();
    return barChanged || left != geometry_.traceLeft();
}

void CScopeView::updateViewGeometry() {
    // Comes first because it may show or hide the lane bar, which changes the client width passed
    // on below.
    layOutLanes();
    const QFontMetrics metrics(systemFont_);
    geometry_.update(clientRect().width(), metrics.horizontalAdvance(QLatin1Char('0')),
                     metrics.height());
}

void CScopeView::updateScrollBar() {
    const bool wasShown = !scrollBar_->isHidden();
    if (geometry_.scrollBarShown()) {
        // The range precedes the value, since the bar clamps a value to the range it has at that
        // moment.
        scrollBar_->setRange(0, std::min(geometry_.scrollRange, kMaxScrollPosition));
        scrollBar_->setValue(geometry_.scrollPos);
        scrollBar_->show();
    } else {
        scrollBar_->hide();
    }
    if (wasShown != !scrollBar_->isHidden()) {
        // Showing or hiding the bar changes the client height only, which the lanes share.
        placeScrollBar();
        // With less height the lane bar may appear and take width from the trace, so what depends
        // on the width is computed again.
        if (layOutLanes()) updateViewGeometry();
        invalidateView();
    }
}

void CScopeView::placeScrollBar() {
    const int barHeight = scrollBar_->sizeHint().height();
    const int laneBarWidth = laneScrollBar_->isHidden() ? 0 : laneScrollBar_->sizeHint().width();
    // Placed even while hidden, so the bar is in position when it is shown. It ends where the lane
    // bar begins, and the two do not overlap.
    scrollBar_->setGeometry(0, height() - barHeight, width() - laneBarWidth, barHeight);
    laneScrollBar_->setGeometry(width() - laneBarWidth, 0, laneBarWidth, clientRect().height());
}

// Takes the answer of a scroll step in geometry_: without a move there is no repaint and no
// signal, and with one the bar is set to the position the geometry arrived at.
void CScopeView::followScroll(bool moved) {
    if (!moved) return;
    invalidateView();
    emit firstSampleChanged(theViewState.firstSample);
    scrollBar_->setValue(geometry_.scrollPos);
}

void CScopeView::scrollBarAction(int action) {
    ScrollRequest request;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        request = ScrollRequest::LineLeft;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        request = ScrollRequest::LineRight;
        break;
    case QAbstractSlider::SliderPageStepSub:
        request = ScrollRequest::PageLeft;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        request = ScrollRequest::PageRight;
        break;
    case QAbstractSlider::SliderToMinimum:
        request = ScrollRequest::Left;
        break;
    case QAbstractSlider::SliderToMaximum:
        request = ScrollRequest::Right;
        break;
    case QAbstractSlider::SliderMove:
        request = ScrollRequest::Thumb;
        break;
    default:
        return;
    }
    // The bar still holds its old value; the slider position is where the action would go.
    const ScrollBarMove move =
        geometry_.scrollBar(request, scrollBar_->value(), scrollBar_->sliderPosition());
    // Qt takes the slider position as the bar's new value once this handler returns, so setting it
    // here replaces the bar's own idea of the step with that of the geometry.
    scrollBar_->setSliderPosition(move.position);
    if (move.moved) invalidateView();
    emit firstSampleChanged(theViewState.firstSample);
}

void CScopeView::wheelTurned(int delta) {
    followScroll(geometry_.wheel(wheelDistance(delta), scrollBar_->value()));
}

void CScopeView::zoomAtPointer(int x, int delta) {
    // Each notch of 120 counts; a finer wheel's first steps count as one.
    const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
    // A delta of 240 gives 2 notches, 30 gives 1 and -30 gives -1; wheelEvent has already turned
    // away a delta of 0.
    geometry_.zoomAtColumn(x, notches);
    showNewPlace();
}

void CScopeView::zoomChanged() {
    invalidateView();
    updateViewGeometry();
    updateScrollBar();
    // The new zoom may have pulled the first sample back.
    emit firstSampleChanged(theViewState.firstSample);
}

void CScopeView::renderWindow() {
    // Names, channel count and the rows beneath the lanes may have changed since the layout.
    if (layOutLanes()) {
        updateViewGeometry();
        updateScrollBar();
    }
    // Read after the layout, which may have shown or hidden a bar and so changed the client area.
    const QRect client = clientRect();
    // The image is reused while its size fits. The pixels of a new one are undefined until
    // drawTrace has painted them.
    if (window_.size() != client.size()) window_ = QImage(client.size(), QImage::Format_RGB32);
    // Cleared after the layout, because updateScrollBar may have marked the view stale again
    // through invalidateView.
    stale_ = false;
    traceStale_ = false;
    pictureRows_ = 0;
    // An empty client area gives a null image, which cannot be painted on; pictureRows_ is then 0.
    if (window_.isNull()) return;
    QtCanvas canvas(window_, labelFont_);
    // cursor_ goes along because the new picture replaces the one its line was drawn on.
    PaintParams params = viewPaintParams(geometry_, client.height(), cursor_);
    params.annotations = &shown_;
    pictureRows_ = drawTrace(canvas, params);
}

void CScopeView::renderTrace() {
    traceStale_ = false;
    if (window_.isNull()) return;
    QtCanvas canvas(window_, labelFont_);
    // The clip leaves the pixels below pictureRows_ as the last full drawing made them. The part
    // paints through the painter of canvas, so canvas has to outlive it, as the order of the
    // declarations ensures.
    const std::unique_ptr<Canvas> rows = canvas.part({0, 0, window_.width(), pictureRows_});
    // Passes the height of the whole image and not that of the part, so that the trace is laid out
    // as in renderWindow and lands on the same rows.
    PaintParams params = viewPaintParams(geometry_, window_.height(), cursor_);
    params.annotations = &shown_;
    drawTrace(*rows, params);
}
