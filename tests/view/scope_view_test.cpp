#include "scope_view.h"

#include "pulse_measure.h"
#include "sample_summary.h"
#include "view_globals.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>

namespace {

Rgb rgbAt(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return static_cast<Rgb>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

// A decode by one UART decoder of rows RX, TX and Errors, holding these annotations; classes
// rx, tx and frame-error lie one in each row.
struct RowAnnotation {
    unsigned annotationClass;
    std::uint64_t start;
    std::uint64_t end;
    std::vector<std::string_view> texts;
};
std::shared_ptr<AnnotationStore> uartDecode(const std::vector<RowAnnotation>& given) {
    auto store = std::make_shared<AnnotationStore>(std::vector<StoreDecoder>{
        {"uart",
         "UART",
         {{"rx", "RX"}, {"tx", "TX"}, {"frame-error", "Frame error"}},
         {{"rx", "RX", {0}}, {"tx", "TX", {1}}, {"errors", "Errors", {2}}}}});
    std::string error;
    store->select({AnnotationSelection::Scope::All, {}, false}, error);
    for (const RowAnnotation& a : given) store->add(0, a.annotationClass, a.start, a.end, a.texts);
    store->finish();
    return store;
}

class ScopeViewTest : public ViewGlobals {
protected:
    void SetUp() override {
        ViewGlobals::SetUp();
        theSampleBuffer.length = 0x80000;
        view.resize(1042, 400);
        view.initialUpdate();
    }

    QScrollBar* bar() { return view.findChild<QScrollBar*>(); }

    CScopeView view;
};

TEST_F(ScopeViewTest, ScrollBarRangeStaysWithinTheLimit) {
    EXPECT_EQ(theViewState.selBegin, -1);
    EXPECT_EQ(theViewState.selEnd, -1);
    ASSERT_FALSE(bar()->isHidden());
    EXPECT_EQ(bar()->maximum(), 30782); // zoom 128
    for (int width : {43, 300, 1042, 1920, 4000}) {
        view.resize(width, 400);
        for (auto zoom : {&CScopeView::zoom100, &CScopeView::zoomMax}) {
            (view.*zoom)();
            EXPECT_LE(bar()->maximum(), kMaxScrollPosition) << width;
            EXPECT_EQ(bar()->maximum(), view.viewGeometry().scrollRange) << width;
            EXPECT_EQ(view.clientRect().height(), 400 - bar()->sizeHint().height());
        }
        // The widest view shows the whole capture.
        view.zoomMin();
        EXPECT_TRUE(bar()->isHidden()) << width;
    }
    // From there, zoom 1 is three steps in: 1000 columns of 1024 samples hold the capture.
    view.resize(1042, 400);
    view.refreshGeometry(); // a hidden widget gets its resize event late
    view.zoomMin();
    for (int i = 0; i < 3; ++i) view.zoomIn();
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 1u);
    EXPECT_FALSE(bar()->isHidden());
    EXPECT_EQ(bar()->maximum(), 30611);

    // A short capture needs no bar.
    theSampleBuffer.length = 100;
    view.refreshGeometry();
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_EQ(view.clientRect().height(), 400);
}

TEST_F(ScopeViewTest, ZoomCommands) {
    QSignalSpy begins(&view, &CScopeView::firstSampleChanged);
    view.zoom100();
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 256u);
    view.zoomMax();
    view.zoomIn();
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 1024u);
    view.zoomMin();
    view.zoomOut(); // the widest view goes no further
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 1u);
    EXPECT_EQ(theViewState.zoomOut, 3u);
    EXPECT_EQ(begins.count(), 5); // every zoom path refreshes the Begin pane
    for (int i = 0; i < 4; ++i) QTest::keyClick(&view, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 2u);
    EXPECT_EQ(theViewState.zoomOut, 0u);
    QTest::keyClick(&view, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(&view, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 1u);
    EXPECT_EQ(theViewState.zoomOut, 1u);
    QTest::keyClick(&view, Qt::Key_Plus); // only the keypad zooms
    EXPECT_EQ(theViewState.zoomOut, 1u);

    // Zoom Fit: the whole capture from its start, at the largest zoom that holds it.
    theViewState.firstSample = 4000;
    view.zoomFit();
    EXPECT_EQ(theViewState.firstSample, 0);
    EXPECT_EQ(theViewState.zoomOut, 3u);
    EXPECT_TRUE(bar()->isHidden());
    theSampleBuffer.length = 1000;
    view.zoomFit();
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 128u);
    EXPECT_EQ(theViewState.zoomOut, 0u);
}

