#include "view_interaction.h"

#include "capture_state.h"
#include "sample_summary.h"
#include "scripted_boxes.h"
#include "stopping_progress.h"
#include "view_globals.h"

#include <random>
#include <vector>

namespace {

// Records what the interaction asks of the widget; scrolling goes to the real geometry.
class FakeHost : public ViewHost {
public:
    explicit FakeHost(ViewGeometry& geometry) : geometry_(geometry) {}

    void clipPointer(bool on) override { clipped = on; }
    void showCursorLine(std::int32_t x, std::int32_t y, bool show) override {
        lineShown = show;
        if (show) cursor = {x, y};
    }
    Point cursorPoint() const override { return cursor; }
    void invalidate() override { ++invalidates; }
    void repaintNow() override { ++repaints; }
    void refreshReadouts() override { ++readouts; }
    void showMode(ViewMode mode) override { modes.push_back(mode); }
    bool viewHasFocus() const override { return focus; }
    void updateGeometryAndScrollBar() override {
        ++geometryUpdates;
        geometry_.update(geometry_.clientWidth, 8, 13);
    }
    void applyScrollPos() override {
        if (geometry_.applyScrollPos(barPos)) barPos = geometry_.scrollPos;
    }
    void syncScrollFromFirstSample() override {
        if (geometry_.syncScrollFromFirstSample(barPos)) barPos = geometry_.scrollPos;
    }
    void samplesEdited() override { ++edits; }

    bool clipped = false;
    bool lineShown = false;
    Point cursor;
    int invalidates = 0;
    int repaints = 0;
    int readouts = 0;
    int geometryUpdates = 0;
    int edits = 0;
    std::vector<ViewMode> modes;
    bool focus = true;
    std::int32_t barPos = 0;

private:
    ViewGeometry& geometry_;
};

class FakeTimer : public AutoScrollTimer {
public:
    void start() override {
        running = true;
        ++starts;
    }
    void stop() override { running = false; }
    bool running = false;
    int starts = 0;
};

class ViewInteractionTest : public ViewGlobals {
protected:
    void SetUp() override {
        ViewGlobals::SetUp();
        // 0x80000 samples, 1042 wide, zoom 128: one sample per column, step 17, range 30782.
        theSampleBuffer.length = 0x80000;
        theSettings.zoom = 128;
        theSettings.bufferSize = 0x80000;
        resetChannelSettings();
        geometry.update(1042, 8, 13);
    }

    // Client column of sample s while the trace starts at sample 0.
    static std::int32_t at(std::int32_t s) { return kTraceLeft + s; }

    ViewGeometry geometry;
    FakeHost host{geometry};
    FakeTimer timer;
    ViewInteraction view{geometry, host, timer};
};

struct Step {
    enum Kind { Press, ShiftPress, Move, Release, ShiftDown, ShiftUp, CtrlDown, CtrlUp } kind;
    std::int32_t x = 0;
};

void run(ViewInteraction& view, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Press:
            view.buttonDown(s.x, 50, {});
            break;
        case Step::ShiftPress:
            view.buttonDown(s.x, 50, {.shift = true});
            break;
        case Step::Move:
            view.pointerMove(s.x, 50, true);
            break;
        case Step::Release:
            view.buttonUp(s.x, 50);
            break;
        case Step::ShiftDown:
            view.keyDown(ViewKey::Shift);
            break;
        case Step::ShiftUp:
            view.keyUp(ViewKey::Shift);
            break;
        case Step::CtrlDown:
            view.keyDown(ViewKey::Control);
            break;
        case Step::CtrlUp:
            view.keyUp(ViewKey::Control);
            break;
        }
    }
}

TEST_F(ViewInteractionTest, PointerSequencesPlaceTheCursorAndSelect) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::int32_t selBegin, selEnd, selActive, cursorSample;
    };
    const Case cases[] = {
        {"Shift-drag backwards",
         {{Step::ShiftDown},
          {Step::ShiftPress, at(100)},
          {Step::Move, at(70)},
          {Step::Move, at(40)}},
         40,
         100,
         1,
         40},
        {"Shift-drag forwards, released",
         {{Step::ShiftDown},
          {Step::ShiftPress, at(10)},
          {Step::Move, at(60)},
          {Step::Release, at(60)},
          {Step::ShiftUp}},
         10,
         60,
         1,
         60},
        {"Shift pressed during a plain drag anchors at the pointer",
         {{Step::Press, at(10)}, {Step::ShiftDown}, {Step::Move, at(20)}, {Step::Move, at(30)}},
         20,
         30,
         1,
         30},
        {"Shift let go mid-drag and pressed again anchors anew",
         {{Step::ShiftDown},
          {Step::ShiftPress, at(10)},
          {Step::Move, at(20)},
          {Step::ShiftUp},
          {Step::Move, at(25)},
          {Step::ShiftDown},
          {Step::Move, at(40)},
          {Step::Move, at(50)}},
         40,
         50,
         1,
         50},
        {"plain drag selects nothing",
         {{Step::Press, at(10)}, {Step::Move, at(50)}},
         -1,
         -1,
         0,
         50},
        {"click in the label column", {{Step::Press, 20}}, -1, -1, 0, 0},
        {"moves left of the trace keep the cursor",
         {{Step::Press, at(5)}, {Step::Move, 10}},
         -1,
         -1,
         0,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theViewState = ViewState{0, 0, -1, -1, 0};
        ViewInteraction fresh{geometry, host, timer};
        run(fresh, c.steps);
        EXPECT_EQ(theViewState.selBegin, c.selBegin);
        EXPECT_EQ(theViewState.selEnd, c.selEnd);
        EXPECT_EQ(theViewState.selActive, c.selActive);
        EXPECT_EQ(theViewState.cursorSample, c.cursorSample);
    }
}

