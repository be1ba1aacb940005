/*
 * Tests a running count shown as a fixed-width number, first in the meter alone and then in its
 * dialog. Each tick of the meter returns the text for the current reading, counts on and flips the
 * blink state; the dialog's timer drives that tick and passes text and blink on to the display and
 * the indicator. The dialog tests fire the timer by hand, so the readings do not depend on real
 * time.
 */
#include "frequency_dialog.h"
#include "frequency_meter.h"
#include "segment_display.h"

#include "dialog_driver.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(FrequencyMeterTest, ReadingTextIsTwelveCharactersWithPointedGroups) {
    // The largest 32-bit value has ten digits and two points, exactly twelve characters, so no
    // reading outgrows the width; shorter ones are padded on the left.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "           0"},       {999, "         999"},     {1000, "       1.000"},
        {12345, "      12.345"},   {999999, "     999.999"},  {1000000, "   1.000.000"},
        {1234567, "   1.234.567"}, {1000001, "   1.000.001"}, {4294967295u, "4294.967.295"},
    };
    for (auto [reading, text] : cases) EXPECT_EQ(frequencyReadingText(reading), text) << reading;
}

TEST(FrequencyMeterTest, EachTickShowsTheReadingThenCountsOnAndBlinks) {
    FrequencyMeter meter;
    EXPECT_EQ(meter.tick(), "           0");
    EXPECT_TRUE(meter.blink());
    EXPECT_EQ(meter.tick(), "           1");
    EXPECT_FALSE(meter.blink());
    EXPECT_EQ(meter.reading(), 2u);
}

TEST(FrequencyMeterTest, IntegrateShowsTheMeanOfTheLastFourReadings) {
    FrequencyMeter meter;
    // Brings the reading to 400. The mean is taken in pairs with whole numbers: 400, 101, 126 and
    // 157 give 250 and 141, then 195, where a plain mean would be 196. Each mean also becomes the
    // reading that the next tick counts on from.
    for (int i = 0; i < 400; ++i) meter.tick();
    meter.integrate = true;
    // The history starts empty and wraps after four ticks: 400 | 101 | 126 | 157, then 196
    // replaces 400.
    for (const char* text :
         {"         100", "         125", "         156", "         195", "         144"})
        EXPECT_EQ(meter.tick(), text);
    // Switching back keeps the averaged reading: 144 was shown last, so 145 follows.
    meter.integrate = false;
    EXPECT_EQ(meter.tick(), "         145");
    EXPECT_EQ(meter.reading(), 146u);
}

// The timer's tick, without waiting for it.
void tick(CFrequencyDialog& dialog) {
    // The dialog does not hand out its timer, so it is looked up among the children, and the
    // signal is invoked by its name.
    QTimer* timer = dialog.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    QMetaObject::invokeMethod(timer, "timeout");
}

TEST(FrequencyDialogTest, ShowsTheMeterAndTicksEvery30Milliseconds) {
    using namespace frequency_dialog;
    CFrequencyDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Frequency");
    EXPECT_EQ(dialogButton(dialog, "OK"), nullptr);
    CSegmentDisplay* display = dialog.display();
    EXPECT_EQ(display->text(), " 123456789 ");
    EXPECT_EQ(display->onColor(), QColor(0, 255, 0));
    EXPECT_EQ(display->offColor(), QColor(0, 4, 0));
    EXPECT_EQ(display->backColor(), QColor(0, 0, 0));
    auto* indicator = dialogControl<QRadioButton>(dialog, kIndicator);
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isEnabled());
    const QTimer* timer = dialog.findChild<QTimer*>();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 30);

    tick(dialog);
    EXPECT_EQ(display->text(), "           0");
    EXPECT_TRUE(indicator->isChecked());
    tick(dialog);
    EXPECT_EQ(display->text(), "           1");
    EXPECT_FALSE(indicator->isChecked());

    // Integrate at 2 with an empty history: ((0 + 0) / 2 + (0 + 2) / 2) / 2.
    dialogControl<QCheckBox>(dialog, kIntegrate)->click();
    // The second pair gives 1, and half of 0 + 1 is cut to 0.
    tick(dialog);
    EXPECT_EQ(display->text(), "           0");
}

TEST(FrequencyDialogTest, CancelEscapeAndCloseStopTheTimer) {
    for (const char* how : {"Cancel", "Escape", "close"}) {
        SCOPED_TRACE(how);
        CFrequencyDialog dialog(nullptr);
        dialog.show();
        // Comparing with a std::string compares the characters; two plain character pointers would
        // be compared by address.
        if (how == std::string("Cancel"))
            dialogButton(dialog, "Cancel")->click();
        else if (how == std::string("Escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        // The dialog is a local object and outlives its closing, so its timer can still be
        // examined here.
        EXPECT_FALSE(dialog.findChild<QTimer*>()->isActive());
    }
}

TEST(FrequencyDialogTest, RunsModallyUntilCancelled) {
    // Has to be set up first, because the run below blocks until the dialog ends. Return must end
    // it too, although there is no OK button.
    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Frequency");
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    runFrequencyDialog(nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