TEST_F(ScopeViewTest, AtZoomFitAFrameUnderWayIsShownWholeAsItGrows) {
    ASSERT_TRUE(theSampleBuffer.setCapacity(4'000'000));
    view.zoomFit();
    ASSERT_EQ(theViewState.zoomOut, 3u);
    QSignalSpy begins(&view, &CScopeView::firstSampleChanged);
    // A frame starts again at sample 0 and grows: the view shows what came so far.
    theSampleBuffer.length = 1000;
    view.samplesArrived(0, 1000);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 128u);
    EXPECT_EQ(theViewState.zoomOut, 0u);
    theSampleBuffer.length = 4'000'000;
    view.samplesArrived(1000, 4'000'000);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 1u);
    EXPECT_EQ(theViewState.zoomOut, 5u);
    EXPECT_EQ(theViewState.firstSample, 0);
    EXPECT_EQ(begins.count(), 2);

    // At any other zoom the view stays where it is.
    view.zoomIn();
    theSampleBuffer.length = 1000;
    view.samplesArrived(0, 1000);
    theSampleBuffer.length = 3'000'000;
    view.samplesArrived(1000, 3'000'000);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 1u);
    EXPECT_EQ(theViewState.zoomOut, 0u);
}

TEST_F(ScopeViewTest, KeysWheelAndBarScrollTheTrace) {
    QSignalSpy begins(&view, &CScopeView::firstSampleChanged);
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(bar()->value(), 30782);
    EXPECT_EQ(theViewState.firstSample, 17 * 30782);
    ASSERT_EQ(begins.count(), 1);
    EXPECT_EQ(begins.takeFirst().at(0).toInt(), 17 * 30782);
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(bar()->value(), 0);

    bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar()->value(), 10);
    EXPECT_EQ(theViewState.firstSample, 170);
    bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(bar()->value(), 9);
    bar()->setSliderPosition(1234); // a thumb drag
    EXPECT_EQ(bar()->value(), 1234);
    EXPECT_EQ(theViewState.firstSample, 17 * 1234);

    // One notch towards the user moves 120 positions on.
    QWheelEvent wheel(QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_EQ(bar()->value(), 1354);
    EXPECT_EQ(theViewState.firstSample, 17 * 1354);
}

TEST_F(ScopeViewTest, ZoomThatPullsTheFirstSampleBackShowsTheNewOne) {
    using Zoom = void (CScopeView::*)();
    for (Zoom zoom : {&CScopeView::zoomMin, &CScopeView::zoom100, &CScopeView::zoomMax,
                      &CScopeView::zoomIn, &CScopeView::zoomOut}) {
        theSettings.zoom = 128;
        theViewState.firstSample = 0x80000 - 2; // past the end at every zoom
        QSignalSpy begins(&view, &CScopeView::firstSampleChanged);
        (view.*zoom)();
        ASSERT_EQ(begins.count(), 1);
        EXPECT_EQ(begins.at(0).at(0).toInt(), theViewState.firstSample);
        EXPECT_EQ(theViewState.firstSample, view.viewGeometry().maxFirstSample);
    }

    theViewState.selBegin = 0x80000 - 10;
    theViewState.selEnd = 0x80000;
    theViewState.selActive = 1;
    QSignalSpy begins(&view, &CScopeView::firstSampleChanged);
    view.viewSelection();
    ASSERT_FALSE(begins.isEmpty());
    EXPECT_EQ(begins.last().at(0).toInt(), theViewState.firstSample);
}