TEST_F(ViewInteractionTest, ButtonHoldsTheCursorLineAndTheConfinement) {
    view.buttonDown(20, 50, {});
    EXPECT_TRUE(view.buttonIsDown());
    EXPECT_FALSE(host.clipped); // the label column is not the trace
    view.buttonUp(20, 50);

    view.buttonDown(at(7), 50, {});
    EXPECT_TRUE(host.clipped);
    EXPECT_TRUE(host.lineShown);
    EXPECT_EQ(host.readouts, 1);
    view.buttonUp(at(7), 50);
    EXPECT_FALSE(host.clipped);
    EXPECT_FALSE(host.lineShown);

    // Unfocused moves only hide the line; moves far below the trace change nothing.
    view.buttonDown(at(7), 50, {});
    view.pointerMove(at(9), 265, true);
    EXPECT_EQ(theViewState.cursorSample, 7);
    EXPECT_TRUE(host.lineShown);
    host.focus = false;
    view.pointerMove(at(9), 50, true);
    EXPECT_EQ(theViewState.cursorSample, 7);
    EXPECT_FALSE(host.lineShown);
}

TEST_F(ViewInteractionTest, PlainClickRepaintsOnlyToClearAShownSelection) {
    theViewState = ViewState{0, 0, 10, 20, 1};
    view.buttonDown(at(50), 50, {});
    EXPECT_EQ(host.invalidates, 1);
    EXPECT_EQ(theViewState.selActive, 0);
    EXPECT_EQ(theViewState.selBegin, -1);
    view.buttonUp(at(50), 50);
    view.buttonDown(at(60), 50, {});
    EXPECT_EQ(host.invalidates, 1);
}

TEST_F(ViewInteractionTest, SelectionEndStopsAtTheSelectionLimit) {
    theSampleBuffer.length = 300; // no scrolling, selLimit = visibleSamples = 1000
    geometry.update(1042, 8, 13);
    theViewState.firstSample = 0;
    view.keyDown(ViewKey::Shift);
    view.buttonDown(at(900), 50, {.shift = true});
    view.pointerMove(at(990), 50, true);
    EXPECT_EQ(theViewState.selEnd, 990);
    theSettings.zoom = 64; // two samples per column: the pointer reaches past the limit
    view.pointerMove(at(600), 50, true);
    EXPECT_EQ(theViewState.selBegin, 900);
    EXPECT_EQ(theViewState.selEnd, 1000);
}

TEST_F(ViewInteractionTest, DrawingWritesTheHeightUnderThePointer) {
    struct Case {
        std::int32_t y;
        int value; // -1: the move is ignored
    };
    for (const Case c : {Case{8, 255}, Case{100, 255 - 92}, Case{263, 0}, Case{264, 0},
                         Case{0, 255}, Case{265, -1}}) {
        SCOPED_TRACE(c.y);
        theSampleBuffer.clear();
        ViewInteraction fresh{geometry, host, timer};
        fresh.keyDown(ViewKey::Control);
        fresh.buttonDown(100, c.y, {.control = true});
        fresh.pointerMove(100, c.y, true);
        fresh.pointerMove(140, c.y, true);
        // x 100 is sample 70, x 140 sample 110: a flat stroke over both and all between.
        const unsigned expected = c.value < 0 ? kEmptySample : static_cast<unsigned>(c.value);
        EXPECT_EQ(theSampleBuffer.sample(69), kEmptySample);
        for (std::uint32_t i = 70; i <= 110; ++i)
            ASSERT_EQ(theSampleBuffer.sample(i), expected) << i;
        EXPECT_EQ(theSampleBuffer.sample(111), kEmptySample);
        fresh.buttonUp(140, c.y);
        fresh.keyUp(ViewKey::Control);
    }
    EXPECT_GT(host.edits, 0);
    EXPECT_EQ(host.geometryUpdates, 0); // the length stayed
}

TEST_F(ViewInteractionTest, DrawingBackwardsAndPastTheLength) {
    theSampleBuffer.length = 50;
    view.keyDown(ViewKey::Control);
    view.buttonDown(at(90), 200, {.control = true});
    view.pointerMove(at(90), 200, true);
    EXPECT_EQ(theSampleBuffer.length, 90u);
    EXPECT_EQ(host.geometryUpdates, 1);
    const int repaints = host.repaints;
    view.pointerMove(at(90), 200, true); // the same point draws nothing again
    EXPECT_EQ(host.repaints, repaints);
    view.pointerMove(at(80), 8, true);
    for (std::uint32_t i = 80; i <= 90; ++i) EXPECT_EQ(theSampleBuffer.sample(i), 255u) << i;
    EXPECT_EQ(theSampleBuffer.sample(79), kEmptySample);
    // After the button comes up the next stroke starts afresh at the pointer.
    view.buttonUp(at(80), 8);
    view.buttonDown(at(20), 255 + 8, {.control = true});
    view.pointerMove(at(30), 255 + 8, true);
    EXPECT_EQ(theSampleBuffer.sample(30), 0u);
    EXPECT_EQ(theSampleBuffer.sample(29), kEmptySample);
}

// A stroke too large for the history still shows in the summary the repaint reads.
TEST_F(ViewInteractionTest, AnUnrecordedStrokeReachesTheSummary) {
    theEditHistory.setBudgetSource([] { return std::uint64_t{0}; });
    view.keyDown(ViewKey::Control);
    view.buttonDown(at(10), 8, {.control = true});
    view.pointerMove(at(10), 8, true);
    view.pointerMove(at(20), 263, true); // draws 10 to 20 again, low
    view.buttonUp(at(20), 263);
    theEditHistory.setBudgetSource({});
    EXPECT_EQ(theSampleBuffer.sample(10), 0u);
    EXPECT_EQ(storeSpan(0, 64).max, kEmptySample);
}

