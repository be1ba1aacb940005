/*
 * Tests the four decoder dialogs: choosing a chip, assigning pins to channels, setting the decoder
 * options and editing configuration registers. The dialogs read global settings and tables when
 * they open and write the choices back on OK, so a test fills the globals, works the controls and
 * then compares the globals. Some tests build a dialog object and show it without blocking; others
 * call the run function, which blocks, after handing whenModal the action that will work and close
 * the dialog. The common fixture loads a small catalogue and clears the shared tables before and
 * after each test.
 */
#include "config_registers_dialog.h"
#include "decoder_channels_dialog.h"
#include "decoder_options_dialog.h"
#include "select_type_dialog.h"

#include "chip_catalogue.h"
#include "config_registers.h"
#include "decoder_options.h"
#include "decoder_pins.h"
#include "dialog_builder.h"
#include "dialog_driver.h"
#include "fresh_capture.h"
#include "settings_record.h"
#include "temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Two groups of chips around an empty one: Serial (MemA, MemB), Empty, Parallel (MemC).
class DecoderDialogTest : public FreshCapture {
protected:
    void SetUp() override {
        FreshCapture::SetUp();
        // The reset also releases the chip catalogue, so it has to come before the loading below.
        resetDecoderTables();
        // Chip indexes count through the whole catalogue, not within a group: MemA is 0, MemB 1
        // and MemC 2. The stream is a temporary that closes with this statement, so the load that
        // follows reads a complete file.
        std::ofstream(dir.file("scope.cfg")) << "GROUP=Serial\nCHIP=MemA,256\nCHIP=MemB,2k\n"
                                             << "GROUP=Empty\nGROUP=Parallel\n"
                                             << "CHIP=MemC,128kx16,fast\n";
        ASSERT_EQ(loadChipCatalogue(dir.file("scope.cfg")), 0);
    }
    void TearDown() override {
        // The decoder tables are cleared before the base fixture takes down what it set up, the
        // reverse of SetUp.
        resetDecoderTables();
        FreshCapture::TearDown();
    }
    static void resetDecoderTables() {
        releaseChipCatalogue();
        theDecoderPins = {};
        theConfigRegisters = {};
        theConfigValues = {};
        configRegistersPresent = 0;
        decoderDebugMode = 0;
    }

    TempDir dir;
};

