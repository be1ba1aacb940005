// The waveform view: a thin widget over the view geometry and the trace renderer. It feeds
// the geometry its client width and the scroll bar, wheel and key events, and paints the
// trace off screen, then onto itself.
#pragma once

#include "cursor_line.h"
#include "view_geometry.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <cstdint>

class QScrollBar;

class CScopeView : public QWidget {
    Q_OBJECT

public:
    explicit CScopeView(QWidget* parent = nullptr);

    const ViewGeometry& viewGeometry() const { return geometry_; }
    // The area the trace is drawn in: the widget above its scroll bar.
    QRect clientRect() const;

    // Enable rule of "View Selection".
    bool canViewSelection() const;

    // Erases the cursor line if it is shown and, with show set, draws it at column x.
    void showCursorLine(int x, int y, bool show);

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

    void zoomIn();
    void zoomOut();
    void zoomMin();
    void zoomMax();
    void zoom100();
    void viewSelection();

signals:
    // For the " Begin=%06u " pane.
    void firstSampleChanged(int firstSample);
    // The cursor or the selection moved: the mode bar's readouts are stale.
    void readoutsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateViewGeometry();
    void updateScrollBar();
    void placeScrollBar();
    // Redraws, shows the first sample and moves the bar when a scroll step moved the view.
    void followScroll(bool moved);
    void scrollBarAction(int action);
    void wheelTurned(int delta);
    void setZoom(std::uint32_t zoom);
    void renderWindow();

    ViewGeometry geometry_;
    CursorLine cursor_;
    QScrollBar* scrollBar_;
    QFont systemFont_; // measures the digits that space the time scale
    QFont labelFont_;  // every text of the view
    QImage window_;    // the client area as last drawn
    bool stale_ = true;
};