TEST_F(ViewInteractionTest, ModesFollowShiftAndCtrl) {
    EXPECT_STREQ(modeStatusText(ViewMode::Normal), "Ready");
    EXPECT_STREQ(modeStatusText(ViewMode::SelectBlock), "Select block");
    EXPECT_STREQ(modeStatusText(ViewMode::EditData), "Edit data");

    view.keyDown(ViewKey::Shift);
    view.keyDown(ViewKey::Shift); // a repeated press changes nothing
    EXPECT_EQ(view.mode(), ViewMode::SelectBlock);
    view.keyUp(ViewKey::Control); // releasing either key ends either mode
    EXPECT_EQ(view.mode(), ViewMode::Normal);
    view.keyDown(ViewKey::Control);
    view.keyUp(ViewKey::Shift);
    EXPECT_EQ(view.mode(), ViewMode::Normal);
    EXPECT_EQ(host.modes, (std::vector<ViewMode>{ViewMode::SelectBlock, ViewMode::Normal,
                                                 ViewMode::EditData, ViewMode::Normal}));
    view.refreshPointer();
    EXPECT_EQ(host.modes.back(), ViewMode::Normal);

    // Releasing Ctrl confines the pointer again while the button is held.
    view.keyDown(ViewKey::Control);
    view.buttonDown(at(10), 50, {.control = true});
    host.clipped = false;
    view.keyUp(ViewKey::Control);
    EXPECT_TRUE(host.clipped);
    view.buttonUp(at(10), 50);
    view.keyDown(ViewKey::Control);
    host.clipped = true;
    view.keyUp(ViewKey::Control);
    EXPECT_FALSE(host.clipped);
}

