/*
 * Checks how a channel count and a size, picked or typed, become settings and a capture length.
 * The first tests call bufferSizeFromText and BufferSetup without a window; the later ones work
 * the dialog, either driven in place or through runBufferSetupDialog. That call returns only once
 * the dialog has closed, so whenModal is given the steps beforehand. OK writes to theSettings and
 * theSampleBuffer, which the tests then compare, and the question asked before a cut is answered
 * through ScriptedBoxes.
 */
#include "buffer_setup_dialog.h"

#include "dialog_builder.h"
#include "dialog_driver.h"
#include "fresh_capture.h"
#include "scripted_boxes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace buffer_setup_dialog;

// Each result lies between 1024 and the capacity passed in. "5k" gives 5 * 1024 = 5120, "100" is
// raised to 1024 and "600000" is lowered to 0x80000 = 524288. Text with no number gives the
// minimum, while a negative number such as "-5" ends at the maximum. A number too long for any
// integer type has to end at the maximum as well, not wrap round to a small size.
TEST(BufferSizeFromTextTest, ReadsTheNumberAndAKAndForcesTheRange) {
    const struct {
        const char* text;
        std::uint32_t size;
    } cases[] = {
        {"64K", 65536},
        {"5k", 5120},
        {" +2K", 2048},
        {"3000", 3000},
        {"100", 1024},
        {"", 1024},
        {"K", 1024},
        {"abc", 1024},
        {"600000", 0x80000},
        {"-5", 0x80000},
        {"-0", 1024},
        {"512K", 0x80000},
        {"2K ", 1024}, // only a K at the very end counts
        {"99999999999999999999999K", 0x80000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bufferSizeFromText(c.text, kBaseCapacity), c.size) << c.text;
    // With a larger capacity 600000 fits and stays as typed, while 99999K = 102398976 is still cut
    // to the limit.
    EXPECT_EQ(bufferSizeFromText("600000", 10'000'000), 600000u);
    EXPECT_EQ(bufferSizeFromText("99999K", 10'000'000), 10'000'000u);
    EXPECT_EQ(bufferSizeFromText("-5", 10'000'000), 10'000'000u);
}

// Without a long limit the last entry depends on the channels: 128K for one, two or four, 64K for
// eight (524288 / 8 = 65536) and 32K for sixteen. A text that is no listed count, such as "3" or
// an empty one, gives 128K.
TEST(BufferSetupSizeListTest, OffersSizesUpToTheChannelsLimit) {
    const struct {
        const char* channels;
        std::uint32_t initialSize;
        const char* last;
        // Index of the largest entry not above the starting size: 3000 selects 1, which is 2K, and
        // 0x80000 selects the last entry.
        int selected;
        // The starting size after the call. sizeList brings it into 1024 to 0x80000 but does not
        // round it to an entry, so 3000 stays 3000.
        std::uint32_t forced;
    } cases[] = {
        {"8", 0x80000, "64K", 6, 0x80000},  {"4", 3000, "128K", 1, 3000},
        {"1", 0x20000, "128K", 7, 0x20000}, {"2", 100, "128K", 0, 1024},
        {"3", 2048, "128K", 1, 2048},       {"", 0x90000, "128K", 7, 0x80000},
        {"16", 0x80000, "32K", 5, 0x80000},
    };
    for (const auto& c : cases) {
        BufferSetup setup(std::nullopt);
        setup.channelsText = c.channels;
        setup.initialSize = c.initialSize;
        const SizeList list = setup.sizeList();
        ASSERT_FALSE(list.entries.empty());
        EXPECT_EQ(list.entries.front(), "1K");
        EXPECT_EQ(list.entries.back(), c.last) << c.channels;
        EXPECT_EQ(list.selected, c.selected) << c.channels << " " << c.initialSize;
        EXPECT_EQ(setup.initialSize, c.forced);
    }
}

// From 1K, fourteen doublings reach 16384K = 0x1000000, and the next would pass the limit, which
// makes 15 entries. The 5 samples above that power of two add no entry of their own.
TEST(BufferSetupSizeListTest, ALongLimitOffersEveryDoublingUpToItForAnyChannelCount) {
    for (const char* channels : {"1", "8", "16"}) {
        BufferSetup setup(0x1000000 + 5);
        setup.channelsText = channels;
        setup.initialSize = 0x200000;
        const SizeList list = setup.sizeList();
        ASSERT_EQ(list.entries.size(), 15u) << channels;
        EXPECT_EQ(list.entries.front(), "1K");
        EXPECT_EQ(list.entries.back(), "16384K");
        EXPECT_EQ(list.entries[list.selected], "2048K");
    }
    EXPECT_EQ(BufferSetup(12345678).limitText(), "At most 12345678 samples");
    EXPECT_EQ(BufferSetup(std::nullopt).limitText(), "");
}

class LongBufferSetupTest : public FreshCapture {};

TEST_F(LongBufferSetupTest, AChosenSizeAboveTheBaseGrowsTheStoreAndKeepsTheCapture) {
    for (std::uint32_t i = 0; i < 100; ++i) theSampleBuffer.setSample(i, i & 1);
    BufferSetup setup(10'000'000);
    setup.channelsText = "8";
    // Set by hand because no dialog runs here; without a chosen size, store would leave the
    // capture's length alone.
    setup.sizeChosen = true;
    EXPECT_FALSE(setup.store("10000000"));
    EXPECT_EQ(theSampleBuffer.capacity, 10'000'000u);
    EXPECT_EQ(theSampleBuffer.length, 10'000'000u);
    EXPECT_EQ(std::uint32_t{theSettings.bufferSize}, 10'000'000u);
    // Sample 99 is the last one written, so the last change lies at 100, where the empty samples
    // begin. Growing the store has neither moved the data nor added a change in the new part.
    EXPECT_EQ(theSampleBuffer.lastChange(), 100u);
    EXPECT_EQ(theSampleBuffer.sample(9'999'999), kEmptySample);
}

QStringList entries(const QComboBox& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
    return texts;
}

// What the list's popup does when the user picks an entry.
void choose(QComboBox& list, int index) {
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand for the dialog to take this as a pick.
    list.setCurrentIndex(index);
    emit list.activated(index);
}

// The two lookups are static and take the dialog as a plain QWidget, so that steps passed to
// whenModal can use them without the fixture object.
class BufferSetupDialogTest : public FreshCapture {
protected:
    static QComboBox* channels(const QWidget& dialog) {
        return dialogControl<QComboBox>(dialog, kChannels);
    }
    static QComboBox* sizes(const QWidget& dialog) {
        return dialogControl<QComboBox>(dialog, kSize);
    }

    const QStringList upTo64K{"1K", "2K", "4K", "8K", "16K", "32K", "64K"};
    ScriptedBoxes boxes;
};

TEST_F(BufferSetupDialogTest, EightChannelsOfAFullBufferGive64K) {
    theSettings.channelCount = 8;
    theSettings.bufferSize = 0x80000;
    CBufferSetupDialog dialog(nullptr, std::nullopt);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Buffer setup");
    // The expected size is given in dialog units, which depend on the font, so it is converted
    // with the dialog's own font.
    EXPECT_EQ(dialog.size(), dialogUnits(dialog.font()).size(140, 79));
    QStringList labels;
    for (QLabel* label : directChildren<QLabel>(dialog)) labels << label->text();
    EXPECT_EQ(labels, QStringList({"Channels", "Buffer size"}));
    EXPECT_EQ(entries(*channels(dialog)), QStringList({"1", "2", "4", "8"}));
    EXPECT_FALSE(channels(dialog)->isEditable());
    EXPECT_EQ(channels(dialog)->currentText(), "8");
    EXPECT_TRUE(sizes(dialog)->isEditable());
    EXPECT_EQ(entries(*sizes(dialog)), upTo64K);
    EXPECT_EQ(sizes(dialog)->currentText(), "64K");
    EXPECT_TRUE(dialogButton(dialog, "OK")->isDefault());

    // Return in the size box acts through the default button. The text 64K is then stored as
    // 65536, although the setting started at 0x80000.
    QTest::keyClick(sizes(dialog), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(std::uint32_t{theSettings.bufferSize}, 65536u);
    EXPECT_EQ(theSampleBuffer.length, 0x80000u); // only a chosen size changes the length
    EXPECT_EQ(std::uint32_t{theSettings.channelCount}, 8u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(BufferSetupDialogTest, AChannelsChangeRebuildsTheListForTheStartingSize) {
    theSettings.channelCount = 4;
    theSettings.bufferSize = 3000;
    CBufferSetupDialog dialog(nullptr, std::nullopt);
    dialog.show();
    EXPECT_EQ(sizes(dialog)->count(), 8);
    EXPECT_EQ(sizes(dialog)->currentText(), "2K");
    // This pick is lost at the channel change below: the rebuilt list starts again from 3000 and
    // so selects 2K.
    choose(*sizes(dialog), 7);
    EXPECT_EQ(sizes(dialog)->currentText(), "128K");

    // The changed index alone is enough to rebuild the list; no activated signal is sent here.
    channels(dialog)->setCurrentIndex(3);
    EXPECT_EQ(entries(*sizes(dialog)), upTo64K);
    EXPECT_EQ(sizes(dialog)->currentText(), "2K");
    EXPECT_EQ(std::uint32_t{theSettings.channelCount}, 4u); // nothing is written before OK

    // Entry 3 is 8K, so both the setting and the length become 8192.
    choose(*sizes(dialog), 3);
    dialogButton(dialog, "OK")->click();
    EXPECT_EQ(std::uint32_t{theSettings.bufferSize}, 8192u);
    EXPECT_EQ(theSampleBuffer.length, 8192u);
    EXPECT_EQ(std::uint32_t{theSettings.channelCount}, 8u);
}

TEST_F(BufferSetupDialogTest, TypedSizesAreReadAtOk) {
    const struct {
        const char* typed;
        std::uint32_t size;
    } cases[] = {{"5k", 5120}, {"100", 1024}, {"600000", 0x80000}, {"-5", 0x80000}};
    for (const auto& c : cases) {
        // The steps run inside runBufferSetupDialog below, within the same round of the loop, so
        // holding c by reference is valid.
        whenModal([&c](QWidget& dialog) {
            QLineEdit* edit = sizes(dialog)->lineEdit();
            edit->clear();
            QTest::keyClicks(edit, c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(runBufferSetupDialog(nullptr, std::nullopt), BufferSetupResult::Stored);
        EXPECT_EQ(std::uint32_t{theSettings.bufferSize}, c.size) << c.typed;
        // Typing counts as choosing a size, so the length follows the setting, already forced into
        // range.
        EXPECT_EQ(theSampleBuffer.length, c.size) << c.typed;
    }
}

TEST_F(BufferSetupDialogTest, AChannelCountNotInTheListPassesZero) {
    theSettings.channelCount = 3;
    theSettings.bufferSize = 4096;
    whenModal([](QWidget& dialog) {
        // The list has no entry "3", so nothing is selected. The sizes still go up to 128K, and OK
        // stores a count of 0 in place of the old 3.
        EXPECT_EQ(channels(dialog)->currentIndex(), -1);
        EXPECT_EQ(sizes(dialog)->count(), 8);
        EXPECT_EQ(sizes(dialog)->currentText(), "4K");
        closeDialog(dialog, DialogClose::Ok);
    });
    EXPECT_EQ(runBufferSetupDialog(nullptr, std::nullopt), BufferSetupResult::Stored);
    EXPECT_EQ(std::uint32_t{theSettings.channelCount}, 0u);
    EXPECT_EQ(std::uint32_t{theSettings.bufferSize}, 4096u);
    EXPECT_TRUE(boxes.shown.empty());
}

// Zero is not raised to the minimum, which would select 1K. It stands for the full capacity, so
// the last entry is selected.
TEST_F(BufferSetupDialogTest, AZeroBufferSizeStartsAtTheFullCapacity) {
    theSettings.channelCount = 1;
    theSettings.bufferSize = 0;
    CBufferSetupDialog dialog(nullptr, std::nullopt);
    EXPECT_EQ(sizes(dialog)->currentText(), "128K");
}

TEST_F(BufferSetupDialogTest, OnlyOkWritesTheSettingsAndTheLength) {
    for (DialogClose how : {DialogClose::Cancel, DialogClose::Escape, DialogClose::CloseBox}) {
        theSettings.channelCount = 2;
        theSettings.bufferSize = 0x10000;
        // No entry of the size list gives 777, so a length written by mistake would show.
        theSampleBuffer.length = 777;
        whenModal([how](QWidget& dialog) {
            channels(dialog)->setCurrentIndex(3);
            choose(*sizes(dialog), 0);
            closeDialog(dialog, how);
        });
        EXPECT_EQ(runBufferSetupDialog(nullptr, std::nullopt), BufferSetupResult::Cancelled);
        EXPECT_EQ(std::uint32_t{theSettings.channelCount}, 2u);
        EXPECT_EQ(std::uint32_t{theSettings.bufferSize}, 0x10000u);
        EXPECT_EQ(theSampleBuffer.length, 777u);
    }
}

// A capture whose data runs to its last sample: its used length is its length.
void fillCapture(std::uint32_t length) {
    // Clearing first keeps samples of a longer earlier fill from remaining past length. With i % 7
    // neighbouring samples always differ, so the data changes right up to its end and no part of
    // it is a flat tail.
    theSampleBuffer.clear();
    for (std::uint32_t i = 0; i < length; ++i) theSampleBuffer.setSample(i, i % 7);
    theSampleBuffer.length = length;
}

TEST_F(BufferSetupDialogTest, OkKeepsTheLengthUnlessASizeIsChosen) {
    // Neither length can come from the list: 29190 is no entry, and 0x80000 lies above the 64K
    // offered for eight channels. A length taken from the preselected entry would therefore be
    // noticed.
    const struct {
        std::uint32_t length;
        bool changeChannels;
    } cases[] = {{0x80000, false}, {29190, false}, {0x80000, true}, {29190, true}};
    for (const auto& c : cases) {
        fillCapture(c.length);
        theSettings.channelCount = 8;
        whenModal([&c](QWidget& dialog) {
            if (c.changeChannels) {
                choose(*sizes(dialog), 2); // a choice the rebuilt list forgets
                choose(*channels(dialog), 1);
            }
            closeDialog(dialog, DialogClose::Ok);
        });
        EXPECT_EQ(runBufferSetupDialog(nullptr, std::nullopt), BufferSetupResult::Stored);
        EXPECT_EQ(theSampleBuffer.length, c.length) << c.length << " " << c.changeChannels;
        EXPECT_EQ(theSampleBuffer.sample(c.length - 1), (c.length - 1) % 7);
        EXPECT_EQ(std::uint32_t{theSettings.channelCount}, c.changeChannels ? 2u : 8u);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// The first round shortens 40000 to 32768, still above the 29190 samples of data, and the second
// lengthens it to 65536. No written sample is lost in either, so no box may appear.
TEST_F(BufferSetupDialogTest, ASizeAtOrAboveTheUsedLengthIsSetWithoutAQuestion) {
    fillCapture(29190);
    theSampleBuffer.length = 40000; // a flat tail past the data
    theSettings.channelCount = 8;
    whenModal([](QWidget& dialog) {
        choose(*sizes(dialog), 5); // 32K: only the flat tail goes
        closeDialog(dialog, DialogClose::Ok);
    });
    EXPECT_EQ(runBufferSetupDialog(nullptr, std::nullopt), BufferSetupResult::Stored);
    EXPECT_EQ(theSampleBuffer.length, 32768u);
    EXPECT_EQ(theSampleBuffer.sample(29189), 29189u % 7);

    whenModal([](QWidget& dialog) {
        choose(*sizes(dialog), 6);
        closeDialog(dialog, DialogClose::Ok);
    });
    EXPECT_EQ(runBufferSetupDialog(nullptr, std::nullopt), BufferSetupResult::Stored);
    EXPECT_EQ(theSampleBuffer.length, 65536u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(BufferSetupDialogTest, ASizeBelowTheUsedLengthAsksBeforeCutting) {
    for (int answer : {box::IdCancel, box::IdOk}) {
        fillCapture(0x80000);
        theSettings.channelCount = 8;
        theSettings.bufferSize = 0x80000;
        boxes.shown.clear();
        // The answer is queued before the dialog runs, because the question comes up while
        // runBufferSetupDialog is still busy.
        boxes.answer(answer);
        whenModal([](QWidget& dialog) {
            // The channels have to be picked first, since changing them drops a size already
            // chosen. Entry 2 is four channels, and entry 3 of the rebuilt list is 8K.
            choose(*channels(dialog), 2);
            choose(*sizes(dialog), 3);
            closeDialog(dialog, DialogClose::Ok);
        });
        EXPECT_EQ(runBufferSetupDialog(nullptr, std::nullopt),
                  answer == box::IdOk ? BufferSetupResult::Cut : BufferSetupResult::Stored);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "The capture has 524288 samples. Cut it to 8192?");
        EXPECT_EQ(boxes.shown[0].type, box::OkCancel | box::IconQuestion);
        // The dialog's other values are stored either way.
        EXPECT_EQ(std::uint32_t{theSettings.bufferSize}, 8192u);
        EXPECT_EQ(std::uint32_t{theSettings.channelCount}, 4u);
        if (answer == box::IdCancel) {
            EXPECT_EQ(theSampleBuffer.length, 0x80000u);
            EXPECT_EQ(theSampleBuffer.sample(0x7FFFF), 0x7FFFFu % 7);
        } else {
            EXPECT_EQ(theSampleBuffer.length, 8192u);
            EXPECT_EQ(theSampleBuffer.sample(8191), 8191u % 7);
            // The samples past the cut are gone, so a save does not bring them back.
            EXPECT_EQ(theSampleBuffer.sample(8192), kEmptySample);
            // Sample 8191 is 8191 % 7 = 1 and sample 8192 is empty, so the last change lies at
            // 8192, and the used length is one more than that.
            EXPECT_EQ(theSampleBuffer.usedLength(), 8193u);
        }
    }
}

TEST_F(BufferSetupDialogTest, ATypedSizeBelowTheUsedLengthAsksToo) {
    fillCapture(10000);
    boxes.answer(box::IdOk);
    whenModal([](QWidget& dialog) {
        sizes(dialog)->lineEdit()->clear();
        // The 5 is raised to 1024 before the comparison with the used length, so the question
        // names 1024 and not the typed number.
        QTest::keyClicks(sizes(dialog)->lineEdit(), "5");
        closeDialog(dialog, DialogClose::Ok);
    });
    EXPECT_EQ(runBufferSetupDialog(nullptr, std::nullopt), BufferSetupResult::Cut);
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"The capture has 10000 samples. Cut it to 1024?"});
    EXPECT_EQ(theSampleBuffer.length, 1024u);
}

} // namespace