TEST_F(ScopeViewTest, ViewSelectionFitsTheSelection) {
    view.zoomMin();
    EXPECT_FALSE(view.canViewSelection());
    view.viewSelection();
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 1u);

    theViewState.selBegin = 5000;
    theViewState.selEnd = 5500;
    theViewState.selActive = 1;
    ASSERT_TRUE(view.canViewSelection());
    view.viewSelection();
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 256u);
    EXPECT_EQ(theViewState.firstSample, 5000);
    EXPECT_EQ(bar()->value(), view.viewGeometry().scrollPos);
}

TEST_F(ScopeViewTest, PaintsTheTraceAndTheCursorLine) {
    theSettings.colors[ColorGrid] = 0x00F000;
    view.invalidateView();
    QImage shot = view.grab().toImage();
    EXPECT_EQ(rgbAt(shot, 29, 8), 0x00F000u);
    EXPECT_EQ(rgbAt(shot, 29, 7), Rgb{theSettings.colors[ColorWaveBackground]});
    EXPECT_EQ(rgbAt(shot, 100, 8 + 127), Rgb{theSettings.colors[ColorWave]});

    view.showCursorLine(100, 50, true);
    shot = view.grab().toImage();
    EXPECT_EQ(rgbAt(shot, 100, 20), Rgb{theSettings.colors[ColorCursor]});
    // A repaint keeps it, an erase afterwards restores the trace.
    view.invalidateView();
    shot = view.grab().toImage();
    EXPECT_EQ(rgbAt(shot, 100, 20), Rgb{theSettings.colors[ColorCursor]});
    view.showCursorLine(0, 0, false);
    shot = view.grab().toImage();
    EXPECT_EQ(rgbAt(shot, 100, 20), Rgb{theSettings.colors[ColorWaveBackground]});
}

TEST_F(ScopeViewTest, NewSamplesRepaintAsAFullRepaintWould) {
    view.show(); // a hidden view is resized, and so fully repainted, by every grab
    struct Case {
        std::uint32_t channels;
        bool texts; // time scale and remarks
        bool cursor;
    };
    // Four channels end the grid above the trace's lowest row.
    for (const Case c : {Case{8, true, false}, Case{8, true, true}, Case{4, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.channels << ' ' << c.texts << ' ' << c.cursor);
        theSettings.channelCount = c.channels;
        theSettings.timeScale = c.texts;
        theSettings.remarksEnabled = c.texts;
        theSampleBuffer.clear();
        theSampleBuffer.writeRemark(40, "|");
        theSampleBuffer.writeRemark(60, "note");
        theSampleBuffer.length = 0x80000;
        view.invalidateView();
        view.grab();
        view.showCursorLine(300, 50, c.cursor);
        // New samples from top to bottom of the trace and a shorter capture, as a frame of
        // the acquisition brings them.
        for (std::uint32_t i = 0; i < 4096; ++i)
            theSampleBuffer.samples[i] = static_cast<std::uint8_t>(i % 3 ? 255 * (i / 7 % 2) : 9);
        theSampleBuffer.length = 4096;
        view.invalidateTrace();
        const QImage rows = view.grab().toImage();
        view.invalidateView();
        EXPECT_EQ(rows, view.grab().toImage());
    }
}

TEST_F(ScopeViewTest, DocumentUpdateRefreshesBothReadouts) {
    QSignalSpy begins(&view, &CScopeView::firstSampleChanged);
    QSignalSpy readouts(&view, &CScopeView::readoutsChanged);
    theViewState.firstSample = 0x7FFFF;
    view.documentUpdated();
    EXPECT_EQ(theViewState.firstSample, 0x80000 - 1000);
    ASSERT_EQ(begins.count(), 1);
    EXPECT_EQ(begins.at(0).at(0).toInt(), 0x80000 - 1000);
    EXPECT_EQ(readouts.count(), 1);
}

// The view on screen with the keyboard focus, as the pointer and the keys need it.
class ScopeViewInputTest : public ScopeViewTest {
protected:
    void SetUp() override {
        ScopeViewTest::SetUp();
        resetChannelSettings();
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus();
        ASSERT_TRUE(view.hasFocus());
    }

    // A pointer move with the buttons and keys held, as the window system reports it.
    void move(int x, int y, Qt::MouseButtons buttons = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), view.mapToGlobal(QPointF(x, y)),
                          Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(&view, &event);
    }

    // Opens the context menu at a client point and picks the entry with this text; returns
    // the menu's entries, none when no menu opened.
    QStringList chooseFromMenu(QPoint at, const QString& choice) {
        QStringList entries;
        QTimer::singleShot(0, &view, [&entries, choice] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                entries << action->text();
                if (action->text() == choice) chosen = action;
            }
            if (!chosen) {
                menu->close();
                return;
            }
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.mapToGlobal(at));
        QApplication::sendEvent(&view, &event);
        QCoreApplication::processEvents(); // the check runs even when no menu opened
        return entries;
    }
};