TEST_F(ViewInteractionTest, EachPressTakesTheModeOfTheKeysHeld) {
    struct Case {
        const char* name;
        ViewKey keyDown; // Other: none
        HeldKeys held;
        ViewMode mode;
    };
    const Case cases[] = {
        {"Ctrl release missed", ViewKey::Control, {}, ViewMode::Normal},
        {"Shift release missed", ViewKey::Shift, {}, ViewMode::Normal},
        {"Ctrl held, its press missed", ViewKey::Other, {.control = true}, ViewMode::EditData},
        {"Shift held, its press missed", ViewKey::Other, {.shift = true}, ViewMode::SelectBlock},
        {"Shift pressed last of both", ViewKey::Shift, {true, true}, ViewMode::SelectBlock},
        {"Ctrl pressed last of both", ViewKey::Control, {true, true}, ViewMode::EditData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theSampleBuffer.clear();
        ViewInteraction fresh{geometry, host, timer};
        if (c.keyDown == ViewKey::Shift) fresh.keyDown(ViewKey::Control);
        if (c.keyDown == ViewKey::Control) fresh.keyDown(ViewKey::Shift);
        fresh.keyDown(c.keyDown);
        fresh.buttonDown(100, 8, c.held);
        EXPECT_EQ(fresh.mode(), c.mode);
        EXPECT_EQ(host.modes.back(), c.mode);
        fresh.pointerMove(100, 8, true);
        fresh.pointerMove(140, 8, true);
        EXPECT_EQ(theSampleBuffer.sample(90), c.mode == ViewMode::EditData ? 255u : kEmptySample);
        fresh.buttonUp(140, 8);
    }
}

TEST_F(ViewInteractionTest, LosingTheFocusEndsEitherMode) {
    for (ViewKey key : {ViewKey::Shift, ViewKey::Control}) {
        view.keyDown(key);
        view.focusLost();
        EXPECT_EQ(view.mode(), ViewMode::Normal);
        EXPECT_EQ(host.modes.back(), ViewMode::Normal);
    }
    theSampleBuffer.clear();
    view.buttonDown(100, 8, {});
    view.pointerMove(100, 8, true);
    view.pointerMove(140, 8, true);
    EXPECT_EQ(theSampleBuffer.sample(90), kEmptySample);
}

TEST_F(ViewInteractionTest, ContextMenuRows) {
    theSettings.channelCount = 4;
    struct Case {
        std::optional<Point> client;
        std::int32_t windowLeft;
        bool shown;
    };
    const Case cases[] = {
        {Point{31, 20}, 100, true},
        {Point{30, 20}, 100, false},           // on the label column
        {Point{200, 8 + 32 * 4 - 1}, 0, true}, // last row
        {Point{200, 8 + 32 * 4}, 0, false},    // below the last row
        {Point{200, 2}, 0, true},              // the top strip counts as row 0
        {std::nullopt, 0, false},              // from the keyboard
        {std::nullopt, -40, true},             // ... on a view far left of the screen
    };
    for (const Case& c : cases) {
        const std::optional<Point> menu = view.contextMenuRequest(c.client, c.windowLeft);
        ASSERT_EQ(menu.has_value(), c.shown) << c.windowLeft;
        if (!menu) continue;
        const Point expected = c.client.value_or(Point{5, 5});
        EXPECT_EQ(menu->x, expected.x);
        EXPECT_EQ(menu->y, expected.y);
    }
}

TEST_F(ViewInteractionTest, MenuSampleIsClamped) {
    struct Case {
        std::int32_t x, firstSample;
        std::uint32_t zoom, sample;
    };
    const Case cases[] = {
        {130, 0, 128, 100},           {130, 7, 256, 57},           {130, 0, 1, 12800},
        {31, 0x7FFFF, 1024, 0x7FFFF}, {1000, 0x7FFFF, 1, 0x80000},
    };
    for (const Case& c : cases) {
        theSettings.zoom = c.zoom;
        theViewState.firstSample = c.firstSample;
        ASSERT_TRUE(view.contextMenuRequest(Point{c.x, 20}, 0));
        EXPECT_EQ(view.menuSample(), c.sample) << c.x << " " << c.zoom;
    }
    // Below zoom 1: 512 samples a column.
    theSettings.zoom = 1;
    theViewState.zoomOut = 2;
    theViewState.firstSample = 1000;
    ASSERT_TRUE(view.contextMenuRequest(Point{130, 20}, 0));
    EXPECT_EQ(view.menuSample(), 1000u + 100 * 512);
    theViewState.zoomOut = 0;
    theViewState.firstSample = -500;
    theSettings.zoom = 128;
    view.contextMenuRequest(Point{40, 20}, 0);
    EXPECT_EQ(view.menuSample(), 0u);
}

TEST_F(ViewInteractionTest, BeginAndEndOfTheSelection) {
    struct Case {
        const char* name;
        bool begin; // Begin, else End
        std::int32_t menuSample;
        ViewState before;
        std::int32_t selBegin, selEnd, selActive;
    };
    theSampleBuffer.length = 1000;
    theSettings.zoom = 1024; // eight columns a sample: the menu can point at sample 0
    const Case cases[] = {
        {"Begin, no end: up to the length", true, 100, {0, 0, -1, -1, 0}, 100, 1000, 1},
        {"Begin at the length, no end", true, 1000, {0, 0, -1, -1, 0}, 1000, -1, 1},
        {"Begin after the end swaps", true, 300, {0, 0, 10, 200, 1}, 200, 300, 1},
        {"Begin before the end", true, 50, {0, 0, 10, 200, 0}, 50, 200, 1},
        {"End, no begin, at 0", false, 0, {0, 0, -1, -1, 0}, -1, 0, 0},
        {"End, no begin", false, 300, {0, 0, -1, -1, 0}, 0, 300, 1},
        {"End before the begin swaps", false, 100, {0, 0, 200, -1, 0}, 100, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theViewState = c.before;
        const int repaints = host.repaints;
        ASSERT_TRUE(view.contextMenuRequest(Point{kTraceLeft + 8 * c.menuSample + 1, 20}, 0));
        ASSERT_EQ(view.menuSample(), static_cast<std::uint32_t>(c.menuSample));
        if (c.begin)
            view.selectionBegin();
        else
            view.selectionEnd();
        EXPECT_EQ(theViewState.selBegin, c.selBegin);
        EXPECT_EQ(theViewState.selEnd, c.selEnd);
        EXPECT_EQ(theViewState.selActive, c.selActive);
        EXPECT_EQ(host.repaints, repaints + 1);
    }
}

TEST_F(ViewInteractionTest, FillZeroAndInvert) {
    for (std::uint32_t i = 0; i < 0x80400; ++i) theSampleBuffer.samples[i] = 7;

    theViewState = ViewState{0, 0, 10, 20, 1};
    view.fillZero();
    EXPECT_EQ(theSampleBuffer.sample(9), 7u);
    for (std::uint32_t i = 10; i <= 20; ++i) EXPECT_EQ(theSampleBuffer.sample(i), 128u) << i;
    EXPECT_EQ(theSampleBuffer.sample(21), 7u);
    EXPECT_EQ(theSampleBuffer.length, 22u); // the used length: the last change is at 21
    EXPECT_EQ(host.edits, 1);
    EXPECT_EQ(host.geometryUpdates, 1);

    // A reversed selection: Fill 0 compares unsigned, Invert signed.
    theViewState = ViewState{0, 0, 30, -1, 1};
    view.fillZero();
    EXPECT_EQ(theSampleBuffer.sample(30), 7u);
    view.invert();
    EXPECT_EQ(theSampleBuffer.sample(29), 7u);
    EXPECT_EQ(theSampleBuffer.sample(30), 255u - 7);
    EXPECT_EQ(theSampleBuffer.sample(0x7FFFF), 255u - 7);
    // What a zoomed-out view draws of the inverted part: inverted samples, no fill value.
    EXPECT_EQ(storeSpan(30, 0x80000).min, 255u - 7);

    // Without a selection: the buffer size, and mid-scale above it.
    theSettings.bufferSize = 1000;
    theViewState = ViewState{0, 0, -1, -1, 0};
    view.invert();
    EXPECT_EQ(theSampleBuffer.sample(0), 255u - 7);
    EXPECT_EQ(theSampleBuffer.sample(999), 7u); // inverted twice
    EXPECT_EQ(theSampleBuffer.sample(1000), 128u);
    EXPECT_EQ(theSampleBuffer.sample(0x803FF), 128u);
    EXPECT_EQ(theSampleBuffer.length, 22u); // Invert keeps the length

    view.fillZero();
    EXPECT_EQ(theSampleBuffer.sample(0), 128u);
    EXPECT_EQ(theSampleBuffer.length, 1u); // the used length of a flat buffer

    // A size no buffer has stays within the storage.
    theSettings.bufferSize = 0xC0000000u;
    view.invert();
    EXPECT_EQ(theSampleBuffer.sample(0x7FFFF), 127u);
    EXPECT_EQ(theSampleBuffer.sample(0x80000), 128u);
}

// A selection or cursor 2^32 and more past the start lies past the storage: the edits never
// take it modulo 2^32 for a position near the start.
TEST_F(ViewInteractionTest, EditsOfPositionsPast32BitsChangeNothing) {
    ScriptedBoxes boxes;
    for (std::uint32_t i = 0; i < 100; ++i)
        theSampleBuffer.samples[i] = static_cast<std::uint8_t>(i);
    constexpr std::int64_t k2e32 = std::int64_t{1} << 32;
    theViewState = ViewState{0, k2e32 + 3, k2e32 + 5, k2e32 + 10, 1};
    view.fillZero();
    view.invert();
    view.insertSample();
    for (std::uint32_t i = 0; i < 100; ++i) ASSERT_EQ(theSampleBuffer.sample(i), i) << i;
}

TEST_F(ViewInteractionTest, PulseSteppingOverEnabledChannels) {
    theSettings.channelCount = 2;
    for (std::uint32_t i = 500; i < 0x80000; ++i) theSampleBuffer.samples[i] = 0x81; // bit 0 set
    for (std::uint32_t i = 700; i < 0x80000; ++i) theSampleBuffer.samples[i] |= 0x02;
    noteStoreReplaced(); // written past the history
    struct Case {
        bool next;
        std::int32_t from, to;
        bool channel2Enabled;
    };
    const Case cases[] = {
        {true, 0, 499, true},        {true, 499, 699, true},  {true, 498, 499, true},
        {true, 500, 0x7FFFF, false}, // no change on an enabled channel: stays
        {false, 600, 499, true},     {false, 800, 699, true}, {false, 800, 499, false},
        {false, 400, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.next << " from " << c.from);
        theChannelSettings[1].enabled = c.channel2Enabled;
        theViewState.firstSample = c.from;
        if (c.next)
            view.nextPulse();
        else
            view.prevPulse();
        EXPECT_EQ(theViewState.firstSample, c.next && !c.channel2Enabled ? c.from : c.to);
        EXPECT_EQ(theSampleBuffer.valueMask, c.channel2Enabled ? 3u : 1u);
    }
    // The bar follows: 699 is position 41 at step 17.
    theChannelSettings[1].enabled = 1;
    theViewState.firstSample = 600;
    view.nextPulse();
    EXPECT_EQ(host.barPos, 699 / 17);
}

// On a long capture the steps and T find the ends of a run of millions of samples.
TEST_F(ViewInteractionTest, PulseSteppingAndTAcrossALongRun) {
    constexpr std::uint32_t n = 10'000'000;
    ASSERT_TRUE(theSampleBuffer.setCapacity(n));
    theSampleBuffer.clear();
    theSampleBuffer.length = n;
    theSettings.channelCount = 1;
    for (std::uint32_t i = 3; i < n - 5; ++i) theSampleBuffer.samples[i] = 0x81;
    geometry.update(1042, 8, 13);
    view.nextPulse();
    EXPECT_EQ(theViewState.firstSample, 2);
    view.nextPulse();
    EXPECT_EQ(theViewState.firstSample, n - 6);
    view.prevPulse();
    EXPECT_EQ(theViewState.firstSample, 2);
    theViewState.firstSample = n / 2;
    host.cursor = {at(0), 8 + 5};
    view.selectPulse();
    EXPECT_EQ(theViewState.selBegin, 3);
    EXPECT_EQ(theViewState.selEnd, n - 5);
}

TEST_F(ViewInteractionTest, InsertOneSample) {
    ScriptedBoxes boxes;
    for (std::uint32_t i = 0; i < 10; ++i)
        theSampleBuffer.samples[i] = static_cast<std::uint8_t>(i);
    theSampleBuffer.length = 100;
    // lastChange is 10 (9 then 128): inserting at 10 or later changes nothing.
    for (std::int32_t p : {10, 50}) {
        theViewState.cursorSample = p;
        view.keyDown(ViewKey::Insert);
        EXPECT_EQ(theSampleBuffer.sample(10), 128u);
        EXPECT_EQ(theSampleBuffer.length, 100u);
    }
    theViewState.cursorSample = 3;
    view.keyDown(ViewKey::Insert);
    const unsigned expected[] = {0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 128};
    for (std::uint32_t i = 0; i < 12; ++i) EXPECT_EQ(theSampleBuffer.sample(i), expected[i]) << i;
    EXPECT_EQ(theSampleBuffer.length, 101u);
    EXPECT_EQ(host.edits, 1);
    EXPECT_EQ(host.geometryUpdates, 1);
    EXPECT_TRUE(boxes.shown.empty());

    // The last change (now 11) at bufferSize - 1: no room.
    theSettings.bufferSize = 12;
    theViewState.cursorSample = 0;
    view.insertSample();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"No room to instertion"});
    EXPECT_EQ(boxes.shown.at(0).type, box::Ok);
    EXPECT_EQ(theSampleBuffer.sample(1), 1u);
    EXPECT_EQ(theSampleBuffer.length, 101u);
    EXPECT_EQ(host.edits, 1);
}

