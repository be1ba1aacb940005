#include "scope_view.h"

#include "qt_canvas.h"
#include "settings_record.h"
#include "trace_renderer.h"
#include "view_state.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace {
constexpr int kLabelPointSize = 8;

std::int16_t wheelDistance(int delta) {
    return static_cast<std::int16_t>(std::clamp<int>(
        delta, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}
} // namespace

CScopeView::CScopeView(QWidget* parent)
    : QWidget(parent), scrollBar_(new QScrollBar(Qt::Horizontal, this)),
      systemFont_(QApplication::font()), labelFont_(QApplication::font()) {
    theViewState.selBegin = -1;
    theViewState.selEnd = -1;
    theViewState.selActive = 0;

    labelFont_.setPointSize(kLabelPointSize);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    scrollBar_->setFocusPolicy(Qt::NoFocus);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(10);
    scrollBar_->hide();
    scrollBar_->installEventFilter(this);
    connect(scrollBar_, &QScrollBar::actionTriggered, this, &CScopeView::scrollBarAction);
}

QRect CScopeView::clientRect() const {
    const int barHeight = scrollBar_->isHidden() ? 0 : scrollBar_->sizeHint().height();
    return QRect(0, 0, width(), std::max(height() - barHeight, 0));
}

bool CScopeView::canViewSelection() const {
    return theViewState.selActive != 0;
}

void CScopeView::showCursorLine(int x, int y, bool show) {
    // The line is drawn over the picture on screen; a repaint that is still pending draws it
    // again from the remembered state.
    const QRect client = clientRect();
    if (window_.size() != client.size()) renderWindow();
    if (window_.isNull()) return; // no client area to draw on
    QtCanvas canvas(window_, labelFont_);
    cursor_.show(canvas, {client.left(), client.top(), client.right() + 1, client.bottom() + 1}, x,
                 y, show, theSettings.colors[ColorCursor]);
    update();
}

void CScopeView::initialUpdate() {
    updateViewGeometry();
    updateScrollBar();
    invalidateView();
    emit firstSampleChanged(theViewState.firstSample);
}

void CScopeView::documentUpdated() {
    updateViewGeometry();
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

void CScopeView::invalidateView() {
    stale_ = true;
    update();
}

void CScopeView::zoomIn() {
    setZoom(zoomedIn(theSettings.zoom));
    emit firstSampleChanged(theViewState.firstSample);
}

void CScopeView::zoomOut() {
    setZoom(zoomedOut(theSettings.zoom));
    emit firstSampleChanged(theViewState.firstSample);
}

void CScopeView::zoomMin() {
    setZoom(kZoomMin);
}

void CScopeView::zoomMax() {
    setZoom(kZoomMax);
}

void CScopeView::zoom100() {
    setZoom(kZoomFull);
}

void CScopeView::viewSelection() {
    if (!canViewSelection()) return;
    fitSelection(geometry_.traceWidth);
    updateViewGeometry();
    updateScrollBar();
    followScroll(geometry_.syncScrollFromFirstSample(scrollBar_->value()));
    invalidateView();
}

void CScopeView::paintEvent(QPaintEvent*) {
    if (stale_ || window_.size() != clientRect().size()) renderWindow();
    QPainter painter(this);
    painter.drawImage(0, 0, window_);
}

void CScopeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeScrollBar();
    updateViewGeometry();
    updateScrollBar();
    invalidateView();
}

void CScopeView::wheelEvent(QWheelEvent* event) {
    if (event->angleDelta().y() == 0) {
        event->ignore();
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
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CScopeView::keyPressEvent(QKeyEvent* event) {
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
    default:
        return QWidget::keyPressEvent(event);
    }
    followScroll(geometry_.scrollKey(key, scrollBar_->value()));
}

void CScopeView::updateViewGeometry() {
    const QFontMetrics metrics(systemFont_);
    geometry_.update(clientRect().width(), metrics.horizontalAdvance(QLatin1Char('0')),
                     metrics.height());
}

void CScopeView::updateScrollBar() {
    const bool wasShown = !scrollBar_->isHidden();
    if (geometry_.scrollBarShown()) {
        scrollBar_->setRange(0, std::min(geometry_.scrollRange, kMaxScrollPosition));
        scrollBar_->setValue(geometry_.scrollPos);
        scrollBar_->show();
    } else {
        scrollBar_->hide();
    }
    if (wasShown != !scrollBar_->isHidden()) {
        // Showing or hiding the bar changes the client height only.
        placeScrollBar();
        invalidateView();
    }
}

void CScopeView::placeScrollBar() {
    const int barHeight = scrollBar_->sizeHint().height();
    scrollBar_->setGeometry(0, height() - barHeight, width(), barHeight);
}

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
    scrollBar_->setSliderPosition(move.position);
    if (move.moved) invalidateView();
    emit firstSampleChanged(theViewState.firstSample);
}

void CScopeView::wheelTurned(int delta) {
    followScroll(geometry_.wheel(wheelDistance(delta), scrollBar_->value()));
}

void CScopeView::setZoom(std::uint32_t zoom) {
    theSettings.zoom = zoom;
    invalidateView();
    updateViewGeometry();
    updateScrollBar();
}

void CScopeView::renderWindow() {
    const QRect client = clientRect();
    if (window_.size() != client.size()) window_ = QImage(client.size(), QImage::Format_RGB32);
    stale_ = false;
    if (window_.isNull()) return;
    QtCanvas canvas(window_, labelFont_);
    drawTrace(canvas, viewPaintParams(geometry_, client.height(), cursor_));
}
