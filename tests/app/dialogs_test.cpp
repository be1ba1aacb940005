/*
 * Drives the field form, search state, channel, remark and remarks list dialogs through their
 * widgets, then checks what they stored. Dialogs are either built directly and shown, or run
 * through their blocking functions, in which case whenModal has to be given its callback
 * beforehand. The results land in the caller's fields and strings, in the global channel settings,
 * in a sample buffer and in the global view state, so the fixtures and tests set these up afresh.
 * Text is entered as Unicode but stored with one byte per character, which is why several tests
 * use letters above 127.
 */
#include "channel_dialog.h"
#include "field_form_dialog.h"
#include "remark_dialog.h"
#include "remarks_list_dialog.h"
#include "search_state_dialog.h"

#include "dialog_driver.h"
#include "fresh_capture.h"
#include "view_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

FieldSpec field(const char* name, char type, std::uint8_t width, std::uint32_t value,
                const char* items = "") {
    // Starting from a zeroed record leaves the text pointer unset; a field of type 'S' needs it
    // assigned separately, as the fixture does. The name and items have to fit the arrays of the
    // record, because strcpy does not check the length.
    FieldSpec spec{};
    std::strcpy(spec.name, name);
    spec.type = type;
    spec.width = width;
    spec.value = value;
    std::strcpy(spec.items, items);
    return spec;
}

class FieldFormDialogTest : public ::testing::Test {
protected:
    FieldFormDialogTest() {
        std::strcpy(text, "hi");
        // The form writes edited text through this pointer, so the tests can read the result from
        // the fixture's own buffer.
        fields[3].text = text;
    }

    // Types into every row: 1111 into B, only the last box ticked, the first entry chosen,
    // characters added to the text.
    void edit(CFieldForm& form) {
        form.show();
        const QList<QLineEdit*> edits = directChildren<QLineEdit>(form);
        // A failed ASSERT only leaves this helper; the calling test carries on with a form that is
        // partly edited.
        ASSERT_EQ(edits.size(), 2);
        edits[0]->clear();
        QTest::keyClicks(edits[0], "1111");
        const QList<QCheckBox*> boxes = directChildren<QCheckBox>(form);
        ASSERT_EQ(boxes.size(), 3);
        // The first click clears x and the second ticks z, which turns the value from 4 (binary
        // 100) into 1 (binary 001): the first box stands for the highest bit.
        boxes[0]->click();
        boxes[2]->click();
        directChildren<QComboBox>(form)[0]->setCurrentIndex(0);
        // Typing continues after the existing "hi", and the width of 5 leaves room for three more
        // characters.
        QTest::keyClicks(edits[1], "abcdefgh");
        EXPECT_EQ(edits[1]->text(), "hiabc");
    }

    // Room for the 5 characters of the Tag field and the terminating zero.
    char text[6] = {};
    // The start values are chosen to be visible in the widgets: 5 in 4 bits shows as "0101", 4 in
    // 3 flags ticks only x, and 7 is beyond the two entries of Mode, so it is cut to the last
    // index, 1.
    FieldSpec fields[4] = {field("Bits", 'B', 4, 5), field("Flags", 'C', 3, 4, "x,y,z"),
                           field("Mode", 'L', 8, 7, "slow,fast"), field("Tag", 'S', 5, 0)};
};

TEST_F(FieldFormDialogTest, ShowsTheFieldsAndClampsTheChoiceOnOpening) {
    CFieldForm form(nullptr, fields, "Fields");
    EXPECT_EQ(form.windowTitle(), "Fields");
    // The clamped index is written to the field as soon as the form is built, so even a cancelled
    // form leaves 1 here instead of 7.
    EXPECT_EQ(fields[2].value, 1u);
    const QList<QLineEdit*> edits = directChildren<QLineEdit>(form);
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[0]->text(), "0101");
    EXPECT_EQ(edits[1]->text(), "hi");
    EXPECT_EQ(edits[1]->maxLength(), 5);
    const QList<QCheckBox*> boxes = directChildren<QCheckBox>(form);
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[0]->isChecked());
    EXPECT_FALSE(boxes[1]->isChecked() || boxes[2]->isChecked());
    // The labels come in the order of the fields. The names of the flags are labels of their own,
    // placed after the field's name, not the captions of the check boxes.
    QStringList labels;
    for (QLabel* label : directChildren<QLabel>(form)) labels << label->text();
    EXPECT_EQ(labels, QStringList({"Bits", "B", "Flags", "x", "y", "z", "Mode", "Tag"}));
    EXPECT_EQ(directChildren<QComboBox>(form)[0]->currentText(), "fast");
}