TEST_F(ViewInteractionTest, InsertShiftsALongStoreToItsEndAndAStopLeavesItAsItWas) {
    constexpr std::uint32_t n = 10'000'000;
    ASSERT_TRUE(theSampleBuffer.holdCapture(n));
    theSettings.bufferSize = n;
    randomCapture(4, n - 10);
    StoppingProgress progress;
    const CaptureState before = captureState();
    theViewState.cursorSample = 5;
    progress.stopAt(2);
    view.insertSample();
    EXPECT_EQ(progress.windows, std::vector<std::string>{"Insert"});
    EXPECT_TRUE(captureState() == before);
    EXPECT_FALSE(theEditHistory.canUndo());
    progress.stopAt(0);
    view.insertSample();
    EXPECT_EQ(theSampleBuffer.sample(6), before.samples[5]);
    EXPECT_EQ(theSampleBuffer.sample(n - 10), before.samples[n - 11]);
    EXPECT_EQ(theSampleBuffer.length, n - 9);
}

TEST_F(ViewInteractionTest, KeyTSelectsThePulseUnderTheCursor) {
    theSettings.channelCount = 2;
    for (std::uint32_t i = 100; i < 200; ++i) theSampleBuffer.samples[i] = 0x81;
    struct Case {
        Point cursor;
        bool focus;
        std::int32_t selBegin, selEnd;
    };
    const Case cases[] = {
        {{at(150), 8 + 5}, true, 100, 200},     // channel 1, the run of ones
        {{at(250), 8 + 5}, true, 200, 0x80000}, // the run of zeros to the end
        {{at(50), 8 + 33}, true, 0, 0x80000},   // channel 2 never changes
        {{at(150), 8 + 64}, true, -1, -1},      // below the last channel
        {{at(150), 7}, true, -1, -1},           // in the top strip
        {{29, 8 + 5}, true, -1, -1},            // on the labels
        {{at(150), 8 + 5}, false, -1, -1},      // without the focus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x << "," << c.cursor.y);
        theViewState = ViewState{0, 0, -1, -1, 0};
        host.cursor = c.cursor;
        host.focus = c.focus;
        view.keyDown(ViewKey::T);
        EXPECT_EQ(theViewState.selBegin, c.selBegin);
        EXPECT_EQ(theViewState.selEnd, c.selEnd);
        EXPECT_EQ(theViewState.selActive, c.selBegin != -1 ? 1 : 0);
    }
}

