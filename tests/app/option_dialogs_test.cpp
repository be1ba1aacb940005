/*
 * Drives the device setup, progress log, recorder, generator, view and about windows through their
 * real widgets, then checks what was shown and what reached the global theSettings. Modal runs do
 * not return until the dialog closes, so the steps that act on it are handed to whenModal() first
 * and run from inside the dialog's event loop. Most tests preset the settings, change controls,
 * leave by one of the ways in Close, and expect new values only after OK. theSettings and
 * theAppPaths are shared by the whole process, so their values are set again on each pass or put
 * back afterwards.
 */
#include "about_box.h"
#include "about_dialog.h"
#include "app_paths.h"
#include "device_setup.h"
#include "device_setup_dialog.h"
#include "dialog_builder.h"
#include "generator_options_dialog.h"
#include "program_version.h"
#include "progress_log_window.h"
#include "recorder_options_dialog.h"
#include "view_options_dialog.h"

#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "temp_dir.h"

#include "dialog_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Keeps index order, so comparing the result checks the number and order of the entries as well as
// their wording. An empty box gives an empty list.
QStringList entries(const QComboBox& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
    return texts;
}

// The ways a user can leave a dialog. Tests loop over these to show that OK alone stores anything.
enum class Close { Ok, Cancel, Escape, CloseBox };

// Ok is sent as the Return key to the dialog itself, so it depends on QDialog passing the key to
// an enabled default button. Cancel needs a button of that name: the device setup dialog has none,
// so its loops must leave Cancel out.
void close(QDialog& dialog, Close how) {
    switch (how) {
    case Close::Ok:
        QTest::keyClick(&dialog, Qt::Key_Return);
        break;
    case Close::Cancel:
        dialogButton(dialog, "Cancel")->click();
        break;
    case Close::Escape:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case Close::CloseBox:
        dialog.close();
        break;
    }
}

class DeviceSetupTest : public FreshCapture {};

TEST_F(DeviceSetupTest, ListsTheOnePortAndSelectsTheStoredIndexOnlyWhenItExists) {
    EXPECT_EQ(DeviceSetup::portEntries(), std::vector<std::string>{"LPT1 (0378H)"});
    theSettings.portIndex = 0;
    EXPECT_EQ(DeviceSetup::initialPort(), 0);
    // One port means index 0 is the only valid one. A stored 2 points past the list and becomes
    // -1, which a QComboBox takes as no selection.
    theSettings.portIndex = 2;
    EXPECT_EQ(DeviceSetup::initialPort(), -1);
}

TEST_F(DeviceSetupTest, StoresTheModeEvenWithoutAPortButThePortOnlyWithOne) {
    theSettings.portIndex = 2;
    theSettings.portMode = 1;
    DeviceSetup setup;
    EXPECT_EQ(setup.modeIndex, 1);
    setup.modeIndex = 0;
    // The mode is written before the port is refused: portMode goes from 1 to 0 although the call
    // returns false, while portIndex keeps its 2.
    EXPECT_FALSE(setup.store(-1));
    // The braces make a separate uint32_t, so EXPECT_EQ binds its reference to that copy and not
    // to the settings field.
    EXPECT_EQ(std::uint32_t{theSettings.portMode}, 0u);
    EXPECT_EQ(std::uint32_t{theSettings.portIndex}, 2u);
    setup.modeIndex = 1;
    EXPECT_TRUE(setup.store(0));
    EXPECT_EQ(std::uint32_t{theSettings.portMode}, 1u);
    EXPECT_EQ(std::uint32_t{theSettings.portIndex}, 0u);
}

TEST_F(DeviceSetupTest, ShowsTheModelThePortsAndTheMode) {
    theSettings.portIndex = 0;
    theSettings.portMode = 1;
    CDeviceSetupDialog dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Device Setup");
    auto* model = dialogControl<QComboBox>(dialog, device_setup_dialog::kModel);
    auto* port = dialogControl<QComboBox>(dialog, device_setup_dialog::kPort);
    auto* mode = dialogControl<QComboBox>(dialog, device_setup_dialog::kMode);
    // Stops here if a control is missing, because the lines below dereference all three pointers.
    ASSERT_TRUE(model && port && mode);
    EXPECT_FALSE(model->isEnabled());
    EXPECT_EQ(entries(*model), QStringList{"KTB8016M"});
    EXPECT_EQ(model->currentIndex(), 0);
    EXPECT_EQ(entries(*port), QStringList{"LPT1 (0378H)"});
    EXPECT_EQ(port->currentIndex(), 0);
    EXPECT_FALSE(port->isEditable());
    EXPECT_EQ(entries(*mode), QStringList({"BiDir", "EPP"}));
    EXPECT_EQ(mode->currentText(), "EPP");
    EXPECT_TRUE(dialogButton(dialog, "OK")->isDefault());
    EXPECT_NE(dialogControl<QPushButton>(dialog, device_setup_dialog::kTest), nullptr);
    // The dialog can be left without storing only by Escape or the close box.
    EXPECT_EQ(dialogButton(dialog, "Cancel"), nullptr);
}

