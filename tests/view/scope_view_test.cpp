#include "scope_view.h"

#include "view_globals.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

Rgb rgbAt(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return static_cast<Rgb>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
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
        for (auto zoom : {&CScopeView::zoomMin, &CScopeView::zoom100, &CScopeView::zoomMax}) {
            (view.*zoom)();
            EXPECT_LE(bar()->maximum(), kMaxScrollPosition) << width;
            EXPECT_EQ(bar()->maximum(), view.viewGeometry().scrollRange) << width;
            EXPECT_EQ(view.clientRect().height(), 400 - bar()->sizeHint().height());
        }
    }
    view.resize(1042, 400);
    view.zoomMin();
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
    EXPECT_EQ(theSettings.zoom, 256u);
    view.zoomMax();
    view.zoomIn();
    EXPECT_EQ(theSettings.zoom, 1024u);
    view.zoomMin();
    view.zoomOut();
    EXPECT_EQ(theSettings.zoom, 1u);
    EXPECT_EQ(begins.count(), 2);
    QTest::keyClick(&view, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(theSettings.zoom, 2u);
    QTest::keyClick(&view, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(theSettings.zoom, 1u);
    QTest::keyClick(&view, Qt::Key_Plus); // only the keypad zooms
    EXPECT_EQ(theSettings.zoom, 1u);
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

TEST_F(ScopeViewTest, ViewSelectionFitsTheSelection) {
    view.zoomMin();
    EXPECT_FALSE(view.canViewSelection());
    view.viewSelection();
    EXPECT_EQ(theSettings.zoom, 1u);

    theViewState.selBegin = 5000;
    theViewState.selEnd = 5500;
    theViewState.selActive = 1;
    ASSERT_TRUE(view.canViewSelection());
    view.viewSelection();
    EXPECT_EQ(theSettings.zoom, 256u);
    EXPECT_EQ(theViewState.firstSample, 5000);
    EXPECT_EQ(bar()->value(), view.viewGeometry().scrollPos);
}

TEST_F(ScopeViewTest, PaintsTheTraceAndTheCursorLine) {
    theSettings.colors[ColorGrid] = 0x00F000;
    view.invalidateView();
    QImage shot = view.grab().toImage();
    EXPECT_EQ(rgbAt(shot, 29, 8), 0x00F000u);
    EXPECT_EQ(rgbAt(shot, 29, 7), theSettings.colors[ColorWaveBackground]);
    EXPECT_EQ(rgbAt(shot, 100, 8 + 127), theSettings.colors[ColorWave]);

    view.showCursorLine(100, 50, true);
    shot = view.grab().toImage();
    EXPECT_EQ(rgbAt(shot, 100, 20), theSettings.colors[ColorCursor]);
    // A repaint keeps it, an erase afterwards restores the trace.
    view.invalidateView();
    shot = view.grab().toImage();
    EXPECT_EQ(rgbAt(shot, 100, 20), theSettings.colors[ColorCursor]);
    view.showCursorLine(0, 0, false);
    shot = view.grab().toImage();
    EXPECT_EQ(rgbAt(shot, 100, 20), theSettings.colors[ColorWaveBackground]);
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

} // namespace