TEST_F(FieldFormDialogTest, OkStoresTheEditedValues) {
    CFieldForm form(nullptr, fields, "Fields");
    edit(form);
    dialogButton(form, "OK")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(fields[0].value, 15u);
    EXPECT_EQ(fields[1].value, 1u);
    EXPECT_EQ(fields[2].value, 0u);
    EXPECT_STREQ(text, "hiabc");
}

TEST_F(FieldFormDialogTest, CancelAndEscapeWriteNothing) {
    // Both passes use the same fields, so the second one starts from the original values only
    // because the first has stored nothing.
    for (bool escape : {false, true}) {
        CFieldForm form(nullptr, fields, "Fields");
        edit(form);
        if (escape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            dialogButton(form, "Cancel")->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(fields[0].value, 5u);
        EXPECT_EQ(fields[1].value, 4u);
        EXPECT_EQ(fields[2].value, 1u); // clamped when it opened
        EXPECT_STREQ(text, "hi");
    }
}

TEST(SearchStateDialogTest, ShowsThePreviousTextsAndStoresAtMost16Characters) {
    std::string state1 = "01";
    std::string state2 = "1x";
    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Search state");
        QStringList labels;
        for (QLabel* label : directChildren<QLabel>(dialog)) labels << label->text();
        EXPECT_EQ(labels, QStringList({"State1", "State2"}));
        const QList<QLineEdit*> edits = directChildren<QLineEdit>(dialog);
        ASSERT_EQ(edits.size(), 2);
        EXPECT_EQ(edits[0]->text(), "01");
        EXPECT_EQ(edits[1]->text(), "1x");
        edits[0]->clear();
        QTest::keyClicks(edits[0], "10101010101010101"); // 17 characters
        EXPECT_EQ(edits[0]->text().size(), 16);
        // An emptied field is valid input: OK has to store it as an empty string instead of
        // keeping the old "1x".
        edits[1]->clear();
        dialogButton(dialog, "OK")->click();
    });
    EXPECT_TRUE(runSearchStateDialog(nullptr, state1, state2));
    EXPECT_EQ(state1, "1010101010101010");
    EXPECT_EQ(state2, "");

    whenModal([](QWidget& dialog) {
        directChildren<QLineEdit>(dialog)[0]->setText("0");
        dialogButton(dialog, "Cancel")->click();
    });
    EXPECT_FALSE(runSearchStateDialog(nullptr, state1, state2));
    // The expected text is the one stored by the first run; the "0" entered before Cancel must not
    // replace it.
    EXPECT_EQ(state1, "1010101010101010");
}

class ChannelDialogTest : public FreshCapture {};