TEST_F(DeviceSetupTest, OkWithoutAPortStoresTheModeAndStaysOpenUntilOneIsChosen) {
    theSettings.portIndex = 2;
    theSettings.portMode = 1;
    CDeviceSetupDialog dialog(nullptr);
    dialog.show();
    auto* port = dialogControl<QComboBox>(dialog, device_setup_dialog::kPort);
    EXPECT_EQ(port->currentIndex(), -1);
    // Index 0 is "BiDir" and the stored mode was 1, "EPP", so the refused OK below has a visible
    // change to write.
    dialogControl<QComboBox>(dialog, device_setup_dialog::kMode)->setCurrentIndex(0);
    dialogButton(dialog, "OK")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(std::uint32_t{theSettings.portMode}, 0u);
    EXPECT_EQ(std::uint32_t{theSettings.portIndex}, 2u);

    // Choosing the port is the only thing that differs from the refused attempt, so it alone
    // decides whether OK closes the dialog.
    port->setCurrentIndex(0);
    dialogButton(dialog, "OK")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(std::uint32_t{theSettings.portIndex}, 0u);
}

TEST_F(DeviceSetupTest, EscapeAndTheCloseBoxStoreNothing) {
    for (Close how : {Close::Escape, Close::CloseBox}) {
        theSettings.portIndex = 0;
        theSettings.portMode = 1;
        // Must be set up before the run call, which blocks until the dialog closes. The mode is
        // changed first so that a wrongly stored value would show as 0 instead of 1.
        whenModal([how](QWidget& dialog) {
            dialogControl<QComboBox>(dialog, device_setup_dialog::kMode)->setCurrentIndex(0);
            close(static_cast<QDialog&>(dialog), how);
        });
        EXPECT_FALSE(runDeviceSetupDialog(nullptr));
        EXPECT_EQ(std::uint32_t{theSettings.portMode}, 1u);
    }
    // The counterpart to the loop: the same edit does get stored when the dialog ends with OK.
    // portIndex is still 0 here, so OK has a port to accept.
    whenModal([](QWidget& dialog) {
        dialogControl<QComboBox>(dialog, device_setup_dialog::kMode)->setCurrentIndex(0);
        close(static_cast<QDialog&>(dialog), Close::Ok);
    });
    EXPECT_TRUE(runDeviceSetupDialog(nullptr));
    EXPECT_EQ(std::uint32_t{theSettings.portMode}, 0u);
}

// Finds the window among the top-level widgets, since it is created inside the Test button's
// handler and no pointer comes back. Hidden ones are skipped, so null means that none is on
// screen.
CProgressLogWindow* progressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<CProgressLogWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