TEST_F(ScopeViewInputTest, ShiftDragSelectsABlock) {
    QSignalSpy status(&view, &CScopeView::statusTextChanged);
    QTest::keyPress(&view, Qt::Key_Shift);
    EXPECT_EQ(view.mode(), ViewMode::SelectBlock);
    EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), QStringLiteral("Select block"));

    // Samples are columns - 30 at zoom 128 from the start.
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(130, 50));
    EXPECT_EQ(QWidget::mouseGrabber(), &view);
    move(100, 50, Qt::LeftButton, Qt::ShiftModifier);
    move(70, 50, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(theViewState.selBegin, 40);
    EXPECT_EQ(theViewState.selEnd, 100);
    EXPECT_EQ(theViewState.selActive, 1);
    // Left of the trace the pointer is held at its edge.
    move(-50, 50, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(theViewState.selBegin, 0);
    EXPECT_EQ(theViewState.cursorSample, 0);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 50));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    QTest::keyRelease(&view, Qt::Key_Shift);
    EXPECT_EQ(view.mode(), ViewMode::Normal);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Ready"));

    // A plain click drops the selection.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
    EXPECT_EQ(theViewState.selActive, 0);
    EXPECT_EQ(theViewState.selBegin, -1);
    EXPECT_EQ(theViewState.cursorSample, 170);
}

TEST_F(ScopeViewInputTest, CtrlDragDrawsSamples) {
    QSignalSpy edits(&view, &CScopeView::captureEdited);
    QSignalSpy status(&view, &CScopeView::statusTextChanged);
    QTest::keyPress(&view, Qt::Key_Control);
    EXPECT_EQ(view.mode(), ViewMode::EditData);
    EXPECT_EQ(view.cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Edit data"));

    QTest::mousePress(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 58));
    move(100, 58, Qt::LeftButton, Qt::ControlModifier);
    move(140, 58, Qt::LeftButton, Qt::ControlModifier);
    for (std::uint32_t i = 70; i <= 110; ++i) ASSERT_EQ(theSampleBuffer.sample(i), 205u) << i;
    EXPECT_EQ(theSampleBuffer.sample(111), kEmptySample);
    EXPECT_EQ(edits.count(), 2);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(140, 58));
    QTest::keyRelease(&view, Qt::Key_Control);
    EXPECT_EQ(view.mode(), ViewMode::Normal);
    // The drag is one step.
    EXPECT_EQ(theEditHistory.stepCount(), 1u);
    EXPECT_EQ(theEditHistory.undoName(), "Draw");
    EXPECT_EQ(theEditHistory.undo(), StoreRange({70, 41}));
    EXPECT_EQ(theSampleBuffer.sample(70), kEmptySample);
    theEditHistory.redo();

    // Without Ctrl the same drag leaves the samples alone.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    move(220, 100);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(220, 100));
    EXPECT_EQ(theSampleBuffer.sample(180), kEmptySample);
    EXPECT_EQ(edits.count(), 2);
}

