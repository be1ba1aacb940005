/*
 * Checks remark storage, listing, editing, searching and deletion against the one global sample
 * buffer, where remarks are NUL-terminated byte runs laid over sample positions. Tests write bytes
 * with writeRemark or setRemarkByte, act through RemarkEdit, RemarksList or the free functions,
 * then read the buffer back. Remarks have no identity beyond their bytes, so an overwrite can
 * split one run in two or join two into one. Several cases rest on exact offsets, so changing a
 * text's length changes the expected positions.
 */
#include "remarks.h"

#include "view_globals.h"

#include <string>
#include <vector>

namespace {

class RemarksTest : public ViewGlobals {
protected:
    // This override hides the base set-up, so the base has to be called explicitly.
    void SetUp() override {
        ViewGlobals::SetUp();
        theSettings.remarksEnabled = 1;
    }
    // The buffer outlives each test, and tests compare whole lists of positions, so leftover
    // remarks would upset a later comparison.
    void TearDown() override { theSampleBuffer.clearRemarks(); }

    // Lists the buffer afresh on each call, so it shows what is stored, independently of the
    // entries a RemarksList holds.
    static std::vector<std::uint32_t> positions() {
        std::vector<std::uint32_t> result;
        for (const RemarkEntry& entry : listRemarks(theSampleBuffer))
            result.push_back(entry.position);
        return result;
    }
};

TEST_F(RemarksTest, ListHasOneEntryPerRunInPositionOrder) {
    theSampleBuffer.writeRemark(500, "later");
    theSampleBuffer.writeRemark(0, "first");
    // "first" fills 0 to 4 and its NUL sits at 5, so a single NUL is enough to keep two runs
    // apart.
    theSampleBuffer.writeRemark(6, "touching"); // right after the NUL of "first"
    theSampleBuffer.setRemarkByte(300, 0xC8);   // a high byte still forms a run
    const std::vector<RemarkEntry> entries = listRemarks(theSampleBuffer);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].position, 0u);
    EXPECT_EQ(entries[0].text, "first");
    EXPECT_EQ(entries[1].position, 6u);
    EXPECT_EQ(entries[1].text, "touching");
    EXPECT_EQ(entries[2].position, 300u);
    EXPECT_EQ(entries[2].text, "\xC8");
    EXPECT_EQ(entries[3].position, 500u);
    EXPECT_EQ(entries[3].text, "later");

    // A run that crosses the capacity is listed from its start, text and all.
    theSampleBuffer.writeRemark(kBaseCapacity - 2, "edge");
    EXPECT_EQ(listRemarks(theSampleBuffer).back().position, kBaseCapacity - 2);
    EXPECT_EQ(listRemarks(theSampleBuffer).back().text, "edge");
}

TEST_F(RemarksTest, ShorterTextLeavesTheOldTailAsARemarkOfItsOwn) {
    theSampleBuffer.writeRemark(40, "eleven char");
    RemarkEdit edit(theSampleBuffer, 45);
    EXPECT_EQ(edit.position(), 40u);
    EXPECT_EQ(edit.text(), "eleven char");
    edit.setText("ab");
    // "ab" and its NUL take 40 to 42, so the old bytes from 43 on survive as "ven char".
    edit.store();
    EXPECT_EQ(positions(), (std::vector<std::uint32_t>{40, 43}));
    EXPECT_EQ(theSampleBuffer.remarkText(40), "ab");
    EXPECT_EQ(theSampleBuffer.remarkText(43), "ven char");
}

TEST_F(RemarksTest, EditStartsAtTheRemarkCoveringTheClickedSample) {
    theSampleBuffer.writeRemark(10, "abc");
    const struct {
        std::uint32_t menuSample, position;
        const char* text;
    } cases[] = {{10, 10, "abc"}, {12, 10, "abc"}, {13, 13, ""}, {9, 9, ""}};
    // "abc" covers 10 to 12. Sample 13 holds its NUL and 9 lies before it, so both open an empty
    // remark at the clicked sample.
    for (const auto& c : cases) {
        const RemarkEdit edit(theSampleBuffer, c.menuSample);
        EXPECT_EQ(edit.position(), c.position) << c.menuSample;
        EXPECT_EQ(edit.text(), c.text) << c.menuSample;
    }
    // A new remark on the NUL of the old one joins it into one run.
    RemarkEdit onNul(theSampleBuffer, 13);
    onNul.setText("de");
    // The "d" replaces the NUL at 13, leaving nothing between "abc" and "de".
    onNul.store();
    EXPECT_EQ(theSampleBuffer.remarkText(10), "abcde");
}