TEST_F(DeviceSetupTest, HardwareTestDisablesTheDialogUntilItsWindowIsDismissed) {
    for (Close how : {Close::Ok, Close::Escape, Close::CloseBox}) {
        bool checked = false;
        whenModal([how, &checked](QWidget& setup) {
            // Queued before the Test button is clicked, because that click returns only after the
            // progress window is dismissed. The timer fires inside the click, while setup and
            // checked are still alive, so capturing them by reference holds.
            QTimer::singleShot(0, [how, &checked, &setup] {
                CProgressLogWindow* window = progressWindow();
                ASSERT_NE(window, nullptr);
                EXPECT_EQ(window->windowTitle(), "Test Hardware");
                EXPECT_EQ(window->logText(), "Test1 : Ok\r\nTest2 : Ok\r\nTest3 : Ok\r\n");
                // The log keeps "\r\n" line ends, while the edit control gives the same three
                // lines back with "\n".
                EXPECT_EQ(dialogControl<QPlainTextEdit>(*window, progress_log_window::kLog)
                              ->toPlainText(),
                          "Test1 : Ok\nTest2 : Ok\nTest3 : Ok\n");
                QPushButton* ok = dialogButton(*window, "OK");
                ASSERT_NE(ok, nullptr);
                EXPECT_TRUE(ok->isDefault());
                EXPECT_FALSE(setup.isEnabled());
                QTest::mouseClick(dialogButton(setup, "OK"), Qt::LeftButton); // refused
                EXPECT_TRUE(setup.isVisible());
                // The loop goes on after an event that is not the button.
                QTimer::singleShot(0, [how, &checked] {
                    // Looked up again instead of captured, which also shows that the window
                    // outlived the first timer event.
                    CProgressLogWindow* window = progressWindow();
                    ASSERT_NE(window, nullptr);
                    // OK is pressed with the mouse here, not with the Return key that close()
                    // would send. Escape and the close box go through close().
                    if (how == Close::Ok)
                        QTest::mouseClick(dialogButton(*window, "OK"), Qt::LeftButton);
                    else
                        close(*window, how);
                    // Set last, because a failing ASSERT leaves only the lambda. The check after
                    // the run then shows that these steps were reached and completed.
                    checked = true;
                });
            });
            // Blocks until the queued steps dismiss the window. By the time it returns the window
            // must be gone and the dialog usable again.
            dialogControl<QPushButton>(setup, device_setup_dialog::kTest)->click();
            EXPECT_EQ(progressWindow(), nullptr);
            EXPECT_TRUE(setup.isEnabled());
            EXPECT_TRUE(setup.isVisible());
            // Ends the modal run without storing, so runDeviceSetupDialog() returns false.
            QTest::keyClick(&setup, Qt::Key_Escape);
        });
        EXPECT_FALSE(runDeviceSetupDialog(nullptr));
        EXPECT_TRUE(checked);
    }
}

TEST(ProgressLogWindowTest, LeavesAnOwnerThatWasDisabledAlreadyDisabled) {
    QWidget owner;
    owner.show();
    // With false, a window that simply enabled its owner on the way out would fail: it has to
    // restore the earlier state.
    for (bool enabledBefore : {true, false}) {
        owner.setEnabled(enabledBefore);
        {
            // Lives in its own block so that it is destroyed before the owner's state is checked
            // below.
            CProgressLogWindow window;
            window.create("Work", &owner);
            EXPECT_EQ(window.windowTitle(), "Work");
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.isEnabled());
            EXPECT_FALSE(owner.isEnabled());
            window.setButtonText("Stop");
            EXPECT_EQ(dialogControl<QPushButton>(window, kIdCancel)->text(), "Stop");
            // An empty timer gives pollStop() an event to handle that is not a press, so it has to
            // answer false.
            QTimer::singleShot(0, [] {});
            EXPECT_FALSE(window.pollStop());
            QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_TRUE(window.isVisible()); // the operation decides when it closes
            EXPECT_TRUE(window.pollStop());  // without waiting: the press is already seen
            QTimer::singleShot(0, [] {});
            EXPECT_FALSE(window.pollStop()); // and forgotten once read
        }
        EXPECT_EQ(owner.isEnabled(), enabledBefore);
    }
}

// The recorder's "Start delay (ms)" and the view's "Points" refuse anything but digits.
struct NumberBoxCase {
    // Names the dialog in failure messages.
    const char* what;
    // Builds a new dialog on each call, after the test has set the settings it reads its starting
    // text from.
    std::function<std::unique_ptr<QDialog>()> make;
    // Control id of the number box, as dialogControl() expects it.
    int box;
    // A function, so the setting is read at the moment of the check and not when the table is
    // built.
    std::function<std::uint32_t()> stored;
};

// A row for a further box also needs its setting preset to 7 in the test below, which expects that
// value in the box and after each refusal.
const NumberBoxCase kNumberBoxes[] = {
    {"Recorder Options", [] { return std::make_unique<CRecorderOptionsDialog>(nullptr); },
     recorder_options_dialog::kStartDelay, [] { return theSettings.recorderStartDelayMs; }},
    {"View Options", [] { return std::make_unique<CViewOptionsDialog>(nullptr); },
     view_options_dialog::kGridPoints, [] { return theSettings.gridPoints; }},
};

class OptionDialogsTest : public FreshCapture {};