QStringList lines(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

QStringList entries(const QComboBox& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
    return texts;
}

int selectedLine(const QListWidget& list) {
    // The selection is asked for and not the current row, because a list can have a current line
    // that is not selected. The result is -1 when nothing is selected.
    const QList<QListWidgetItem*> items = list.selectedItems();
    return items.isEmpty() ? -1 : list.row(items.first());
}

// "Select Type"

using namespace select_type_dialog;

QListWidget* groupList(const QWidget& dialog) {
    return dialogControl<QListWidget>(dialog, kGroupList);
}
QListWidget* chipList(const QWidget& dialog) {
    return dialogControl<QListWidget>(dialog, kChipList);
}
QString chipCount(const QWidget& dialog) {
    return dialogControl<QLabel>(dialog, kChipCount)->text();
}

class SelectTypeDialogTest : public DecoderDialogTest {};

TEST_F(SelectTypeDialogTest, OpensOnTheStoredChipAndFollowsTheGroupSelection) {
    theSettings.chipGroupIndex = 0;
    theSettings.chipIndex = 1;
    CSelectTypeDialog dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Select Type");
    // The size is given in dialog units, which scale with the font, so the expected pixels are
    // worked out from the dialog's own font.
    EXPECT_EQ(dialog.size(), dialogUnits(dialog.font()).size(254, 145));
    EXPECT_EQ(dialogControl<QLabel>(dialog, kGroupCount)->text(), "[3]");
    EXPECT_EQ(lines(*groupList(dialog)), QStringList({"Serial", "Empty", "Parallel"}));
    EXPECT_EQ(selectedLine(*groupList(dialog)), 0);
    EXPECT_EQ(lines(*chipList(dialog)),
              QStringList({"MemA             256x8", "MemB             2048x8"}));
    // Chip index 1 is MemB, the second line of the Serial group.
    EXPECT_EQ(selectedLine(*chipList(dialog)), 1);
    EXPECT_EQ(chipCount(dialog), "[2]");
    EXPECT_TRUE(dialogButton(dialog, "OK")->isDefault());

    // An empty group: nothing to pick, so OK keeps the dialog open.
    groupList(dialog)->setCurrentRow(1);
    EXPECT_TRUE(lines(*chipList(dialog)).isEmpty());
    EXPECT_EQ(chipCount(dialog), "[0]");
    dialogButton(dialog, "OK")->click();
    EXPECT_TRUE(dialog.isVisible());

    // Another group shows its chips with none selected; OK waits for a chip.
    groupList(dialog)->setCurrentRow(2);
    // The catalogue's 128kx16 is 131072 bytes, listed as 65536 words of 16 bits: the size is
    // halved because a word takes two bytes.
    EXPECT_EQ(lines(*chipList(dialog)), QStringList({"MemC             65536x16"}));
    EXPECT_EQ(selectedLine(*chipList(dialog)), -1);
    EXPECT_EQ(chipCount(dialog), "[1]");
    dialogButton(dialog, "OK")->click();
    EXPECT_TRUE(dialog.isVisible());
    // The selection has moved to group 2, but a refused OK must leave the stored group at 0.
    EXPECT_EQ(std::uint32_t{theSettings.chipGroupIndex}, 0u);

    chipList(dialog)->setCurrentRow(0);
    dialogButton(dialog, "OK")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(std::uint32_t{theSettings.chipGroupIndex}, 2u);
    // MemC is row 0 of its list but chip 2 of the catalogue, since MemA and MemB come before it.
    // The stored value must be the catalogue index, not the row.
    EXPECT_EQ(std::uint32_t{theSettings.chipIndex}, 2u);
}

TEST_F(SelectTypeDialogTest, AGroupListWithoutSelectionKeepsTheDialogOpen) {
    CSelectTypeDialog dialog(nullptr);
    dialog.show();
    // The dialog opens with MemA selected, so the missing group is the one thing that can hold OK
    // back.
    ASSERT_EQ(selectedLine(*chipList(dialog)), 0);
    groupList(dialog)->clearSelection();
    dialogButton(dialog, "OK")->click();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SelectTypeDialogTest, FocusOnTheChipListChoosesNoChip) {
    // The stored chip is still 0, MemA, which is not in group 2, so the dialog opens with no chip
    // selected.
    theSettings.chipGroupIndex = 2;
    CSelectTypeDialog dialog(nullptr);
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus belongs to the active window, so the test waits for activation before it
    // sends Tab.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(selectedLine(*chipList(dialog)), -1);
    // A list that gets the focus by Tab makes its first line current without selecting it.
    groupList(dialog)->setFocus();
    QTest::keyClick(groupList(dialog), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), chipList(dialog));
    dialogButton(dialog, "OK")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(std::uint32_t{theSettings.chipIndex}, 0u);
}

TEST_F(SelectTypeDialogTest, StoredIndexesOutsideTheCatalogueSelectNothing) {
    // Index 7 lies past the three groups. Chip 1 does exist, but without a valid group no chips
    // are listed.
    theSettings.chipGroupIndex = 7;
    theSettings.chipIndex = 1;
    CSelectTypeDialog outside(nullptr);
    EXPECT_EQ(selectedLine(*groupList(outside)), -1);
    EXPECT_TRUE(lines(*chipList(outside)).isEmpty());
    EXPECT_EQ(chipCount(outside), "[0]");

    // A chip of another group than the stored one.
    theSettings.chipGroupIndex = 2;
    // Chip 1 is MemB from the Serial group, so Parallel is selected while none of its lines is.
    CSelectTypeDialog otherGroup(nullptr);
    EXPECT_EQ(selectedLine(*groupList(otherGroup)), 2);
    EXPECT_EQ(selectedLine(*chipList(otherGroup)), -1);
}