TEST_F(ChannelDialogTest, ShowsTheChannelAndLimitsTheName) {
    // The settings are indexed from 0 but the caption counts from 1, so index 2 is "Channel 3".
    theChannelSettings[2] = {"Clock", 1, 0};
    CChannelDialog dialog(2, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Channel 3");
    auto* name = dialogControl<QLineEdit>(dialog, channel_dialog::kName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Clock");
    // The 5 letters of "Clock" plus 40 typed ones would make 45; the field stops at 32.
    QTest::keyClicks(name, QString(40, 'n'));
    EXPECT_EQ(name->text().size(), 32);
    EXPECT_TRUE(dialogControl<QCheckBox>(dialog, channel_dialog::kEnable)->isChecked());
    auto* inversion = dialogControl<QCheckBox>(dialog, channel_dialog::kInversion);
    ASSERT_NE(inversion, nullptr);
    EXPECT_EQ(inversion->text(), "Inversion");
    EXPECT_FALSE(inversion->isEnabled());
    EXPECT_TRUE(dialogButton(dialog, "OK")->isDefault());
}

TEST_F(ChannelDialogTest, OnlyOkWritesTheRecord) {
    enum class Close { Ok, Cancel, Escape, CloseBox };
    for (Close how : {Close::Cancel, Close::Escape, Close::CloseBox, Close::Ok}) {
        // The record is reset on each pass, so a wrong write by one way of closing cannot hide in
        // the next. The check box starts ticked, and one click makes the stored value 0 after OK.
        theChannelSettings[0] = {"C1", 1, 0};
        CChannelDialog dialog(0, nullptr);
        dialog.show();
        auto* name = dialogControl<QLineEdit>(dialog, channel_dialog::kName);
        name->setText(QString::fromUtf8("Dat\u00E4"));
        dialogControl<QCheckBox>(dialog, channel_dialog::kEnable)->click();
        switch (how) {
        case Close::Ok:
            // Return is pressed inside the name field, so this also covers that the key reaches
            // the default OK button.
            QTest::keyClick(name, Qt::Key_Return);
            break;
        case Close::Cancel:
            dialogButton(dialog, "Cancel")->click();
            break;
        case Close::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Close::CloseBox:
            // Closing a QDialog by its window counts as a rejection, so this has to behave like
            // Cancel.
            dialog.close();
            break;
        }
        EXPECT_FALSE(dialog.isVisible());
        const bool ok = how == Close::Ok;
        EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(theChannelSettings[0].name, ok ? "Dat\xE4" : "C1");
        EXPECT_EQ(theChannelSettings[0].enabled, ok ? 0 : 1);
    }
}

TEST_F(ChannelDialogTest, RunReportsOk) {
    whenModal([](QWidget& dialog) {
        dialogControl<QLineEdit>(dialog, channel_dialog::kName)->setText("Data");
        dialogButton(dialog, "OK")->click();
    });
    EXPECT_TRUE(runChannelDialog(nullptr, 7));
    EXPECT_EQ(theChannelSettings[7].name, "Data");
}

// Remarks over a small buffer: "abc" at 10, "x\xE9y" at 50 (a byte above 127 inside),
// "last" at 90.
class RemarkDialogsTest : public FreshCapture {
protected:
    // The dialogs scroll the view through the global view state. It is cleared here and again in
    // TearDown, so that a jump made by one test does not reach another.
    void SetUp() override {
        FreshCapture::SetUp();
        theSettings.remarksEnabled = 1;
        buffer.writeRemark(10, "abc");
        buffer.writeRemark(50, "x\xE9y");
        buffer.writeRemark(90, "last");
        theViewState = {};
    }
    void TearDown() override {
        theViewState = {};
        FreshCapture::TearDown();
    }

    SampleBuffer buffer{256};
};

TEST_F(RemarkDialogsTest, RemarkStepsToTheNextRemarkAndStoresOnOk) {
    // Position 12 is inside "abc", which takes one position per byte from 10 to 12. The dialog has
    // to go back to the start of that remark and show 10.
    CRemarkDialog dialog(buffer, 12, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Remark");
    auto* position = dialogControl<QLineEdit>(dialog, remark_dialog::kPosition);
    auto* text = dialogControl<QLineEdit>(dialog, remark_dialog::kText);
    ASSERT_TRUE(position && text);
    EXPECT_TRUE(position->isReadOnly());
    EXPECT_EQ(position->text(), "10");
    EXPECT_EQ(text->text(), "abc");
    EXPECT_EQ(dialog.focusWidget(), text) << "typing goes straight into the remark";

    auto* next = dialogControl<QPushButton>(dialog, remark_dialog::kNext);
    next->click();
    EXPECT_EQ(position->text(), "50");
    EXPECT_EQ(text->text(), QString::fromUtf8("x\u00E9y"));
    EXPECT_EQ(theViewState.firstSample, 50);
    next->click();
    next->click(); // past the last remark: nothing changes
    EXPECT_EQ(position->text(), "90");
    EXPECT_EQ(text->text(), "last");
    EXPECT_EQ(theViewState.firstSample, 90);

    // The new text covers positions 90 and 91 and its terminating zero replaces the "s" at 92. The
    // "t" at 93 is not touched and now reads as a remark of its own.
    text->setText(QString::fromUtf8("\u00FCp"));
    dialogButton(dialog, "OK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(buffer.remarkText(90), "\xFCp");
    EXPECT_EQ(buffer.remarkText(93), "t"); // the old tail stays
    EXPECT_EQ(buffer.remarkText(10), "abc");
}

TEST_F(RemarkDialogsTest, RemarkCancelStoresNothingButKeepsTheJump) {
    whenModal([](QWidget& dialog) {
        dialogControl<QPushButton>(dialog, remark_dialog::kNext)->click();
        dialogControl<QLineEdit>(dialog, remark_dialog::kText)->setText("new");
        dialogButton(dialog, "Cancel")->click();
    });
    // Position 30 holds no remark, so Next goes on to the one at 50. Cancel drops the text typed
    // there, but the view has already moved and stays at 50.
    EXPECT_FALSE(runRemarkDialog(nullptr, buffer, 30));
    EXPECT_EQ(theViewState.firstSample, 50);
    EXPECT_EQ(buffer.remarkText(50), "x\xE9y");
    EXPECT_EQ(buffer.remarkByte(30), 0u);

    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialogControl<QLineEdit>(dialog, remark_dialog::kText)->text(), "");
        dialogControl<QLineEdit>(dialog, remark_dialog::kText)->setText("new");
        dialogButton(dialog, "OK")->click();
    });
    // Opened again on the empty position, the dialog starts with no text, and OK creates a new
    // remark at 30 itself.
    EXPECT_TRUE(runRemarkDialog(nullptr, buffer, 30));
    EXPECT_EQ(buffer.remarkText(30), "new");
}

QStringList listTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

TEST_F(RemarkDialogsTest, RemarksListGoesToTheSelectedRemark) {
    CRemarksListDialog dialog(buffer, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Remarks");
    auto* list = dialogControl<QListWidget>(dialog, remarks_list_dialog::kList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listTexts(*list), QStringList({"abc", QString::fromUtf8("x\u00E9y"), "last"}));

    auto* goTo = dialogControl<QPushButton>(dialog, remarks_list_dialog::kGoTo);
    goTo->click(); // no selection: nothing happens
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(theViewState.firstSample, 0);

    list->setCurrentRow(1);
    goTo->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(theViewState.firstSample, 50);
}

TEST_F(RemarkDialogsTest, RemarksListDoubleClickGoesToTheEntry) {
    whenModal([](QWidget& dialog) {
        auto* list = dialogControl<QListWidget>(dialog, remarks_list_dialog::kList);
        const QRect item = list->visualItemRect(list->item(2));
        // The mouse events go to the viewport, which is the widget that receives them in an item
        // view and the one whose coordinates visualItemRect uses. The single click comes first, as
        // it does when a user double-clicks.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    });
    EXPECT_TRUE(runRemarksListDialog(nullptr, buffer));
    EXPECT_EQ(theViewState.firstSample, 90);
}

TEST_F(RemarkDialogsTest, RemarksListDeletesTheSelectedOrEveryRemark) {
    CRemarksListDialog dialog(buffer, nullptr);
    dialog.show();
    auto* list = dialogControl<QListWidget>(dialog, remarks_list_dialog::kList);
    auto* remove = dialogControl<QPushButton>(dialog, remarks_list_dialog::kDelete);

    remove->click(); // no selection
    EXPECT_EQ(list->count(), 3);

    // The byte above 127 ends the deletion; the rest is a remark of its own on the next opening.
    list->setCurrentRow(1);
    remove->click();
    EXPECT_EQ(listTexts(*list), QStringList({"abc", "last"}));
    // The row number stays while the list moves up, so "last" is now selected and the next click
    // on Delete removes it without a new selection.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_EQ(buffer.remarkByte(50), 0u);
    EXPECT_EQ(buffer.remarkByte(51), 0xE9u);

    remove->click();
    EXPECT_EQ(listTexts(*list), QStringList({"abc"}));
    // The removed entry was the last row, so nothing takes its place and the selection ends up
    // empty.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(buffer.remarkByte(90), 0u);

    // Deleting all has to clear more than the listed remarks: the bytes left over from 51 on have
    // no entry in the list, yet the loop below expects the whole area to be zero.
    dialogControl<QPushButton>(dialog, remarks_list_dialog::kDeleteAll)->click();
    EXPECT_EQ(list->count(), 0);
    for (std::uint32_t p = 0; p < buffer.areaSize(); ++p) ASSERT_EQ(buffer.remarkByte(p), 0u);

    dialogButton(dialog, "OK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