TEST_F(RemarksTest, NextSkipsTheShownTextAndHighBytes) {
    theSampleBuffer.writeRemark(100, "one");
    theSampleBuffer.setRemarkByte(200, 0x90);
    theSampleBuffer.writeRemark(300, "two");
    theViewState.firstSample = 7;

    RemarkEdit edit(theSampleBuffer, 50); // a new remark: the search starts right there
    // A successful step loads the found remark into the edit and also scrolls the view to it.
    ASSERT_TRUE(edit.next());
    EXPECT_EQ(edit.position(), 100u);
    EXPECT_EQ(edit.text(), "one");
    EXPECT_EQ(theViewState.firstSample, 100);
    ASSERT_TRUE(edit.next());
    // The lone high byte at 200 is passed over, although listRemarks would give it an entry.
    EXPECT_EQ(edit.position(), 300u);
    EXPECT_EQ(edit.text(), "two");

    edit.setText("typed");
    // A failed search leaves the typed text, the position and the view as they were.
    EXPECT_FALSE(edit.next());
    EXPECT_EQ(edit.position(), 300u);
    EXPECT_EQ(edit.text(), "typed");
    EXPECT_EQ(theViewState.firstSample, 300);

    // From inside a text, and from beyond the area.
    EXPECT_EQ(nextRemark(theSampleBuffer, 101), 300u);
    EXPECT_EQ(nextRemark(theSampleBuffer, kBaseCapacity + 5), std::nullopt);
}

TEST_F(RemarksTest, DeleteStopsAtAHighByte) {
    theSampleBuffer.writeRemark(20, "ab\xA0xy");
    deleteRemarkAt(theSampleBuffer, 20);
    EXPECT_EQ(theSampleBuffer.remarkByte(20), 0u);
    EXPECT_EQ(theSampleBuffer.remarkByte(21), 0u);
    // The high byte that halted the deletion now begins the remaining run, so it is listed at 22.
    EXPECT_EQ(positions(), (std::vector<std::uint32_t>{22}));
    EXPECT_EQ(theSampleBuffer.remarkText(22), "\xA0xy");

    // Runs up to the capacity and no further.
    theSampleBuffer.writeRemark(kBaseCapacity - 1, "tail");
    deleteRemarkAt(theSampleBuffer, kBaseCapacity - 1);
    EXPECT_EQ(theSampleBuffer.remarkByte(kBaseCapacity - 1), 0u);
    EXPECT_EQ(theSampleBuffer.remarkByte(kBaseCapacity), 0u);
    // Of "tail", the "t" just below the capacity and the "a" at it are cleared, while the "i" one
    // further stays.
    EXPECT_EQ(theSampleBuffer.remarks[kBaseCapacity + 1], 'i');
}

TEST_F(RemarksTest, ListDialogSelectsGoesToAndDeletes) {
    for (std::uint32_t p : {10u, 20u, 30u}) theSampleBuffer.writeRemark(p, "r" + std::to_string(p));
    RemarksList list(theSampleBuffer);
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.selected(), -1);
    EXPECT_EQ(list.selectedPosition(), std::nullopt);
    list.deleteSelected(); // nothing selected: nothing happens
    EXPECT_EQ(list.entries().size(), 3u);

    for (int bad : {-2, 3}) {
        list.select(bad);
        EXPECT_EQ(list.selected(), -1) << bad;
    }
    list.select(1);
    EXPECT_EQ(list.selectedPosition(), 20u);
    list.deleteSelected();
    EXPECT_EQ(positions(), (std::vector<std::uint32_t>{10, 30}));
    ASSERT_EQ(list.entries().size(), 2u);
    // The index stays at 1 after the deletion, where the entry for 30 has moved up.
    EXPECT_EQ(list.selected(), 1);
    EXPECT_EQ(list.selectedPosition(), 30u);
    list.deleteSelected(); // the last entry: nothing stands at its index any more
    EXPECT_EQ(list.selected(), -1);

    // The remark at 10 is still stored here, so this call has something to remove.
    list.deleteAll();
    EXPECT_TRUE(list.entries().empty());
    EXPECT_TRUE(positions().empty());
}

} // namespace