TEST_F(SelectTypeDialogTest, DoubleClickOnAChipActsAsOk) {
    whenModal([](QWidget& dialog) {
        groupList(dialog)->setCurrentRow(2);
        QListWidget* chips = chipList(dialog);
        const QRect line = chips->visualItemRect(chips->item(0));
        // The plain click selects the line first, as the first half of a real double click would;
        // the double click then accepts that choice.
        QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(chips->viewport(), Qt::LeftButton, {}, line.center());
        // If the double click did not accept the dialog, Cancel lets the blocking call return
        // false and the expectation below reports it.
        if (dialog.isVisible()) closeDialog(dialog, DialogClose::Cancel);
    });
    EXPECT_TRUE(runSelectTypeDialog(nullptr));
    EXPECT_EQ(std::uint32_t{theSettings.chipGroupIndex}, 2u);
    EXPECT_EQ(std::uint32_t{theSettings.chipIndex}, 2u);
}

TEST_F(SelectTypeDialogTest, LeavingWithoutOkStoresNothing) {
    for (DialogClose how : {DialogClose::Cancel, DialogClose::Escape, DialogClose::CloseBox}) {
        whenModal([how](QWidget& dialog) {
            // A complete, valid choice is made, so the zeros checked afterwards show that leaving
            // this way discards it, not that nothing was picked.
            groupList(dialog)->setCurrentRow(2);
            chipList(dialog)->setCurrentRow(0);
            closeDialog(dialog, how);
        });
        EXPECT_FALSE(runSelectTypeDialog(nullptr));
        EXPECT_EQ(std::uint32_t{theSettings.chipGroupIndex}, 0u);
        EXPECT_EQ(std::uint32_t{theSettings.chipIndex}, 0u);
    }
}

TEST_F(SelectTypeDialogTest, AnEmptyCatalogueShowsEmptyListsAndOkDoesNothing) {
    // This undoes the loading done in SetUp and leaves no groups and no chips.
    releaseChipCatalogue();
    CSelectTypeDialog dialog(nullptr);
    dialog.show();
    EXPECT_EQ(groupList(dialog)->count(), 0);
    EXPECT_EQ(chipList(dialog)->count(), 0);
    EXPECT_EQ(dialogControl<QLabel>(dialog, kGroupCount)->text(), "[0]");
    EXPECT_EQ(chipCount(dialog), "[0]");
    dialogButton(dialog, "OK")->click();
    EXPECT_TRUE(dialog.isVisible());
}

// "Decoder Channels Setup"

void setPin(unsigned index, const char* name, std::uint32_t channel) {
    // The name is copied into the entry itself, so it must fit there together with its terminating
    // zero.
    std::strcpy(theDecoderPins[index].name, name);
    theDecoderPins[index].channel = channel;
}

class DecoderChannelsDialogTest : public DecoderDialogTest {};

TEST_F(DecoderChannelsDialogTest, ListsTheChannelsPerPinAndClampsOnOpening) {
    // With four channels the highest index is 3. SDA on 1 is valid, SCL on 6 must be brought down
    // to 3, and WP has no channel and must keep that, not be clamped as a large number.
    theSettings.channelCount = 4;
    theChannelSettings[3].name = "Clock";
    setPin(0, "SDA", 1);
    setPin(1, "SCL", 6);
    setPin(2, "WP", kNoChannel);
    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Decoder Channels Setup");
        QStringList labels;
        for (QLabel* label : directChildren<QLabel>(dialog)) labels << label->text();
        EXPECT_EQ(labels, QStringList({"SDA", "SCL", "WP"}));
        // The lists stand in pin order, so lists[0] belongs to SDA, lists[1] to SCL and lists[2]
        // to WP.
        const QList<QComboBox*> lists = directChildren<QComboBox>(dialog);
        ASSERT_EQ(lists.size(), 3);
        for (QComboBox* list : lists)
            EXPECT_EQ(entries(*list), QStringList({"1: C1", "2: C2", "3: C3", "4: Clock"}));
        EXPECT_EQ(lists[0]->currentIndex(), 1);
        EXPECT_EQ(lists[1]->currentIndex(), 3);
        EXPECT_EQ(lists[2]->currentIndex(), -1);
        // This change must be lost through Cancel: pin 0 is expected to be on channel 1
        // afterwards. Clamping is different, as it happens on opening and so survives Cancel.
        lists[0]->setCurrentIndex(2);
        closeDialog(dialog, DialogClose::Cancel);
    });
    EXPECT_FALSE(runDecoderChannelsDialog(nullptr));
    EXPECT_EQ(theDecoderPins[0].channel, 1u);
    EXPECT_EQ(theDecoderPins[1].channel, 3u); // clamped when the dialog opened
    EXPECT_EQ(theDecoderPins[2].channel, kNoChannel);
}

