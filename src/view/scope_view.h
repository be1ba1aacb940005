// The waveform view: a thin widget over the view geometry, the interaction and the trace
// renderer. It feeds the geometry its client width and the scroll bar, wheel and key events,
// turns pointer and key events into calls on the interaction, and paints the trace off
// screen, then onto itself.
#pragma once

#include "annotation_rows.h"
#include "cursor_line.h"
#include "edit_history.h"
#include "view_geometry.h"
#include "view_interaction.h"

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class QScrollBar;

class CScopeView : public QWidget, private ViewHost {
    Q_OBJECT

public:
    explicit CScopeView(QWidget* parent = nullptr);
    ~CScopeView() override;

    const ViewGeometry& viewGeometry() const { return geometry_; }
    // The area the trace is drawn in: the widget above its scroll bar.
    QRect clientRect() const;
    ViewMode mode() const { return interaction_.mode(); }

    // The channels in lanes rather than the sample value as one trace.
    bool logicLanes() const { return logicLanes_; }
    void setLogicLanes(bool on);

    // The annotation rows beneath the lanes, from a decode (null: none); the samples changed
    // since that decode.
    void setAnnotations(std::shared_ptr<const AnnotationStore> store);
    // Greys the rows while the samples differ from those decoded (an undo can bring them back).
    void checkAnnotations();
    const ShownAnnotations& annotations() const { return shown_; }

    // Enable rule of "View Selection".
    bool canViewSelection() const;

    // Erases the cursor line if it is shown and, with show set, draws it at column x.
    void showCursorLine(std::int32_t x, std::int32_t y, bool show) override;

    // The command "Remark" (context menu while remarks are on, key R) calls this with the
    // sample under the menu point; without an editor, or with remarks off, it does nothing.
    void setRemarkEditor(std::function<void(std::uint32_t position)> editor);
    // A double click on a channel's label calls this with the channel index.
    void setChannelEditor(std::function<void(int channel)> editor);

public slots:
    // Once the document holds its first capture.
    void initialUpdate();
    // The document announces a changed capture: geometry, scroll range, both readouts.
    void documentUpdated();
    // The view's share of the frame's refresh after the capture or its geometry changed:
    // geometry, scroll bar and a repaint.
    void refreshGeometry();
    // A repaint with the geometry as it is.
    void invalidateView();
    // A repaint after new samples only (the acquisition's frames): the rows beneath the
    // picture keep what they show.
    void invalidateTrace();
    // Samples [first, end) of a frame came at the capture's end: a view at Zoom Fit fits the
    // capture again; otherwise the scroll range follows the length, and the trace is repainted
    // only when they are on screen.
    void samplesArrived(std::uint64_t first, std::uint64_t end);

    void zoomIn();
    void zoomOut();
    void zoomMin();
    // The whole capture from its start.
    void zoomFit();
    void zoomMax();
    void zoom100();
    void viewSelection();
    // After an undo or redo: geometry and scroll range for the restored length, the restored
    // range selected and scrolled to when it is wholly off screen.
    void showRestored(StoreRange range);

    void prevPulse();
    void nextPulse();
    void selectAll();
    // The Edit commands on the system clipboard.
    void copy();
    void cut();
    void paste();

signals:
    // For the " Begin=%06u " pane.
    void firstSampleChanged(qint64 firstSample);
    // The cursor or the selection moved: the mode bar's readouts are stale.
    void readoutsChanged();
    // The message pane's text of the interaction mode.
    void statusTextChanged(const QString& text);
    // The view changed the samples or the remarks.
    void captureEdited();
    // A click on the box of annotation `index` of the annotations shown.
    void annotationClicked(std::uint32_t index);
    // The pulse of the lane under the pointer, empty away from the lanes.
    void pulseTextChanged(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The view's 20 ms timer while the pointer rests at an edge of the trace.
    struct AutoScrollClock : AutoScrollTimer {
        QTimer timer;
        void start() override { timer.start(); }
        void stop() override { timer.stop(); }
    };

    // ViewHost
    void clipPointer(bool on) override;
    Point cursorPoint() const override;
    void invalidate() override { invalidateView(); }
    void repaintNow() override { repaint(); }
    void refreshReadouts() override { emit readoutsChanged(); }
    void showMode(ViewMode mode) override;
    bool viewHasFocus() const override { return hasFocus(); }
    void updateGeometryAndScrollBar() override;
    void applyScrollPos() override;
    void syncScrollFromFirstSample() override;
    void samplesEdited() override { emit captureEdited(); }

    void updateViewGeometry();
    // Lays the lanes out in the client height and shows the lanes' scroll bar when they do not
    // fit; returns whether the trace's left edge or the client width changed with it.
    bool layOutLanes();
    void updateScrollBar();
    void placeScrollBar();
    // Redraws, shows the first sample and moves the bar when a scroll step moved the view.
    void followScroll(bool moved);
    void scrollBarAction(int action);
    void wheelTurned(int delta);
    // After a zoom step that keeps the first sample: geometry, scroll bar, the picture, Begin.
    void zoomChanged();
    // Ctrl+wheel: the zoom per notch of delta, the sample under column x kept there.
    void zoomAtPointer(int x, int delta);
    // The pulse pane and the annotation tip from where the pointer is now, after the view
    // moved or changed under it; cleared when it is not over the view.
    void followPointer();
    void showPulseAt(QPoint at);
    // The tip of the annotation box under client point at; none elsewhere.
    void showTipAt(QPoint at);
    // The annotation row under client row y and the box under x in it.
    std::optional<std::size_t> annotationRowAt(int y) const;
    std::optional<std::uint32_t> annotationAtPoint(QPoint at) const;
    RowPlacement rowPlacement() const;
    // The row context menu: Hide Row and Show All Rows.
    bool annotationRowMenu(QContextMenuEvent* event);
    // After a new zoom and first sample: geometry, both scroll bars, the picture, Begin.
    void showNewPlace();
    void renderWindow();
    // Redraws the picture's rows of window_ only.
    void renderTrace();
    // Where a pointer confined to the trace can go.
    QRect pointerConfinement() const;
    // A client point as the view takes it: clamped to the confinement while it holds the pointer.
    QPoint pointerPosition(QPoint at) const;
    void remark();

    ViewGeometry geometry_;
    CursorLine cursor_;
    QScrollBar* scrollBar_;
    QScrollBar* laneScrollBar_;
    bool logicLanes_ = false;
    QString pulseText_;
    QString tipText_; // of the tip the view showed last
    std::shared_ptr<const AnnotationStore> store_;
    ShownAnnotations shown_;
    std::vector<ShownRow> storeRows_; // every row of the decode, hidden or not
    std::set<AnnotationRowRef> hiddenRows_;
    std::uint64_t decodedSamples_ = 0; // storeDigest() at the decode
    std::uint64_t fingerprintAt_ = 0;  // storeChangeCount() when the rows were last checked
    QFont systemFont_;                 // measures the digits that space the time scale
    QFont labelFont_;                  // every text of the view
    QImage window_;                    // the client area as last drawn
    bool stale_ = true;
    bool traceStale_ = false;
    int pictureRows_ = 0; // of window_, as its last full drawing returned them
    bool pointerClipped_ = false;
    AutoScrollClock autoScrollClock_;
    ViewInteraction interaction_;
    std::function<void(std::uint32_t)> remarkEditor_;
    std::function<void(int)> channelEditor_;
};
