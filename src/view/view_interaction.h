// How the waveform view answers the pointer and the keyboard: the interaction modes, placing
// the cursor, Shift selections, drawing sample values by hand with Ctrl, inserting a sample,
// the context menu's commands, pulse stepping and selection, Select all and the edge
// auto-scroll.
//
// Reads and writes theViewState, theSettings, theSampleBuffer and the view geometry; reaches
// the widget only through ViewHost, and the auto-scroll timer through AutoScrollTimer.
#pragma once

#include "canvas.h"
#include "edit_history.h"
#include "view_geometry.h"

#include <cstdint>
#include <optional>

enum class ViewMode : int {
    Normal = 0,      // the arrow pointer
    SelectBlock = 1, // Shift held: the block-selection pointer
    EditData = 2,    // Ctrl held: the cross, drawing sample values
};

const char* modeStatusText(ViewMode mode);

// What the interaction needs of the widget.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    // Confines the pointer to the trace while the button is held, or releases it.
    virtual void clipPointer(bool on) = 0;
    virtual void showCursorLine(std::int32_t x, std::int32_t y, bool show) = 0;
    // Where the cursor line was last placed.
    virtual Point cursorPoint() const = 0;
    // Marks the picture stale; repaintNow then draws it before returning.
    virtual void invalidate() = 0;
    virtual void repaintNow() = 0;
    // The cursor or the selection moved.
    virtual void refreshReadouts() = 0;
    // Sets the pointer shape and the status text of the mode.
    virtual void showMode(ViewMode mode) = 0;
    virtual bool viewHasFocus() const = 0;
    // The length may have changed: geometry and scroll bar.
    virtual void updateGeometryAndScrollBar() = 0;
    // Takes a scrollPos, or a firstSample, changed by the interaction into effect.
    virtual void applyScrollPos() = 0;
    virtual void syncScrollFromFirstSample() = 0;
    // The samples or the remarks were changed.
    virtual void samplesEdited() = 0;
};

// The view's timer of the auto-scroll; the owner calls ViewInteraction::autoScrollTick on each
// expiry.
class AutoScrollTimer {
public:
    virtual ~AutoScrollTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

inline constexpr unsigned kAutoScrollPeriodMs = 20;

// The name of a Ctrl-drag's step.
inline constexpr const char* kDrawStep = "Draw";

inline constexpr const char* kNoRoomToInsert = "No room to instertion";

// The modifier keys held at a button press.
struct HeldKeys {
    bool shift = false;
    bool control = false;
};

// Keys the interaction tells apart; the scroll and zoom keys belong to the geometry.
enum class ViewKey { Shift, Control, Insert, T, Other };

class ViewInteraction {
public:
    ViewInteraction(ViewGeometry& geometry, ViewHost& host, AutoScrollTimer& timer);

    ViewMode mode() const { return mode_; }
    void setMode(ViewMode mode);
    // The pointer came over the view: its shape and the status text are shown again.
    void refreshPointer() { setMode(mode_); }

    // The mode first follows the keys held: a release that went to another window (a dialog
    // opened with Ctrl+O) must not leave the view drawing.
    void buttonDown(std::int32_t x, std::int32_t y, HeldKeys held);
    void buttonUp(std::int32_t x, std::int32_t y);
    void pointerMove(std::int32_t x, std::int32_t y, bool buttonHeld);
    // Ends either mode too: the key's release may go to the window that took the focus.
    void focusLost();

    void keyDown(ViewKey key);
    void keyUp(ViewKey key);

    // The channel whose label was double-clicked, if any.
    std::optional<int> labelChannelAt(std::int32_t x, std::int32_t y) const;

    // A context-menu request at a client point, or from the keyboard (no point); windowLeft is
    // the view's left edge on the screen. Returns the client point to show the menu at, or
    // nothing when no menu belongs there, and remembers the point for the menu's commands.
    std::optional<Point> contextMenuRequest(std::optional<Point> client, std::int32_t windowLeft);
    // The sample at the menu point, 0 to 0x80000.
    std::uint32_t menuSample() const;
    // For the key R: the menu point becomes the cursor's point.
    void placeMenuAtCursor();

    // Marker 0 (A) or 1 (B) at the sample under column x; nothing left of the trace.
    void placeMarker(int marker, std::int32_t x);
    // Context-menu commands.
    void fillZero();
    void invert();
    void selectionBegin();
    void selectionEnd();
    // After the remark editor closed.
    void remarkClosed();

    void prevPulse();
    void nextPulse();
    void selectAll();
    void insertSample();
    void selectPulse();

    void autoScrollTick();
    bool autoScrolling() const { return autoScroll_.running; }

    bool buttonIsDown() const { return buttonDown_; }
    std::int64_t selAnchor() const { return selAnchor_; }
    std::int64_t selMoving() const { return selMoving_; }

private:
    struct AutoScroll {
        bool running = false;
        std::int32_t step = 0;
        std::uint16_t reload = 0;
        std::uint16_t countdown = 0;
    };

    void followHeldKeys(HeldKeys held);
    void forgetStroke();
    // The lowest client row a drag reaches.
    std::int32_t lowestTraceY() const;
    // The lane under client row y.
    std::optional<std::int32_t> laneAt(std::int32_t y) const;
    // Fill 0 (clear) and Invert of the menu's channel from start up to end.
    void editChannelBit(std::uint32_t start, std::uint32_t end, bool invert);
    // The marker whose line lies within reach of column x, or -1.
    int markerNear(std::int32_t x) const;
    void startAutoScroll(std::int32_t step, std::uint16_t reload);
    void stopAutoScroll();
    void drawStroke(std::int32_t x, std::int32_t y);
    void recordStroke(StoreRange range);
    void endDrawStep();
    void dragSelection(std::int32_t x, std::int32_t y);

    ViewGeometry& geometry_;
    ViewHost& host_;
    AutoScrollTimer& timer_;
    ViewMode mode_ = ViewMode::Normal;
    bool buttonDown_ = false;
    std::int64_t selAnchor_ = -1;
    std::int64_t selMoving_ = -1;
    bool editStarted_ = false;
    bool drawStep_ = false; // this drag's step is open
    Point lastEditPoint_{-1, -1};
    Point menuPoint_{0, 0};
    std::int32_t menuChannel_ = 0;  // the lane of the menu point
    std::int32_t editChannel_ = -1; // the lane a Ctrl-drag draws in
    int draggedMarker_ = -1;        // the marker a plain drag moves
    AutoScroll autoScroll_;
};