TEST_F(DecoderChannelsDialogTest, OkStoresEachRowsChoice) {
    theSettings.channelCount = 8;
    setPin(0, "CS", 0);
    setPin(1, "SCK", 5);
    whenModal([](QWidget& dialog) {
        const QList<QComboBox*> lists = directChildren<QComboBox>(dialog);
        ASSERT_EQ(lists.size(), 2);
        // Index 7 is the last of the eight channels. A list with no selection, -1, has to be
        // stored as kNoChannel.
        lists[0]->setCurrentIndex(7);
        lists[1]->setCurrentIndex(-1);
        closeDialog(dialog, DialogClose::Ok);
    });
    EXPECT_TRUE(runDecoderChannelsDialog(nullptr));
    EXPECT_EQ(theDecoderPins[0].channel, 7u);
    EXPECT_EQ(theDecoderPins[1].channel, kNoChannel);
}

TEST_F(DecoderChannelsDialogTest, AnEmptyPinTableShowsOnlyOkAndCancel) {
    CDecoderChannelsDialog dialog(nullptr);
    dialog.show();
    EXPECT_TRUE(directChildren<QLabel>(dialog).isEmpty());
    EXPECT_TRUE(directChildren<QComboBox>(dialog).isEmpty());
    QStringList buttons;
    for (QPushButton* button : directChildren<QPushButton>(dialog)) buttons << button->text();
    EXPECT_EQ(buttons, QStringList({"OK", "Cancel"}));
    // The expected size comes from the layout function given no fields, so the test follows the
    // layout rules instead of repeating their numbers.
    const FormGeometry geometry = formGeometry({});
    EXPECT_EQ(dialog.size(), dialogUnits(dialog.font()).size(geometry.width, geometry.height));
}

// "Decoder Options"

QCheckBox* optionBox(const QWidget& dialog, int id) {
    return dialogControl<QCheckBox>(dialog, id);
}

class DecoderOptionsDialogTest : public DecoderDialogTest {};

TEST_F(DecoderOptionsDialogTest, ShowsTheNineStoredOptionsInTheirPlaces) {
    theSettings.decoderHex = 0;
    theSettings.decoderBin = 1;
    // The low byte of 0x100 is zero, so narrowing the value to eight bits on its way to the box
    // would leave Dump View unticked.
    theSettings.decoderDumpView = 0x100; // any non-zero value ticks the box
    decoderDebugMode = 1;
    CDecoderOptionsDialog dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Decoder Options");
    const DialogUnits units = dialogUnits(dialog.font());
    EXPECT_EQ(dialog.size(), units.size(186, 140));
    const struct {
        int id;
        const char* text;
        bool checked;
    } boxes[] = {
        {1049, "Hex", false},        {1050, "Dec", false},         {1051, "Bin", true},
        {1052, "ASCII", false},      {1053, "Autorun", false},     {1058, "Dump View", true},
        {1057, "Append new", false}, {1070, "Show Header", false}, {1071, "Debug Mode", true}};
    for (const auto& box : boxes) {
        QCheckBox* check = optionBox(dialog, box.id);
        ASSERT_NE(check, nullptr) << box.id;
        EXPECT_EQ(check->text(), box.text);
        EXPECT_EQ(check->isChecked(), box.checked) << box.text;
    }
    const QList<QGroupBox*> groups = directChildren<QGroupBox>(dialog);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]->title(), "View Data");
    EXPECT_EQ(groups[0]->geometry(), units.rect({13, 14, 64, 93}));
    // The frame lies beneath the four boxes it holds, so clicks reach them.
    for (int id : {1049, 1050, 1051, 1052}) {
        QCheckBox* check = optionBox(dialog, id);
        EXPECT_TRUE(groups[0]->geometry().contains(check->geometry())) << id;
        // childAt returns the topmost child at a point, the one a click would reach. If the frame
        // were stacked above the boxes, it would be returned instead.
        EXPECT_EQ(dialog.childAt(check->geometry().center()), check) << id;
    }
    EXPECT_EQ(dialogButton(dialog, "OK")->geometry(), units.rect({36, 119, 86, 133}));
    EXPECT_EQ(dialogButton(dialog, "Cancel")->geometry(), units.rect({100, 119, 150, 133}));
}