TEST_F(ScopeViewInputTest, APlainDragNeverDrawsAfterAMissedCtrlRelease) {
    QSignalSpy status(&view, &CScopeView::statusTextChanged);
    // Ctrl+O: the release goes to the dialog, which takes the focus.
    QTest::keyPress(&view, Qt::Key_Control);
    ASSERT_EQ(view.mode(), ViewMode::EditData);
    view.clearFocus();
    EXPECT_EQ(view.mode(), ViewMode::Normal);
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Ready"));
    view.setFocus();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 58));
    move(100, 58);
    move(140, 58);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(140, 58));
    EXPECT_EQ(theSampleBuffer.sample(90), kEmptySample);

    // Whatever the mode, a press takes the keys really held.
    QTest::keyPress(&view, Qt::Key_Control);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 58));
    EXPECT_EQ(view.mode(), ViewMode::Normal);
    move(100, 58);
    move(140, 58);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(140, 58));
    EXPECT_EQ(theSampleBuffer.sample(90), kEmptySample);
    QTest::mousePress(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 58));
    EXPECT_EQ(view.mode(), ViewMode::EditData);
    move(100, 58, Qt::LeftButton, Qt::ControlModifier);
    move(140, 58, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(140, 58));
    EXPECT_EQ(theSampleBuffer.sample(90), 205u);
}

TEST_F(ScopeViewInputTest, HoldingTheButtonAtTheLeftEdgeScrollsToTheStart) {
    for (int i = 0; i < 3; ++i) QTest::keyClick(&view, Qt::Key_Right);
    ASSERT_EQ(bar()->value(), 6);
    QSignalSpy begins(&view, &CScopeView::firstSampleChanged);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    move(30, 50);
    EXPECT_TRUE(QTest::qWaitFor([this] { return bar()->value() == 0; }));
    EXPECT_EQ(theViewState.firstSample, 0);
    EXPECT_EQ(begins.count(), 3);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 50));
}

TEST_F(ScopeViewInputTest, KeysInsertSelectAndRemark) {
    for (std::uint32_t i = 0; i < 10; ++i) theSampleBuffer.samples[i] = 0x81; // channel 1 high
    QSignalSpy edits(&view, &CScopeView::captureEdited);
    QSignalSpy readouts(&view, &CScopeView::readoutsChanged);

    // The cursor on sample 3 of channel 1's row.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(33, 8 + 10));
    QTest::keyClick(&view, Qt::Key_Insert);
    EXPECT_EQ(theSampleBuffer.sample(10), 0x81u);
    EXPECT_EQ(theSampleBuffer.sample(11), kEmptySample);
    EXPECT_EQ(edits.count(), 1);

    QTest::keyClick(&view, Qt::Key_T);
    EXPECT_EQ(theViewState.selBegin, 0);
    EXPECT_EQ(theViewState.selEnd, 11);
    EXPECT_EQ(theViewState.selActive, 1);

    std::vector<std::uint32_t> remarks;
    view.setRemarkEditor([&remarks](std::uint32_t position) { remarks.push_back(position); });
    QTest::keyClick(&view, Qt::Key_R); // remarks off: nothing
    EXPECT_TRUE(remarks.empty());
    theSettings.remarksEnabled = 1;
    const int readoutsBefore = static_cast<int>(readouts.count());
    QTest::keyClick(&view, Qt::Key_R);
    EXPECT_EQ(remarks, std::vector<std::uint32_t>{3});
    EXPECT_EQ(edits.count(), 1) << "the editor itself tells whether it stored a text";
    EXPECT_EQ(readouts.count(), readoutsBefore + 1);
}