TEST_F(OptionDialogsTest, UnsignedBoxesRefuseAnythingButDigits) {
    for (const NumberBoxCase& c : kNumberBoxes) {
        theSettings.recorderStartDelayMs = 7;
        theSettings.gridPoints = 7;
        // Covers a trailing letter, both signs, no digits at all, and overflow: 4294967296 is one
        // more than a uint32_t can hold and would wrap to 0 if it were accepted.
        for (const char* text : {"12a", "-3", "", " ", "+4", "4294967296"}) {
            // New for each text, so exactly one message has to come from this one OK.
            ScriptedBoxes boxes;
            std::unique_ptr<QDialog> dialog = c.make();
            dialog->show();
            auto* box = dialogControl<QLineEdit>(*dialog, c.box);
            ASSERT_NE(box, nullptr) << c.what;
            EXPECT_EQ(box->text(), "7");
            box->setText(text);
            dialogButton(*dialog, "OK")->click();
            EXPECT_TRUE(dialog->isVisible()) << c.what << " " << text;
            EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Please enter a positive integer."});
            // After the message the focus is in the refused box with its whole text selected, so
            // typing replaces it.
            EXPECT_EQ(dialog->focusWidget(), box);
            EXPECT_EQ(box->selectedText(), box->text());
            EXPECT_EQ(c.stored(), 7u);
        }
        ScriptedBoxes boxes;
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        // Spaces and tabs around the digits are dropped and 42 is stored, although a lone space
        // was refused above.
        dialogControl<QLineEdit>(*dialog, c.box)->setText(" \t42 ");
        dialogButton(*dialog, "OK")->click();
        EXPECT_FALSE(dialog->isVisible()) << c.what;
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(c.stored(), 42u);
    }
}

TEST_F(OptionDialogsTest, RecorderOptionsOnlyOkWritesTheSettings) {
    for (Close how : {Close::Cancel, Close::Escape, Close::CloseBox, Close::Ok}) {
        theSettings.recorderPullup = 1;
        theSettings.recorderInversion = 0;
        theSettings.recorderContinual = 5; // any non-zero byte shows as ticked
        theSettings.recorderStartDelayMs = 100;
        CRecorderOptionsDialog dialog(nullptr);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Recorder Options");
        using namespace recorder_options_dialog;
        auto* pullup = dialogControl<QCheckBox>(dialog, kPullup);
        auto* inversion = dialogControl<QCheckBox>(dialog, kInversion);
        auto* continual = dialogControl<QCheckBox>(dialog, kContinual);
        ASSERT_TRUE(pullup && inversion && continual);
        EXPECT_EQ(pullup->text(), "Inputs Pullup ");
        EXPECT_EQ(pullup->layoutDirection(), Qt::RightToLeft); // text on the left
        EXPECT_TRUE(pullup->isChecked());
        EXPECT_FALSE(inversion->isChecked());
        EXPECT_TRUE(continual->isChecked());
        // Two boxes are flipped and "continual" is left alone, so the checks cover both changed
        // and untouched controls.
        pullup->click();
        inversion->click();
        dialogControl<QLineEdit>(dialog, kStartDelay)->setText("250");
        close(dialog, how);
        EXPECT_FALSE(dialog.isVisible());
        const bool ok = how == Close::Ok;
        EXPECT_EQ(theSettings.recorderPullup, ok ? 0 : 1);
        EXPECT_EQ(theSettings.recorderInversion, ok ? 1 : 0);
        // Nobody clicked this box, yet OK turns 5 into 1: the setting is rewritten from the tick,
        // not kept as it was. The other ways out leave the 5.
        EXPECT_EQ(theSettings.recorderContinual, ok ? 1 : 5);
        EXPECT_EQ(std::uint32_t{theSettings.recorderStartDelayMs}, ok ? 250u : 100u);
    }
}

TEST_F(OptionDialogsTest, GeneratorOptionsOnlyOkWritesTheFlag) {
    for (Close how : {Close::Cancel, Close::Escape, Close::Ok}) {
        theSettings.generatorContinual = 0;
        whenModal([how](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Generator Options");
            auto* continual =
                dialogControl<QCheckBox>(dialog, generator_options_dialog::kContinual);
            ASSERT_NE(continual, nullptr);
            EXPECT_EQ(continual->text(), "Continual generate");
            EXPECT_FALSE(continual->isChecked());
            continual->click();
            close(static_cast<QDialog&>(dialog), how);
        });
        // The return value tells the caller whether OK was used, and it must agree with whether
        // the flag was written.
        EXPECT_EQ(runGeneratorOptionsDialog(nullptr), how == Close::Ok);
        EXPECT_EQ(theSettings.generatorContinual, how == Close::Ok ? 1 : 0);
    }
}