TEST_F(DecoderOptionsDialogTest, OkStoresEveryBoxAndTheOtherWaysOutNone) {
    setDefaultSettings(theSettings);
    // The whole record is kept for a byte comparison, which also catches a change to a setting
    // that has no box here. Debug mode lives outside the record and is checked separately.
    const SettingsRecord before = theSettings;
    for (DialogClose how : {DialogClose::Cancel, DialogClose::Escape, DialogClose::CloseBox}) {
        whenModal([how](QWidget& dialog) {
            // Every box is toggled, so each one differs from its stored value when the dialog
            // closes, and any value stored by mistake shows.
            for (const DecoderOptionBox& box : kDecoderOptionBoxes)
                optionBox(dialog, box.id)->click();
            closeDialog(dialog, how);
        });
        EXPECT_FALSE(runDecoderOptionsDialog(nullptr));
        EXPECT_EQ(std::memcmp(&theSettings, &before, sizeof before), 0);
        EXPECT_EQ(decoderDebugMode, 0);
    }

    // Four boxes are ticked and the rest left as they opened, so the checks after OK cover both
    // stored ones and boxes that must stay 0.
    whenModal([](QWidget& dialog) {
        optionBox(dialog, 1049)->setChecked(true);
        optionBox(dialog, 1052)->setChecked(true);
        optionBox(dialog, 1058)->setChecked(true);
        optionBox(dialog, 1071)->setChecked(true);
        closeDialog(dialog, DialogClose::Ok);
    });
    EXPECT_TRUE(runDecoderOptionsDialog(nullptr));
    EXPECT_EQ(std::uint8_t{theSettings.decoderHex}, 1);
    EXPECT_EQ(std::uint8_t{theSettings.decoderAscii}, 1);
    EXPECT_EQ(std::uint8_t{theSettings.decoderDec}, 0);
    EXPECT_EQ(std::uint8_t{theSettings.decoderAutorun}, 0);
    EXPECT_EQ(std::uint32_t{theSettings.decoderDumpView}, 1u);
    EXPECT_EQ(decoderDebugMode, 1);
}

// The Configuration command and "Configuration Registers"

void defineRegister(unsigned index, const char* name, char type, std::uint8_t width,
                    const char* items, std::uint32_t value) {
    // A register's description and its value sit in two parallel tables under the same index. The
    // flag set at the end says that there are global registers to edit. The name and the item list
    // are copied, so both must fit the entry's arrays.
    ConfigRegister& reg = theConfigRegisters[index];
    std::strcpy(reg.name, name);
    reg.type = type;
    reg.width = width;
    std::strcpy(reg.items, items);
    theConfigValues[index] = value;
    configRegistersPresent = 1;
}

// The body is empty because the tests need only its address: a chip with a handler counts as built
// in, and its own register list is then used in place of the global one.
void builtInChip() {}

class ConfigurationTest : public DecoderDialogTest {};