TEST_F(ScopeViewInputTest, CtrlAAndCtrlMStayInTheView) {
    // Shortcuts of the frame see Ctrl+C but neither Ctrl+A nor Ctrl+M.
    auto shortcut = [this](QKeySequence keys) {
        auto* action = new QAction(&view);
        action->setShortcut(keys);
        view.addAction(action);
        return new QSignalSpy(action, &QAction::triggered);
    };
    std::unique_ptr<QSignalSpy> selectAll(shortcut(QKeySequence(Qt::CTRL | Qt::Key_A)));
    std::unique_ptr<QSignalSpy> m(shortcut(QKeySequence(Qt::CTRL | Qt::Key_M)));
    std::unique_ptr<QSignalSpy> copy(shortcut(QKeySequence(Qt::CTRL | Qt::Key_C)));

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(theViewState.selBegin, 0);
    EXPECT_EQ(theViewState.selEnd, 0x80000 - 1);
    EXPECT_EQ(theViewState.selActive, 1);
    QTest::keyClick(&view, Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(selectAll->count(), 0);
    EXPECT_EQ(m->count(), 0);
    EXPECT_EQ(copy->count(), 1);
}

TEST_F(ScopeViewInputTest, DoubleClickOnALabelOpensTheChannel) {
    theSettings.channelCount = 4;
    std::vector<int> channels;
    view.setChannelEditor([&channels](int channel) { channels.push_back(channel); });
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 8 + 32 * 2 + 5));
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(16, 8 + 5));
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 8 + 32 * 4 + 5));
    EXPECT_EQ(channels, std::vector<int>{2});
}

// The pulse pane tells of the lane under the pointer while its channel is on: a channel that
// is off draws no trace to read a pulse from.
TEST_F(ScopeViewInputTest, ThePulsePaneReadsTheLaneUnderThePointerWhileItIsOn) {
    theSettings.channelCount = 4;
    view.setLogicLanes(true);
    QSignalSpy pulse(&view, &CScopeView::pulseTextChanged);
    const int lane3 = kStripHeight + view.viewGeometry().lanes.middleY(2);
    move(300, lane3, Qt::NoButton);
    ASSERT_EQ(pulse.count(), 1);
    EXPECT_TRUE(pulse.last().at(0).toString().startsWith("C3 low"));
    theChannelSettings[2].enabled = 0;
    move(301, lane3, Qt::NoButton);
    ASSERT_EQ(pulse.count(), 2);
    EXPECT_EQ(pulse.last().at(0).toString(), QString());
}