TEST_F(OptionDialogsTest, ViewOptionsSwitchGridTimeScaleAndRemarksOnOkOnly) {
    for (Close how : {Close::Cancel, Close::Escape, Close::CloseBox, Close::Ok}) {
        theSettings.gridShow = 1;
        theSettings.gridPoints = 32;
        theSettings.timeScale = 0;
        theSettings.remarksEnabled = 0;
        whenModal([how](QWidget& dialog) {
            using namespace view_options_dialog;
            EXPECT_EQ(dialog.windowTitle(), "View Options");
            QStringList labels;
            // Only labels directly inside the dialog are gathered, and the comparison fixes their
            // order and that there are no others.
            for (QLabel* label : directChildren<QLabel>(dialog)) labels << label->text();
            EXPECT_EQ(labels, QStringList({"Grid:", "Points"}));
            auto* show = dialogControl<QCheckBox>(dialog, kGridShow);
            auto* timeScale = dialogControl<QCheckBox>(dialog, kTimeScale);
            auto* remarks = dialogControl<QCheckBox>(dialog, kRemarks);
            ASSERT_TRUE(show && timeScale && remarks);
            EXPECT_EQ(QStringList({show->text(), timeScale->text(), remarks->text()}),
                      QStringList({"Show", "Time Scale", "Remarks"}));
            EXPECT_TRUE(show->isChecked());
            EXPECT_FALSE(timeScale->isChecked() || remarks->isChecked());
            EXPECT_EQ(dialogControl<QLineEdit>(dialog, kGridPoints)->text(), "32");
            // Every control is changed, so each setting has a different value after OK: show 1 to
            // 0, points 32 to 16, the other two 0 to 1. A setting left out of the store, or
            // written on cancel, would show.
            show->click();
            timeScale->click();
            remarks->click();
            dialogControl<QLineEdit>(dialog, kGridPoints)->setText("16");
            close(static_cast<QDialog&>(dialog), how);
        });
        const bool ok = how == Close::Ok;
        EXPECT_EQ(runViewOptionsDialog(nullptr), ok);
        EXPECT_EQ(theSettings.gridShow, ok ? 0 : 1);
        EXPECT_EQ(std::uint32_t{theSettings.gridPoints}, ok ? 16u : 32u);
        EXPECT_EQ(theSettings.timeScale, ok ? 1 : 0);
        EXPECT_EQ(theSettings.remarksEnabled, ok ? 1 : 0);
    }
}

TEST(AboutBoxTest, NamesTheProgramItsVersionAndTheToolkit) {
    // The number is spelled out here and again in the label text below, so a new version means
    // changing both.
    EXPECT_EQ(programVersion(), "1.1");
    CAboutDialog dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "About Scope");
    QStringList labels;
    for (QLabel* label : directChildren<QLabel>(dialog)) labels << label->text();
    EXPECT_EQ(labels, QStringList({"Scope Version 1.1", "Info"}));
    auto* info = dialogControl<QPlainTextEdit>(dialog, about_dialog::kInfo);
    ASSERT_NE(info, nullptr);
    // qVersion() reports the Qt library in use at run time, so the expected text follows the
    // installed toolkit.
    EXPECT_TRUE(info->toPlainText().contains(QString::fromLatin1(qVersion())));
    EXPECT_TRUE(dialogButton(dialog, "OK")->isDefault());
    dialogButton(dialog, "OK")->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(AboutBoxTest, TheIconOpensTheReadmeAndTheBoxStaysOpen) {
    TempDir folder;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before the icon is clicked.
    std::ofstream(folder.file("README.md")) << "# Scope\n";
    // theAppPaths is global, so a copy is kept and put back at the end for the tests that follow.
    const AppPaths saved = theAppPaths;
    theAppPaths.manualPath = folder.file("README.md");
    QTextBrowser opened; // stands in for the desktop's viewer
    // Sends every "file" URL to the browser's setSource slot, found by name, so the click starts
    // no outside program and source() shows what was asked for.
    QDesktopServices::setUrlHandler("file", &opened, "setSource");

    CAboutDialog dialog(nullptr);
    dialog.show();
    auto* icon = dialogControl<QToolButton>(dialog, about_dialog::kIcon);
    ASSERT_NE(icon, nullptr);
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_EQ(opened.source(),
              QUrl::fromLocalFile(QString::fromStdString(folder.file("README.md"))));
    EXPECT_TRUE(dialog.isVisible());

    // The handler refers to a local object, so it has to be removed before that object is
    // destroyed at the end of the test.
    QDesktopServices::unsetUrlHandler("file");
    theAppPaths = saved;
}

} // namespace