TEST_F(ConfigurationTest, EditsTheDefinedGlobalRegisters) {
    // Slots 0 and 2 are filled and 1 is left undefined, so the form has to pass over a gap. The
    // value 7 is beyond the two items Slow and Fast, and opening the dialog brings it down to 1,
    // Fast.
    defineRegister(0, "Mode", 'H', 12, "", 0xABC);
    defineRegister(2, "Speed", 'L', 0, "Slow,Fast", 7);
    // Cancel has to go first: both rounds expect the form to open with ABC and Fast, and OK
    // replaces those values.
    for (DialogClose how : {DialogClose::Cancel, DialogClose::Ok}) {
        whenModal([how](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Configuration Registers");
            QStringList labels;
            for (QLabel* label : directChildren<QLabel>(dialog)) labels << label->text();
            EXPECT_EQ(labels, QStringList({"Mode", "H", "Speed"}));
            QLineEdit* mode = directChildren<QLineEdit>(dialog).value(0);
            QComboBox* speed = directChildren<QComboBox>(dialog).value(0);
            ASSERT_TRUE(mode && speed);
            EXPECT_EQ(mode->text(), "ABC");
            EXPECT_EQ(entries(*speed), QStringList({"Slow", "Fast"}));
            EXPECT_EQ(speed->currentIndex(), 1);
            // The text is read as hexadecimal, so 1F is stored as 0x1F, which is 31.
            mode->setText("1F");
            speed->setCurrentIndex(0);
            closeDialog(dialog, how);
        });
        EXPECT_EQ(runConfiguration(nullptr), how == DialogClose::Ok);
        if (how == DialogClose::Cancel) {
            EXPECT_EQ(theConfigValues[0], 0xABCu);
            EXPECT_EQ(theConfigValues[2], 1u); // clamped when the dialog opened
        }
    }
    EXPECT_EQ(theConfigValues[0], 0x1Fu);
    EXPECT_EQ(theConfigValues[2], 0u);
}

TEST_F(ConfigurationTest, EditsABuiltInChipsOwnRegistersInAFieldForm) {
    // The Label entry points at this buffer and OK writes the new text into it; FLASH and its
    // terminating zero take six of the nine bytes.
    char label[9] = "ROM";
    // Size keeps its number in the entry itself, while Label keeps its text behind a pointer. The
    // entry with a null name ends the list, so the form shows two fields.
    ChipRegister registers[] = {{"Size", 'D', 64, {}, 0, nullptr, nullptr},
                                {"Label", 'S', 0, {}, 8, nullptr, label},
                                {nullptr, 0, 0, {}, 0, nullptr, nullptr}};
    // Chip 1 is MemB, whose name is expected in the dialog title.
    theSettings.chipIndex = 1;
    theChips[1].handler = builtInChip;
    theChips[1].registers = registers;
    for (DialogClose how : {DialogClose::Cancel, DialogClose::Ok}) {
        whenModal([how](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "MemB Configuration");
            const QList<QLineEdit*> edits = directChildren<QLineEdit>(dialog);
            ASSERT_EQ(edits.size(), 2);
            EXPECT_EQ(edits[0]->text(), "64");
            EXPECT_EQ(edits[1]->text(), "ROM");
            edits[0]->setText("128");
            edits[1]->setText("FLASH");
            closeDialog(dialog, how);
        });
        EXPECT_EQ(runConfiguration(nullptr), how == DialogClose::Ok);
        // After Cancel neither the number nor the text may have changed, which also gives the OK
        // round the same opening values.
        if (how == DialogClose::Cancel) {
            EXPECT_EQ(registers[0].value, 64u);
            EXPECT_STREQ(label, "ROM");
        }
    }
    EXPECT_EQ(registers[0].value, 128u);
    EXPECT_STREQ(label, "FLASH");
    // The list is local to this test, while TearDown releases the catalogue after it has gone, so
    // the pointer is cleared here. The ASSERT above leaves only its lambda, so this line is still
    // reached.
    theChips[1].registers = nullptr;
}

TEST_F(ConfigurationTest, DoesNothingWithoutRegisters) {
    // A dialog that opens all the same is closed, so that the test can tell.
    int opened = 0;
    // The timer fires only while an event loop runs, and here that would be the loop of a dialog
    // that should not have opened. Closing that dialog lets runConfiguration return. The timer is
    // local, so it stops when the call ends.
    auto run = [&opened] {
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&opened] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                ++opened;
                dialog->close();
            }
        });
        guard.start(0);
        return runConfiguration(nullptr);
    };
    // A file chip without global registers, a built-in chip without a list, no chip at all.
    EXPECT_FALSE(run());
    // Chip 0 is the stored one. It becomes built in without a register list of its own, and the
    // global register defined next must not be offered in its place.
    theChips[0].handler = builtInChip;
    defineRegister(0, "Mode", 'H', 8, "", 1);
    EXPECT_FALSE(run());
    // The global register is still defined, so this call shows that registers alone are not enough
    // without a chip.
    releaseChipCatalogue();
    EXPECT_FALSE(run());
    EXPECT_EQ(opened, 0);
}

} // namespace