// The pane tells of what is under the pointer now: a view that zooms, scrolls, is edited or
// laid out anew under a still pointer reads the pulse there again, or nothing once no lane of a
// channel that is on is there.
TEST_F(ScopeViewInputTest, ThePulsePaneFollowsTheViewUnderAStillPointer) {
    theSettings.channelCount = 4;
    QString pane;
    QObject::connect(&view, &CScopeView::pulseTextChanged, &view,
                     [&pane](const QString& text) { pane = text; });
    // At zoom 1 the pointer stands over sample 400 of the last lane, at its bottom row: the
    // rows of a decode take that place.
    auto pointer = [this] {
        const LaneLayout& l = view.viewGeometry().lanes;
        return QPoint(view.viewGeometry().traceLeft() + 400,
                      kStripHeight + l.laneTop(3) + l.laneHeight - 1);
    };
    auto under = [](std::int64_t sample) {
        return QString::fromStdString(pulseText(3, static_cast<std::uint64_t>(sample)));
    };
    auto first = [] { return theViewState.firstSample; };
    // The pane's text once the event loop has run what the change asked for (its repaint).
    auto settlesAt = [&pane](const QString& text) -> testing::AssertionResult {
        if (QTest::qWaitFor([&] { return pane == text; }, 1000)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the pane reads \"" << pane.toStdString()
                                           << "\", not \"" << text.toStdString() << '"';
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<QString()> expected;
    };
    const Case cases[] = {
        {"zoom in by key", [this] { QTest::keyClick(&view, Qt::Key_Plus, Qt::KeypadModifier); },
         [&] { return under(first() + 200); }},
        {"End", [this] { QTest::keyClick(&view, Qt::Key_End); },
         [&] { return under(first() + 400); }},
        {"scroll bar", [this] { bar()->triggerAction(QAbstractSlider::SliderToMaximum); },
         [&] { return under(first() + 400); }},
        {"wheel",
         [&] {
             const QPointF at = pointer();
             QWheelEvent wheel(at, view.mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(&view, &wheel);
         },
         [&] { return under(first() + 400); }},
        {"edit",
         [this] {
             for (std::uint32_t i = 350; i < 450; ++i) theSampleBuffer.samples[i] = 0;
             noteStoreReplaced();
             view.refreshGeometry();
         },
         [&] { return under(400); }},
        {"frame off screen",
         [this] {
             theSampleBuffer.length = 0x80000;
             view.samplesArrived(0x40000, 0x80000);
         },
         [&] { return under(400); }},
        {"decode",
         [this] {
             view.setAnnotations(
                 uartDecode({{0, 10, 30, {"41"}}, {1, 10, 30, {"41"}}, {2, 10, 30, {"41"}}}));
         },
         [] { return QString(); }},
        {"channel off",
         [this] {
             theChannelSettings[3].enabled = 0;
             view.invalidateView();
         },
         [] { return QString(); }},
        {"lanes off", [this] { view.setLogicLanes(false); }, [] { return QString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each channel high over [100, 130) and [300, 500): sample 400's pulse is not 200's. The
        // next rise comes with a frame past the capture's end.
        for (std::uint32_t i = 0; i < 0x80000; ++i)
            theSampleBuffer.samples[i] =
                (i >= 100 && i < 130) || (i >= 300 && i < 500) || i >= 0x40100 ? 0xF : 0;
        theSampleBuffer.length = 0x40000;
        noteStoreReplaced();
        resetChannelSettings();
        theSettings.zoom = 128;
        theViewState.firstSample = 0;
        view.setAnnotations(nullptr);
        view.setLogicLanes(true);
        view.refreshGeometry();
        QCursor::setPos(view.mapToGlobal(pointer()));
        const QString before = under(400);
        ASSERT_TRUE(settlesAt(before));
        c.change();
        ASSERT_NE(c.expected().toStdString(), before.toStdString());
        EXPECT_TRUE(settlesAt(c.expected()));
    }
}

// A tip over an annotation box follows a decode that ends under the still pointer: the new
// annotation's texts, or no tip where none lies.
TEST_F(ScopeViewInputTest, TheAnnotationTipFollowsANewDecode) {
    view.setLogicLanes(true);
    view.setAnnotations(uartDecode({{0, 100, 160, {"41"}}}));
    const QPoint onBox(view.viewGeometry().traceLeft() + 130,
                       kStripHeight + view.viewGeometry().lanes.rowTop(0) + 10);
    // No tip comes while a button is held, as a synthetic double click may leave it.
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
    QCursor::setPos(view.mapToGlobal(onBox)); // the tip comes once the pointer rests
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    ASSERT_TRUE(QToolTip::text().startsWith("41\n"));

    view.setAnnotations(uartDecode({{0, 100, 160, {"42", "B"}}}));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::text().startsWith("42 | B\n"); }, 1000))
        << QToolTip::text().toStdString();
    view.setAnnotations(uartDecode({}));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 1000));
}