TEST_F(ViewInteractionTest, SelectAllUpToTheSelectionLimit) {
    view.selectAll();
    EXPECT_EQ(theViewState.selBegin, 0);
    EXPECT_EQ(theViewState.selEnd, 0x80000 - 1);
    EXPECT_EQ(theViewState.selActive, 1);
    EXPECT_EQ(view.selAnchor(), 0);
    EXPECT_EQ(view.selMoving(), 0x80000);
    EXPECT_EQ(host.readouts, 1);
}

// A store that only claims to hold more than 2^31 samples: the menu's selection bounds and
// Select All are pure arithmetic on its size and on the geometry.
TEST_F(ViewInteractionTest, SelectionBoundsAndSelectAllPast32Bits) {
    constexpr std::uint32_t kClaimed = 3'000'000'000u;
    const std::uint32_t capacity = theSampleBuffer.capacity;
    theSampleBuffer.capacity = theSampleBuffer.length = kClaimed;
    geometry.update(1042, 8, 13);
    theViewState.firstSample = 2'500'000'000;
    ASSERT_TRUE(view.contextMenuRequest(Point{at(10), 20}, 0));
    view.selectionBegin();
    ASSERT_TRUE(view.contextMenuRequest(Point{at(20), 20}, 0));
    view.selectionEnd();
    EXPECT_EQ(theViewState.selBegin, 2'500'000'010);
    EXPECT_EQ(theViewState.selEnd, 2'500'000'020);
    // At the widest zoom 1100 columns of 2^22 samples reach past 2^32.
    theSettings.zoom = 1;
    theViewState.zoomOut = kMaxZoomOut;
    geometry.update(1142, 8, 13);
    view.selectAll();
    EXPECT_EQ(theViewState.selEnd, (std::int64_t{1100} << 22) - 1);
    theSampleBuffer.capacity = capacity;
    theSampleBuffer.length = 0;
}

TEST_F(ViewInteractionTest, LabelDoubleClickNamesTheChannel) {
    theSettings.channelCount = 4;
    EXPECT_EQ(view.labelChannelAt(17, 8), 0);
    EXPECT_EQ(view.labelChannelAt(29, 8 + 32 * 3 + 31), 3);
    EXPECT_FALSE(view.labelChannelAt(16, 20));
    EXPECT_FALSE(view.labelChannelAt(30, 20));
    EXPECT_FALSE(view.labelChannelAt(20, 8 + 32 * 4));
    EXPECT_EQ(view.labelChannelAt(20, 0), 0); // truncation toward zero
}

TEST_F(ViewInteractionTest, RemarkClosedPullsTheFirstSampleBack) {
    theViewState.firstSample = 0x7FFFF;
    host.barPos = 0;
    view.remarkClosed();
    EXPECT_EQ(theViewState.firstSample, geometry.maxFirstSample);
    EXPECT_EQ(host.barPos, geometry.maxFirstSample / 17);
    EXPECT_EQ(host.repaints, 1);
    EXPECT_EQ(host.readouts, 1);
}

TEST_F(ViewInteractionTest, AutoScrollAtTheLeftEdge) {
    geometry.scrollPos = 5;
    geometry.applyScrollPos(0);
    host.barPos = 5;
    view.buttonDown(at(100), 50, {});
    view.pointerMove(kTraceLeft, 50, true);
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(theViewState.cursorSample, 85); // the first sample
    EXPECT_FALSE(host.lineShown);
    // Two positions every second tick until position 0.
    std::vector<std::int32_t> positions;
    while (timer.running && positions.size() < 20) {
        view.autoScrollTick();
        positions.push_back(geometry.scrollPos);
    }
    EXPECT_EQ(positions, (std::vector<std::int32_t>{5, 3, 3, 1, 1, 0}));
    EXPECT_FALSE(view.autoScrolling());
    EXPECT_EQ(theViewState.firstSample, 0);
    EXPECT_EQ(host.barPos, 0);

    // At position 0 the edge only places the cursor.
    view.pointerMove(kTraceLeft, 50, true);
    EXPECT_FALSE(timer.running);
    EXPECT_TRUE(host.lineShown);
}

TEST_F(ViewInteractionTest, AutoScrollAtTheRightEdgeRunsUntilThePointerReturns) {
    view.buttonDown(at(100), 50, {});
    view.pointerMove(1042 - 5, 50, true);
    EXPECT_TRUE(timer.running);
    view.pointerMove(1042 - 3, 50, true); // moving along the edge keeps one run going
    EXPECT_EQ(timer.starts, 1);
    for (int i = 0; i < 4; ++i) view.autoScrollTick();
    EXPECT_EQ(geometry.scrollPos, 4);
    view.pointerMove(500, 50, true);
    EXPECT_FALSE(timer.running);
    view.autoScrollTick(); // a late tick does nothing
    EXPECT_EQ(geometry.scrollPos, 4);

    // At the end of the range the edge shows the cursor line instead.
    geometry.scrollPos = geometry.scrollRange;
    view.pointerMove(1042 - 5, 50, true);
    EXPECT_FALSE(timer.running);
    EXPECT_TRUE(host.lineShown);

    // Releasing the button stops a run.
    geometry.scrollPos = 0;
    view.pointerMove(1042 - 5, 50, true);
    ASSERT_TRUE(timer.running);
    view.buttonUp(1042 - 5, 50);
    EXPECT_FALSE(timer.running);
}

TEST_F(ViewInteractionTest, MarkersArePlacedAndDragged) {
    view.placeMarker(0, at(100));
    view.placeMarker(1, at(250));
    view.placeMarker(1, kTraceLeft - 1); // the label column places nothing
    EXPECT_EQ(theViewState.markerA, 100);
    EXPECT_EQ(theViewState.markerB, 250);
    EXPECT_GT(host.readouts, 0);

    // A plain press within two columns of a line takes the marker along, not the cursor.
    theViewState.cursorSample = 7;
    view.buttonDown(at(252), 50, {});
    view.pointerMove(at(300), 50, true);
    view.pointerMove(at(320), 400, true); // below the trace too
    view.buttonUp(at(320), 400);
    EXPECT_EQ(theViewState.markerB, 320);
    EXPECT_EQ(theViewState.markerA, 100);
    EXPECT_EQ(theViewState.cursorSample, 7);
    // Away from the lines, or with Shift held, the press places the cursor as ever.
    view.buttonDown(at(105), 50, {});
    view.pointerMove(at(110), 50, true);
    view.buttonUp(at(110), 50);
    EXPECT_EQ(theViewState.markerA, 100);
    EXPECT_EQ(theViewState.cursorSample, 110);
    view.buttonDown(at(100), 50, HeldKeys{.shift = true});
    EXPECT_EQ(theViewState.cursorSample, 100);
    view.buttonUp(at(100), 50);
}

// With the channels in lanes the pointer works on the lane under it.
class LaneInteractionTest : public ViewInteractionTest {
protected:
    void SetUp() override {
        ViewInteractionTest::SetUp();
        // 284 picture rows: eight lanes of 35 rows, the trace from column 60.
        geometry.lanes = layOutLanes(284, 8, 0, kLabels, 0);
        geometry.update(1042, 8, 13);
    }

    // Client rows above and below the middle of a lane.
    std::int32_t above(std::int32_t lane) const { return 8 + geometry.lanes.highY(lane); }
    std::int32_t below(std::int32_t lane) const { return 8 + geometry.lanes.lowY(lane); }
    static std::int32_t column(std::int32_t s) { return kLabels + s; }

    static constexpr std::int32_t kLabels = 60;
};

TEST_F(LaneInteractionTest, KeyTSelectsThePulseOfTheLaneUnderTheCursor) {
    // Channel 3 high over 100..199, channel 1 high over 150..159.
    for (std::uint32_t i = 0; i < 0x80000; ++i)
        theSampleBuffer.samples[i] =
            static_cast<std::uint8_t>((i >= 100 && i < 200 ? 4 : 0) | (i >= 150 && i < 160));
    host.cursor = {column(155), above(2)};
    view.selectPulse();
    EXPECT_EQ(theViewState.selBegin, 100);
    EXPECT_EQ(theViewState.selEnd, 200);
    host.cursor = {column(155), below(0)};
    view.selectPulse();
    EXPECT_EQ(theViewState.selBegin, 150);
    EXPECT_EQ(theViewState.selEnd, 160);
    // The label column and below the lanes select nothing.
    theViewState.selActive = 0;
    for (const Point p : {Point{kLabels - 1, above(2)}, Point{column(155), 8 + 8 * 35}}) {
        host.cursor = p;
        view.selectPulse();
        EXPECT_EQ(theViewState.selActive, 0);
    }
}

TEST_F(LaneInteractionTest, CtrlDragDrawsTheBitOfItsLane) {
    for (std::uint32_t i = 0; i < 0x80000; ++i) theSampleBuffer.samples[i] = 0x50;
    view.keyDown(ViewKey::Control);
    view.buttonDown(column(10), above(1), HeldKeys{.control = true});
    view.pointerMove(column(10), above(1), true);
    view.pointerMove(column(20), above(1), true);
    // Below the lane's middle draws the low level, and the stroke keeps to its lane even when
    // the pointer strays into the next one.
    view.pointerMove(column(30), below(1), true);
    view.pointerMove(column(40), above(2), true);
    view.buttonUp(column(40), above(2));
    EXPECT_EQ(theSampleBuffer.sample(9), 0x50u);
    // Each move draws from the last pointer position on, that position included.
    for (std::uint32_t i = 10; i < 20; ++i) EXPECT_EQ(theSampleBuffer.sample(i), 0x52u) << i;
    for (std::uint32_t i = 20; i <= 30; ++i) EXPECT_EQ(theSampleBuffer.sample(i), 0x50u) << i;
    // Above lane 2 is below the middle of lane 1: low.
    EXPECT_EQ(theSampleBuffer.sample(40), 0x50u);
    EXPECT_EQ(theSampleBuffer.sample(41), 0x50u);
    EXPECT_GT(host.edits, 0);
    // The drag is one step.
    EXPECT_EQ(theEditHistory.undoName(), kDrawStep);
    EXPECT_EQ(theEditHistory.undo(), StoreRange({10, 10})); // 20..40 ended low, as before
    EXPECT_FALSE(theEditHistory.canUndo());
    for (std::uint32_t i = 0; i < 0x80000; ++i) ASSERT_EQ(theSampleBuffer.sample(i), 0x50u) << i;
}

TEST_F(LaneInteractionTest, FillZeroAndInvertChangeTheMenuLaneOnly) {
    for (std::uint32_t i = 0; i < 0x80400; ++i) theSampleBuffer.samples[i] = 0x3C;
    theSampleBuffer.length = 1000;
    ASSERT_TRUE(view.contextMenuRequest(Point{column(5), above(4)}, 0));
    theViewState = ViewState{0, 0, 10, 20, 1};
    view.fillZero();
    EXPECT_EQ(theSampleBuffer.sample(9), 0x3Cu);
    for (std::uint32_t i = 10; i <= 20; ++i) EXPECT_EQ(theSampleBuffer.sample(i), 0x2Cu) << i;
    EXPECT_EQ(theSampleBuffer.sample(21), 0x3Cu);
    ASSERT_TRUE(view.contextMenuRequest(Point{column(5), below(0)}, 0));
    view.invert();
    EXPECT_EQ(theSampleBuffer.sample(10), 0x2Du);
    EXPECT_EQ(theSampleBuffer.sample(21), 0x3Cu);
    // Without a selection: the whole buffer size, nothing else of the capture.
    theSettings.bufferSize = 1000;
    theViewState.selActive = 0;
    view.invert();
    EXPECT_EQ(theSampleBuffer.sample(0), 0x3Du);
    EXPECT_EQ(theSampleBuffer.sample(999), 0x3Du);
    EXPECT_EQ(theSampleBuffer.sample(1000), 0x3Cu);
    EXPECT_EQ(theSampleBuffer.length, 1000u);
    // Each is a step of the history; undone, the capture is as it was.
    EXPECT_EQ(theEditHistory.stepCount(), 3u);
    while (theEditHistory.undo()) {
    }
    for (std::uint32_t i = 0; i < 0x80400; ++i) ASSERT_EQ(theSampleBuffer.sample(i), 0x3Cu) << i;
    // No menu below the lanes or in the label column.
    EXPECT_FALSE(view.contextMenuRequest(Point{column(5), 8 + 8 * 35 + 2}, 0));
    EXPECT_FALSE(view.contextMenuRequest(Point{kLabels - 2, above(0)}, 0));
}

TEST_F(LaneInteractionTest, DoubleClickOnALabelNamesItsLane) {
    EXPECT_EQ(view.labelChannelAt(5, above(6)), 6);
    EXPECT_EQ(view.labelChannelAt(kLabels - 1, below(7)), 7);
    EXPECT_EQ(view.labelChannelAt(kLabels, above(6)), std::nullopt);
    EXPECT_EQ(view.labelChannelAt(5, 8 + 8 * 35), std::nullopt);
}

} // namespace

namespace {

// Past the base capacity every bound follows the capacity in use.
class LongCaptureInteractionTest : public ViewInteractionTest {
protected:
    void grow(std::uint32_t capacity) {
        ASSERT_TRUE(theSampleBuffer.setCapacity(capacity));
        theSampleBuffer.length = capacity;
        theSettings.bufferSize = capacity;
        geometry.update(1042, 8, 13);
    }
};

// The view's Fill 0 of a long capture, over the whole trace, over a selection and over one
// lane's bit (which keeps the other bits): a stop part way, undo and redo bring every byte back.
TEST_F(LongCaptureInteractionTest, FillZeroOfTheTraceASelectionOrALaneUndoesByteForByte) {
    StoppingProgress window;
    for (std::uint32_t capacity : {0x80000u + 1, 10'000'000u}) {
        grow(capacity);
        std::mt19937 random(8);
        for (std::uint32_t i = 0; i < capacity; ++i) theSampleBuffer.setSample(i, random() & 0xFF);
        const struct {
            const char* name;
            bool lanes;
            bool selected;
        } fills[] = {{"trace", false, false}, {"selection", false, true}, {"lane", true, true}};
        for (const auto& fill : fills) {
            SCOPED_TRACE(testing::Message() << capacity << " samples, " << fill.name);
            geometry.lanes = fill.lanes ? layOutLanes(284, 8, 0, 60, 0) : LaneLayout{};
            geometry.update(1042, 8, 13);
            if (fill.lanes)
                ASSERT_TRUE(view.contextMenuRequest(Point{65, 8 + geometry.lanes.highY(4)}, 0));
            theViewState.selBegin = capacity / 16;
            theViewState.selEnd = capacity - capacity / 16;
            theViewState.selActive = fill.selected;
            theEditHistory.reset();
            const CaptureState before = captureState();
            if (capacity > 2 * kEditChunk) {
                window.stopAt(1);
                view.fillZero();
                ASSERT_TRUE(captureState() == before) << "stopped";
                EXPECT_FALSE(theEditHistory.canUndo());
            }
            window.stopAt(0);
            view.fillZero();
            const CaptureState after = captureState();
            const std::uint32_t inside = capacity / 2;
            EXPECT_EQ(after.samples[inside],
                      fill.lanes ? (before.samples[inside] & ~0x10) : kEmptySample);
            ASSERT_TRUE(undoRedoUndoRestores(before, after));
        }
        geometry.lanes = {};
        theViewState.selActive = 0;
        theEditHistory.reset();
    }
}

TEST_F(LongCaptureInteractionTest, PulsesDrawingAndInsertReachTheEndOfTheCapacity) {
    for (std::uint32_t capacity : {0x80000u + 1, 10'000'000u}) {
        SCOPED_TRACE(capacity);
        grow(capacity);
        const std::uint32_t last = capacity - 1;
        theSettings.channelCount = 1;
        theSampleBuffer.setSample(last, 0x81);

        // Next Pulse finds the change at the last position; T selects the run up to it.
        theViewState.firstSample = 0;
        view.nextPulse();
        EXPECT_EQ(theViewState.firstSample, std::int64_t{last} - 1);
        EXPECT_EQ(host.barPos, geometry.scrollRange);
        theViewState.firstSample = geometry.maxFirstSample;
        host.cursor = {geometry.columnOf(last - 5), 8 + 5};
        view.keyDown(ViewKey::T);
        EXPECT_EQ(theViewState.selBegin, 0);
        EXPECT_EQ(theViewState.selEnd, last);

        // A Ctrl-drag at the end of the trace draws the last positions.
        view.keyDown(ViewKey::Control);
        view.buttonDown(geometry.columnOf(last - 3), 8, {.control = true});
        view.pointerMove(geometry.columnOf(last - 3), 8, true);
        view.pointerMove(geometry.columnOf(last - 1), 8, true);
        view.buttonUp(geometry.columnOf(last - 1), 8);
        view.keyUp(ViewKey::Control);
        for (std::uint32_t i = last - 3; i <= last - 1; ++i)
            EXPECT_EQ(theSampleBuffer.sample(i), 255u) << i;

        // Insert still has room with the last change at the end of the base capacity.
        ScriptedBoxes boxes;
        theSampleBuffer.clear();
        theSampleBuffer.setSample(kBaseCapacity - 2, 7);
        theSampleBuffer.length = kBaseCapacity;
        theViewState.cursorSample = 0;
        view.insertSample();
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(theSampleBuffer.sample(kBaseCapacity - 1), 7u);
        EXPECT_EQ(theSampleBuffer.length, kBaseCapacity + 1);
        theSampleBuffer.clear();
    }
}

} // namespace
