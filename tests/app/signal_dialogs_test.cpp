/*
 * Tests the signal dialog and the resample dialog, along with the functions that run them and then
 * change the sample buffer. Some tests build the dialog directly over a SignalParams and read it
 * back after OK. Others register a handler with whenModal, which fills in and closes the dialog
 * while the function under test is waiting for it. Results show up in the global settings and
 * sample buffer, so the tests start from the FreshCapture fixture and set the clock or buffer size
 * before the call.
 */
#include "resample_dialog.h"
#include "select_signal_dialog.h"

#include "dialog_builder.h"
#include "dialog_driver.h"
#include "fresh_capture.h"
#include "scripted_boxes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace select_signal_dialog;

TEST(SignalModeIndexTest, TypedTextSelectsTheEntryItNames) {
    // Letter case is ignored, but the text is neither trimmed nor completed: " Add" and "Ad" give
    // -1, the value for text that names no entry.
    const struct {
        const char* text;
        int index;
    } cases[] = {{"Normal", 0}, {"add", 1}, {"ADD", 1}, {"Ad", -1}, {" Add", -1}, {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(signalModeIndex(c.text), c.index) << c.text;
}

class SelectSignalDialogTest : public FreshCapture {
protected:
    // Static, so that handlers passed to whenModal can call it with the dialog they receive and
    // need not capture the fixture.
    static QLineEdit* frequency(const QWidget& dialog) {
        return dialogControl<QLineEdit>(dialog, kFrequency);
    }
    static QLineEdit* amplitude(const QWidget& dialog) {
        return dialogControl<QLineEdit>(dialog, kAmplitude);
    }
    static QComboBox* mode(const QWidget& dialog) {
        return dialogControl<QComboBox>(dialog, kMode);
    }

    // Records the message boxes raised during a test; an empty list of shown boxes proves that
    // none came up.
    ScriptedBoxes boxes;
};

TEST_F(SelectSignalDialogTest, ShowsTheCommandsValuesInItsTemplate) {
    SignalParams params{123, 45, kSignalModeAdd};
    CSelectSignalDialog dialog(params, nullptr);
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Select Signal");
    // 140 by 90 are dialog units, converted with the dialog's own font, so the expected pixel size
    // follows the font in use.
    EXPECT_EQ(dialog.size(), dialogUnits(dialog.font()).size(140, 90));
    QStringList labels;
    for (QLabel* label : directChildren<QLabel>(dialog)) labels << label->text();
    EXPECT_EQ(labels, QStringList({"Frequency", "Hz", "Amplitude", "%", "Mode"}));
    EXPECT_EQ(frequency(dialog)->text(), "123");
    EXPECT_EQ(amplitude(dialog)->text(), "45");
    ASSERT_EQ(mode(dialog)->count(), 2);
    EXPECT_EQ(mode(dialog)->itemText(0), "Normal");
    EXPECT_EQ(mode(dialog)->itemText(1), "Add");
    EXPECT_TRUE(mode(dialog)->isEditable());
    EXPECT_EQ(mode(dialog)->currentIndex(), 1);
    EXPECT_TRUE(dialogButton(dialog, "OK")->isDefault());

    // Tab walks the table: Frequency, Amplitude, Mode, OK, Cancel.
    frequency(dialog)->setFocus();
    // Frequency comes last because Tab wraps round from Cancel to the first control.
    QWidget* order[] = {amplitude(dialog), mode(dialog), dialogButton(dialog, "OK"),
                        dialogButton(dialog, "Cancel"), frequency(dialog)};
    for (QWidget* next : order) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // For the editable combo box the focus may be on the box or on the line edit inside it;
        // both count.
        EXPECT_TRUE(focus == next || focus->parentWidget() == next);
    }
}

TEST_F(SelectSignalDialogTest, RunShowsThePresetsOfTheKind) {
    // This clock divides evenly by neither 10 nor 2, so the expected texts show rounding down: a
    // tenth is 100000 and a half is 500001.
    theSettings.clockHz = 1000003;
    const struct {
        SignalKind kind;
        const char* frequency;
    } cases[] = {{SignalKind::Sinus, "100000"},
                 {SignalKind::Meander, "500001"},
                 {SignalKind::Triangle, "500001"}};
    for (const auto& c : cases) {
        whenModal([&c](QWidget& dialog) {
            EXPECT_EQ(frequency(dialog)->text(), c.frequency);
            EXPECT_EQ(amplitude(dialog)->text(), "100");
            EXPECT_EQ(mode(dialog)->currentText(), "Normal");
            closeDialog(dialog, DialogClose::Ok);
        });
        // These start values differ from the presets, so the checks below pass only if OK has
        // written all three.
        SignalParams params{1, 2, -1};
        EXPECT_TRUE(runSelectSignalDialog(nullptr, c.kind, params));
        EXPECT_EQ(params.frequency, signalPreset(c.kind, 1000003).frequency);
        EXPECT_EQ(params.amplitude, 100u);
        EXPECT_EQ(params.mode, kSignalModeNormal);
    }
}

TEST_F(SelectSignalDialogTest, OkStoresTheNumbersAndTheModesIndex) {
    const struct {
        const char* typedMode; // nullptr: choose "Add" from the list
        int mode;
    } cases[] = {{nullptr, kSignalModeAdd}, {"add", kSignalModeAdd}, {"Sawtooth", -1}};
    for (const auto& c : cases) {
        SignalParams params{1, 2, kSignalModeNormal};
        CSelectSignalDialog dialog(params, nullptr);
        dialog.show();
        // Blanks and tabs around the number are accepted, unlike a blank inside it.
        frequency(dialog)->setText(" \t1234 ");
        // The largest 32-bit unsigned value is taken as it is; the dialog does not limit the
        // amplitude to 100.
        amplitude(dialog)->setText("4294967295");
        if (c.typedMode) {
            // The old text has to go first, or the typed letters would be added to it.
            mode(dialog)->lineEdit()->clear();
            QTest::keyClicks(mode(dialog)->lineEdit(), c.typedMode);
        } else {
            mode(dialog)->setCurrentIndex(1);
        }
        QTest::keyClick(mode(dialog), Qt::Key_Return); // Enter presses OK, even in the box
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.mode;
        EXPECT_EQ(params.frequency, 1234u);
        EXPECT_EQ(params.amplitude, 4294967295u);
        // "Sawtooth" names no entry, yet OK still accepts the dialog and stores -1, so code that
        // uses the mode has to expect that value.
        EXPECT_EQ(params.mode, c.mode);
        EXPECT_EQ(mode(dialog)->count(), 2); // typed text is never added
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SelectSignalDialogTest, RefusesABoxThatHoldsNoUnsignedNumber) {
    // Signs are refused even in "+5", and so are hex and inner blanks. 4294967296 is one more than
    // the largest value that fits.
    const char* refused[] = {"", " ", "-5", "+5", "12a", "1 2", "0x10", "4294967296"};
    for (bool inAmplitude : {false, true}) {
        for (const char* text : refused) {
            boxes.shown.clear();
            SignalParams params{7, 8, kSignalModeAdd};
            CSelectSignalDialog dialog(params, nullptr);
            showActive(dialog);
            QLineEdit* box = inAmplitude ? amplitude(dialog) : frequency(dialog);
            box->setText(text);
            // Changing the mode as well shows that a refusal writes nothing at all: params.mode
            // must still be Add although this box was valid.
            mode(dialog)->setCurrentIndex(0);
            dialogButton(dialog, "OK")->click();
            EXPECT_TRUE(dialog.isVisible()) << text;
            ASSERT_EQ(boxes.shown.size(), 1u) << text;
            EXPECT_EQ(boxes.shown[0].text, "Please enter a positive integer.");
            EXPECT_EQ(boxes.shown[0].type, box::Ok);
            EXPECT_TRUE(box->hasFocus()) << text;
            // The refused text is selected in full, so the next key typed replaces it.
            EXPECT_EQ(box->selectedText(), QString(text)) << text;
            EXPECT_EQ(params.frequency, 7u);
            EXPECT_EQ(params.amplitude, 8u);
            EXPECT_EQ(params.mode, kSignalModeAdd);
        }
    }
}

TEST_F(SelectSignalDialogTest, CancelEscapeAndTheCloseBoxWriteNothing) {
    for (DialogClose how : {DialogClose::Cancel, DialogClose::Escape, DialogClose::CloseBox}) {
        whenModal([how](QWidget& dialog) {
            // All three controls are changed, so any one of them written on the way out would show
            // in params.
            frequency(dialog)->setText("10");
            amplitude(dialog)->setText("20");
            mode(dialog)->setCurrentIndex(1);
            closeDialog(dialog, how);
        });
        SignalParams params{1, 2, -1};
        EXPECT_FALSE(runSelectSignalDialog(nullptr, SignalKind::Sinus, params));
        EXPECT_EQ(params.frequency, 1u);
        EXPECT_EQ(params.amplitude, 2u);
        EXPECT_EQ(params.mode, -1);
    }
}

TEST_F(SelectSignalDialogTest, FillRunsTheDialogThenTheFill) {
    theSettings.bufferSize = 1024;
    whenModal([](QWidget& dialog) { closeDialog(dialog, DialogClose::Ok); });
    EXPECT_EQ(fillWithSignalDialog(nullptr, SignalKind::Sinus), Redraw::RefreshAll);
    // At the default clock of 1 MHz the preset of 100000 Hz gives ten samples per period. The
    // values fit a wave around 127: 127 + 127 * sin(36°) is 201.6, cut to 201, and sin(72°) leads
    // to 247.
    const unsigned sine[] = {127, 201, 247, 247, 201};
    for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(theSampleBuffer.sample(i), sine[i]) << i;
    EXPECT_EQ(theSampleBuffer.length, 1024u);

    whenModal([](QWidget& dialog) {
        amplitude(dialog)->setText("50");
        closeDialog(dialog, DialogClose::Ok);
    });
    EXPECT_EQ(fillWithSignalDialog(nullptr, SignalKind::Meander), Redraw::RefreshAll);
    // 190 and 64 lie 63 above and below 127, half of the full swing. The preset of half the clock
    // makes the level change at each sample.
    EXPECT_EQ(theSampleBuffer.sample(0), 190u);
    EXPECT_EQ(theSampleBuffer.sample(1), 64u);

    whenModal([](QWidget& dialog) { closeDialog(dialog, DialogClose::Ok); });
    EXPECT_EQ(fillWithSignalDialog(nullptr, SignalKind::Triangle), Redraw::RefreshAll);
    // The top value is reached at sample 255, and the next sample drops straight to 0.
    EXPECT_EQ(theSampleBuffer.sample(255), 255u);
    EXPECT_EQ(theSampleBuffer.sample(256), 0u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SelectSignalDialogTest, FillChangesNothingAfterCancelOrATooHighFrequency) {
    theSettings.bufferSize = 1024;
    whenModal([](QWidget& dialog) {
        amplitude(dialog)->setText("50");
        closeDialog(dialog, DialogClose::Cancel);
    });
    EXPECT_EQ(fillWithSignalDialog(nullptr, SignalKind::Meander), Redraw::Nothing);
    EXPECT_EQ(theSampleBuffer.sample(0), kEmptySample);

    whenModal([](QWidget& dialog) {
        // At 1 MHz this leaves only about 3.3 samples per period. The message appears once and the
        // buffer keeps its old contents.
        frequency(dialog)->setText("300000");
        closeDialog(dialog, DialogClose::Ok);
    });
    EXPECT_EQ(fillWithSignalDialog(nullptr, SignalKind::Sinus), Redraw::Nothing);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Freq too high!"});
    // Sample 1 tells more than sample 0, where a sine starts at 127, right beside the empty value
    // 0x80.
    EXPECT_EQ(theSampleBuffer.sample(1), kEmptySample);
}

// A capture whose used part is 100 samples (0 to 98, then 0x80), at the default clock of 1 MHz.
class ResampleDialogTest : public FreshCapture {
protected:
    void SetUp() override {
        FreshCapture::SetUp();
        // Each sample holds its own index, so a resampled value tells which old sample it came
        // from.
        for (std::uint32_t i = 0; i < 99; ++i) theSampleBuffer.setSample(i, i);
        ASSERT_EQ(theSampleBuffer.usedLength(), 100u);
    }
};

TEST_F(ResampleDialogTest, AsksForTheNewRateStartingAtTheClock) {
    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Resample");
        const QList<QLabel*> labels = directChildren<QLabel>(dialog);
        EXPECT_EQ(labels.value(0) ? labels[0]->text() : QString(), "New Freq.");
        QLineEdit* rate = directChildren<QLineEdit>(dialog).value(0);
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->text(), "1000000");
        rate->setText("2000000");
        closeDialog(dialog, DialogClose::Ok);
    });
    EXPECT_EQ(resampleWithDialog(nullptr), Redraw::RefreshAll);
    // Twice the rate turns the 100 used samples into 200, and the length is two more than that.
    EXPECT_EQ(theSampleBuffer.length, 202u);
    // Each old sample appears twice: new samples 6 and 7 both hold 3.
    for (std::uint32_t i = 0; i < 198; ++i) ASSERT_EQ(theSampleBuffer.sample(i), i / 2) << i;
    EXPECT_EQ(theSampleBuffer.sample(200), kEmptySample);
    // Resampling changes the samples but leaves the clock setting alone.
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 1000000u);
}

TEST_F(ResampleDialogTest, CancelOrTheSameRateChangeNothing) {
    for (DialogClose how : {DialogClose::Cancel, DialogClose::Escape, DialogClose::Ok}) {
        whenModal([how](QWidget& dialog) {
            // The OK round keeps the rate the dialog starts with, which equals the clock; the
            // other two type a new rate and then dismiss it.
            if (how != DialogClose::Ok) directChildren<QLineEdit>(dialog)[0]->setText("500000");
            closeDialog(dialog, how);
        });
        EXPECT_EQ(resampleWithDialog(nullptr), Redraw::Nothing);
        // The length stays at the full capacity, so the buffer is not even cut down to its used
        // part.
        EXPECT_EQ(theSampleBuffer.length, kBaseCapacity);
        EXPECT_EQ(theSampleBuffer.sample(98), 98u);
        EXPECT_EQ(theSampleBuffer.sample(99), kEmptySample);
    }
}

} // namespace