TEST_F(ScopeViewInputTest, ContextMenuCommands) {
    QSignalSpy edits(&view, &CScopeView::captureEdited);
    const QStringList markers = {"", "Marker A", "Marker B"};
    const QStringList plain = QStringList{"Fill 0", "Invert", "", "Begin", "End"} + markers;
    EXPECT_EQ(chooseFromMenu(QPoint(30, 50), "Begin"), QStringList());
    EXPECT_EQ(chooseFromMenu(QPoint(100, 8 + 32 * 8), "Begin"), QStringList()); // below the rows

    EXPECT_EQ(chooseFromMenu(QPoint(130, 50), "Begin"), plain);
    EXPECT_EQ(chooseFromMenu(QPoint(150, 50), "End"), plain);
    EXPECT_EQ(theViewState.selBegin, 100);
    EXPECT_EQ(theViewState.selEnd, 120);
    EXPECT_EQ(theViewState.selActive, 1);

    for (std::uint32_t i = 90; i < 130; ++i) theSampleBuffer.samples[i] = 10;
    chooseFromMenu(QPoint(150, 50), "Invert");
    EXPECT_EQ(theSampleBuffer.sample(99), 10u);
    EXPECT_EQ(theSampleBuffer.sample(100), 245u);
    EXPECT_EQ(theSampleBuffer.sample(120), 245u); // the sample at selEnd too
    EXPECT_EQ(theSampleBuffer.sample(121), 10u);
    chooseFromMenu(QPoint(150, 50), "Fill 0");
    EXPECT_EQ(theSampleBuffer.sample(100), 128u);
    EXPECT_EQ(theSampleBuffer.sample(120), 128u);
    EXPECT_EQ(theSampleBuffer.sample(121), 10u);
    EXPECT_EQ(edits.count(), 2);
    // Each is a step of the history.
    EXPECT_EQ(theEditHistory.undoName(), "Fill 0");
    theEditHistory.undo();
    EXPECT_EQ(theSampleBuffer.sample(120), 245u);
    EXPECT_EQ(theEditHistory.undoName(), "Invert");
    theEditHistory.undo();
    EXPECT_EQ(theSampleBuffer.sample(120), 10u);
    EXPECT_FALSE(theEditHistory.canUndo());

    theSettings.remarksEnabled = 1;
    std::vector<std::uint32_t> remarks;
    view.setRemarkEditor([&remarks](std::uint32_t position) { remarks.push_back(position); });
    EXPECT_EQ(chooseFromMenu(QPoint(180, 50), "Remark"),
              QStringList({"Fill 0", "Invert", "", "Begin", "End", "Remark"}) + markers);
    EXPECT_EQ(remarks, std::vector<std::uint32_t>{150});
    EXPECT_EQ(edits.count(), 2);

    chooseFromMenu(QPoint(190, 50), "Marker B");
    EXPECT_EQ(theViewState.markerB, 160);
}

// Hiding a row and showing it again gives back the rows and the picture as they were.
TEST_F(ScopeViewInputTest, HidingAndShowingARowKeepsTheRows) {
    view.setLogicLanes(true);
    view.setAnnotations(
        uartDecode({{0, 10, 30, {"41"}}, {1, 30, 50, {"41"}}, {2, 50, 70, {"41"}}}));
    const std::vector<ShownRow> rows = view.annotations().rows;
    ASSERT_EQ(rows.size(), 3u);
    const QImage picture = view.grab().toImage();
    const QPoint onTx(200, kStripHeight + view.viewGeometry().lanes.rowTop(1) + 10);
    EXPECT_EQ(chooseFromMenu(onTx, "Hide Row"), QStringList({"Hide Row", "Show All Rows"}));
    EXPECT_EQ(view.annotations().rows, (std::vector<ShownRow>{rows[0], rows[2]}));
    EXPECT_NE(view.grab().toImage(), picture);
    chooseFromMenu(onTx, "Show All Rows");
    EXPECT_EQ(view.annotations().rows, rows);
    EXPECT_EQ(view.grab().toImage(), picture);
}

TEST_F(ScopeViewInputTest, LosingTheFocusReleasesThePointer) {
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    ASSERT_EQ(QWidget::mouseGrabber(), &view);
    view.clearFocus();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
}

TEST_F(ScopeViewInputTest, PulseButtonsStepTheFirstSample) {
    for (std::uint32_t i = 500; i < 0x80000; ++i) theSampleBuffer.samples[i] = 0x81;
    noteStoreReplaced(); // written past the history
    QSignalSpy begins(&view, &CScopeView::firstSampleChanged);
    view.nextPulse();
    EXPECT_EQ(theViewState.firstSample, 499);
    EXPECT_EQ(bar()->value(), 499 / 17);
    EXPECT_EQ(begins.count(), 1);
    view.prevPulse();
    EXPECT_EQ(theViewState.firstSample, 499);
    theViewState.firstSample = 600;
    view.prevPulse();
    EXPECT_EQ(theViewState.firstSample, 499);
}

} // namespace
