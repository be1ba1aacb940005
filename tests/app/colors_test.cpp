/*
 * Checks that colour changes stay in a working copy until they are stored, first on ColorsSetup
 * alone and then through the dialog. The fixture fills theSettings.colors with known values, and
 * the tests compare all 32 slots with those or with the defaults. Slots hold red in the lowest
 * byte, whereas QColor takes red first, so 0x010203 appears as QColor(3, 2, 1). The chooser behind
 * the Change button is modal, so chooseNext has to be called before the click.
 */
#include "colors_dialog.h"
#include "colors_setup.h"

#include "dialog_driver.h"

#include <QColorDialog>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace colors_dialog;

using Slots = std::array<std::uint32_t, 32>;

// Slots 0..5 as the defaults give them: black, white, light grey, black, (205, 215, 255) and
// (240, 30, 10).
constexpr std::uint32_t kDefaults[] = {0x000000, 0xFFFFFF, 0xDCDCDC, 0x000000, 0xFFD7CD, 0x0A1EF0};

// Every test starts from 32 distinct colours and leaves the settings as it found them.
class ColorsTest : public ::testing::Test {
protected:
    // Slot n gets red 3(n + 1), green 2(n + 1) and blue n + 1. The largest, in slot 31, are 96, 64
    // and 32, so no byte carries into the next and all the colours differ.
    ColorsTest() {
        std::memcpy(&saved_, &theSettings, sizeof saved_);
        for (unsigned slot = 0; slot < 32; ++slot) start[slot] = 0x10203 * (slot + 1);
        std::memcpy(theSettings.colors, start.data(), sizeof theSettings.colors);
    }
    ~ColorsTest() override { std::memcpy(&theSettings, &saved_, sizeof saved_); }

    // The bytes are copied as they are, so Slots has to match theSettings.colors in size.
    static Slots current() {
        Slots result;
        std::memcpy(result.data(), theSettings.colors, sizeof theSettings.colors);
        return result;
    }

    // Only slots 0 to 5 have defaults; 6 to 31 keep their starting colours.
    Slots withDefaults() const {
        Slots result = start;
        std::copy(std::begin(kDefaults), std::end(kDefaults), result.begin());
        return result;
    }

    Slots start{};

private:
    SettingsRecord saved_;
};

TEST_F(ColorsTest, SetupStoresAllSlotsOnlyWhenAsked) {
    EXPECT_EQ(colorSlotNames(), (std::vector<std::string>{"Wave", "Wave Background", "Selection",
                                                          "Names", "Grid", "Cursor"}));
    {
        // This setup goes out of scope without store, so neither its single changes nor the
        // defaults may reach the settings.
        ColorsSetup setup;
        EXPECT_EQ(setup.color(4), start[4]);
        setup.setColor(4, 0xFF0000);
        setup.restoreDefaults();
        setup.setColor(31, 0x123456);
    }
    EXPECT_EQ(current(), start);

    ColorsSetup setup;
    setup.restoreDefaults();
    EXPECT_EQ(setup.color(5), 0x0A1EF0u);
    EXPECT_EQ(setup.color(6), start[6]);
    setup.store();
    EXPECT_EQ(current(), withDefaults());
}

// Reads a pixel of the picture on show, so the tests see the colour drawn and not just the value
// held.
QColor swatchColor(const QWidget& dialog) {
    const QPixmap image = dialogControl<QLabel>(dialog, kSwatch)->pixmap();
    return image.toImage().pixelColor(16, 16);
}

QListWidget* names(const QWidget& dialog) {
    return dialogControl<QListWidget>(dialog, kNames);
}

TEST_F(ColorsTest, OpensWithSixNamesAndWaveSelected) {
    CColorsDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Colors Setup");
    ASSERT_EQ(names(dialog)->count(), 6);
    EXPECT_EQ(names(dialog)->item(5)->text(), "Cursor");
    EXPECT_EQ(names(dialog)->currentRow(), 0);
    EXPECT_TRUE(names(dialog)->item(0)->isSelected());
    EXPECT_EQ(swatchColor(dialog), QColor(3, 2, 1)); // slot 0: 0x010203
    names(dialog)->setCurrentRow(4);
    EXPECT_EQ(swatchColor(dialog), QColor(15, 10, 5));
}

// Picks colour in the chooser that "Change" opens, or cancels it when colour is invalid.
void chooseNext(const QColor& initial, const QColor& colour) {
    // The steps run after chooseNext has returned, so both colours are captured by copy.
    whenModal([initial, colour](QWidget& widget) {
        auto* chooser = qobject_cast<QColorDialog*>(&widget);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->currentColor(), initial);
        if (!colour.isValid()) {
            chooser->reject();
            return;
        }
        chooser->setCurrentColor(colour);
        chooser->accept();
    });
}

TEST_F(ColorsTest, ChangeStartsFromTheSlotAndOkStoresTheChoice) {
    whenModal([](QWidget& dialog) {
        names(dialog)->setCurrentRow(4); // "Grid"
        // Set from within the dialog's own steps, since the click on Change blocks until the
        // chooser has closed.
        chooseNext(QColor(15, 10, 5), Qt::blue);
        dialogButton(dialog, "Change")->click();
        EXPECT_EQ(swatchColor(dialog), QColor(Qt::blue));
        // A cancelled chooser keeps the colour.
        chooseNext(Qt::blue, QColor());
        dialogButton(dialog, "Change")->click();
        EXPECT_EQ(swatchColor(dialog), QColor(Qt::blue));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(runColorsDialog(nullptr));
    Slots expected = start;
    // Qt::blue is red 0, green 0, blue 255, which a slot holds as 0xFF0000.
    expected[4] = 0xFF0000;
    EXPECT_EQ(current(), expected);
}

TEST_F(ColorsTest, DefaultShowsAndOkStoresTheDefaults) {
    CColorsDialog dialog(nullptr);
    dialog.show();
    names(dialog)->setCurrentRow(5);
    dialogButton(dialog, "Default")->click();
    EXPECT_EQ(swatchColor(dialog), QColor(240, 30, 10));
    // Default has so far changed only the dialog's copy; the settings follow at OK.
    EXPECT_EQ(current(), start);
    dialogButton(dialog, "OK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(current(), withDefaults());
}

TEST_F(ColorsTest, CancelEscapeAndCloseKeepTheColours) {
    for (const char* how : {"Cancel", "Escape", "close"}) {
        SCOPED_TRACE(how);
        // Each round opens a new dialog, which reads the settings afresh, so changes dropped in
        // one round cannot carry over.
        CColorsDialog dialog(nullptr);
        dialog.show();
        dialogButton(dialog, "Default")->click();
        // Slot 0 is selected on opening and Default has just made it black, so the chooser has to
        // start from black.
        chooseNext(QColor(0, 0, 0), Qt::green);
        dialogButton(dialog, "Change")->click();
        if (how == std::string("Cancel"))
            dialogButton(dialog, "Cancel")->click();
        else if (how == std::string("Escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(current(), start);
    }
}

} // namespace
