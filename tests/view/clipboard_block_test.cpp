/*
 * Checks how a run of samples is copied, cut, decoded and pasted as a block: a four-byte count,
 * low byte first, then one byte per sample. The fixture fills the shared sample buffer with a
 * known pattern; tests then set the selection or cursor in the shared view state, call the block
 * functions and read buffer and view state back. Since a cut changes both, loops over cuts run
 * SetUp again. The last tests stop long edits partway and answer scripted message boxes.
 */
#include "clipboard_block.h"

#include "view_geometry.h"
#include "view_globals.h"

#include "capture_state.h"
#include "scripted_boxes.h"
#include "stopping_progress.h"

#include <vector>

namespace {

class ClipboardBlockTest : public ViewGlobals {
protected:
    void SetUp() override {
        ViewGlobals::SetUp();
        theSampleBuffer.length = 1000;
        // Stored as a byte, so sample 150 (1051) reads back as 27. Neighbours differ by 7 and the
        // pattern repeats only after 256 samples, so a shift by a wrong number of places shows up.
        for (std::uint32_t i = 0; i < 1000; ++i) theSampleBuffer.setSample(i, i * 7 + 1);
    }

    static void select(std::int32_t begin, std::int32_t end, std::int32_t active = 1) {
        theViewState.selBegin = begin;
        theViewState.selEnd = end;
        theViewState.selActive = active;
    }

    // The header comes from count, not from the number of samples, so a test can build a block
    // whose count is wrong.
    static std::vector<std::uint8_t> block(std::uint32_t count, std::vector<std::uint8_t> samples) {
        std::vector<std::uint8_t> bytes{
            static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
            static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
        bytes.insert(bytes.end(), samples.begin(), samples.end());
        return bytes;
    }

    // The decoded block points into bytes, which must therefore outlive pasteBlock. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    static void paste(const std::vector<std::uint8_t>& bytes, std::int32_t cursor) {
        theViewState.cursorSample = cursor;
        const std::optional<DecodedBlock> decoded = decodeBlock(bytes);
        ASSERT_TRUE(decoded);
        pasteBlock(*decoded);
    }
};

TEST_F(ClipboardBlockTest, CopyWritesTheCountThenTheSelectedSamples) {
    select(100, 150);
    const std::optional<std::vector<std::uint8_t>> copied = copySelection();
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->size(), 54u);
    EXPECT_EQ(std::vector<std::uint8_t>(copied->begin(), copied->begin() + 4),
              (std::vector<std::uint8_t>{50, 0, 0, 0}));
    for (std::uint32_t i = 0; i < 50; ++i)
        EXPECT_EQ((*copied)[4 + i], theSampleBuffer.sample(100 + i)) << i;

    // An active but empty selection is still a usable one: it gives a block with a zero count, not
    // a missing block.
    select(300, 300);
    EXPECT_EQ(copySelection(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(ClipboardBlockTest, CopyGivesNoBlockWithoutAUsableSelection) {
    const struct {
        std::int32_t begin, end, active;
    } cases[] = {{100, 150, 0}, {-1, -1, 1}, {200, -1, 1}, {-1, 0, 1}, {150, 100, 1}};
    for (const auto& c : cases) {
        select(c.begin, c.end, c.active);
        EXPECT_FALSE(copySelection()) << c.begin << ".." << c.end << " active " << c.active;
    }
    // A bound past the storage copies up to the last position.
    select(0x7FFF0, 0x90000);
    ASSERT_TRUE(copySelection());
    EXPECT_EQ(copySelection()->size(), 4u + 16u);
}

TEST_F(ClipboardBlockTest, DecodeNeverReadsPastTheBytesGiven) {
    EXPECT_FALSE(decodeBlock(std::vector<std::uint8_t>{}));
    EXPECT_FALSE(decodeBlock(std::vector<std::uint8_t>{1, 0, 0}));
    const struct {
        std::vector<std::uint8_t> bytes;
        std::uint32_t count;
    } cases[] = {
        {block(0, {}), 0},
        {block(3, {9, 8, 7}), 3},
        {block(2, {9, 8, 7, 6}), 2},             // trailing bytes are ignored
        {block(100, {9, 8, 7}), 3},              // a lying count is cut to the bytes present
        {block(0xFFFFFFFF, {}), 0},              //
        {block(0x01000002, {1, 2, 3, 4, 5}), 5}, // all four count bytes are read
    };
    for (const auto& c : cases) {
        const std::optional<DecodedBlock> decoded = decodeBlock(c.bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->count, c.count);
        ASSERT_EQ(decoded->samples.size(), c.count);
        // The samples are a view into the caller's bytes just behind the header, not a copy, so
        // those bytes must stay alive while the block is in use.
        EXPECT_EQ(decoded->samples.data(), c.bytes.data() + 4);
    }
}

TEST_F(ClipboardBlockTest, CopiedBlockPastesBackElsewhere) {
    select(10, 40);
    const std::vector<std::uint8_t> copied = *copySelection();
    // Samples 10 to 39 go to 600 to 629. The ranges do not overlap, so the source can still be
    // compared, and 630 must keep its old value.
    paste(copied, 600);
    for (std::uint32_t i = 0; i < 30; ++i)
        EXPECT_EQ(theSampleBuffer.sample(600 + i), theSampleBuffer.sample(10 + i)) << i;
    EXPECT_EQ(theSampleBuffer.sample(630), (630u * 7 + 1) & 0xFF);
    // The pasted range becomes the selection and the cursor moves behind it, so a second paste
    // would continue where this one ended.
    EXPECT_EQ(theViewState.selBegin, 600);
    EXPECT_EQ(theViewState.selEnd, 630);
    EXPECT_EQ(theViewState.cursorSample, 630);
    EXPECT_EQ(theViewState.selActive, 1);
}

TEST_F(ClipboardBlockTest, CutRemovesTheSelectionAndItsRemarks) {
    theSettings.remarksEnabled = 1;
    theSampleBuffer.writeRemark(160, "r");
    select(100, 150);
    EXPECT_EQ(cutSelection(), Redraw::RefreshAll);
    EXPECT_EQ(theSampleBuffer.length, 950u);
    EXPECT_EQ(theSampleBuffer.sample(100), (150u * 7 + 1) & 0xFF);
    EXPECT_EQ(theSampleBuffer.sample(949), (999u * 7 + 1) & 0xFF);
    // Places freed by the cut are refilled with 128, checked at the new end, the old end and the
    // last storage position.
    for (std::uint32_t i : {950u, 999u, 0x7FFFFu}) EXPECT_EQ(theSampleBuffer.sample(i), 128u) << i;
    // The remark lay behind the cut range, so it moves down 50 places with its sample, from 160 to
    // 110.
    EXPECT_EQ(theSampleBuffer.remarkText(110), "r");
    EXPECT_EQ(theViewState.selActive, 0);
    EXPECT_EQ(theViewState.selBegin, -1);
    EXPECT_EQ(theViewState.selEnd, -1);
}

TEST_F(ClipboardBlockTest, CutAtTheEndKeepsTheLastSampleButCopiesTheSelectionAsItWas) {
    for (std::int32_t end : {1000, 5000}) {
        // The previous pass shortened the capture and cleared the selection, so the buffer is
        // filled afresh.
        SetUp();
        select(900, end);
        const std::optional<std::vector<std::uint8_t>> copied = copySelection();
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->size(), 4u + static_cast<std::uint32_t>(end - 900)) << end;
        EXPECT_EQ(cutSelection(), Redraw::RefreshAll);
        // The cut's end is limited to 999, the last sample, so 900 to 998 go: 1000 - 99 = 901, and
        // old sample 999 lands at 900. The copy is not limited this way and holds 100 or 4100
        // samples.
        EXPECT_EQ(theSampleBuffer.length, 901u) << end;
        EXPECT_EQ(theSampleBuffer.sample(900), (999u * 7 + 1) & 0xFF) << end;
        EXPECT_EQ(theSampleBuffer.sample(901), 128u) << end;
    }
}

TEST_F(ClipboardBlockTest, CutWithNothingLeftAfterClampingOnlyClearsTheSelection) {
    const struct {
        std::int32_t begin, end;
    } cases[] = {{1200, 1300}, {999, 999}, {2000, -1}, {-1, 0}, {500, 400}};
    for (const auto& c : cases) {
        SetUp();
        select(c.begin, c.end);
        EXPECT_EQ(cutSelection(), Redraw::Repaint) << c.begin << ".." << c.end;
        EXPECT_EQ(theSampleBuffer.length, 1000u);
        EXPECT_EQ(theSampleBuffer.sample(500), (500u * 7 + 1) & 0xFF);
        EXPECT_EQ(theViewState.selActive, 0);
        EXPECT_EQ(theViewState.selBegin, -1);
        EXPECT_EQ(theViewState.selEnd, -1);
    }
    // An inactive selection is not even cleared: its bounds stay and nothing needs redrawing.
    select(100, 150, 0);
    EXPECT_EQ(cutSelection(), Redraw::Nothing);
    EXPECT_EQ(theViewState.selBegin, 100);

    // An empty capture.
    theSampleBuffer.length = 0;
    select(0, 10);
    // Without samples there is no last position to limit the end to; the length has to stay 0 and
    // not wrap below it.
    EXPECT_EQ(cutSelection(), Redraw::Repaint);
    EXPECT_EQ(theSampleBuffer.length, 0u);
}

TEST_F(ClipboardBlockTest, PasteStopsAtTheLastSamplePosition) {
    paste(block(50, std::vector<std::uint8_t>(50, 7)), 0x7FFF0);
    for (std::uint32_t i = 0x7FFF0; i < 0x80000; ++i) EXPECT_EQ(theSampleBuffer.sample(i), 7u);
    EXPECT_EQ(theSampleBuffer.sample(0x80000), 128u);
    EXPECT_EQ(theViewState.selBegin, 0x7FFF0);
    EXPECT_EQ(theViewState.selEnd, 0x80000);
    EXPECT_EQ(theViewState.cursorSample, 0x80000);
    // The length is the position of the last change plus 2. The 7s begin at 0x7FFF0; the step back
    // to 128 would be at 0x80000, outside the storage, and does not count.
    EXPECT_EQ(theSampleBuffer.length, 0x7FFF2u);

    // The change at the very last position would ask for one sample more than there is.
    paste(block(2, {1, 2}), 0x7FFFE);
    // The step from 1 to 2 is at 0x7FFFF, and 0x7FFFF + 2 = 0x80001 is cut to 0x80000.
    EXPECT_EQ(theSampleBuffer.length, 0x80000u);

    // From past the end nothing is written.
    paste(block(3, {1, 2, 3}), 0x80000);
    EXPECT_EQ(theSampleBuffer.sample(0x80000), 128u);
    EXPECT_EQ(theViewState.selBegin, 0x80000);
    EXPECT_EQ(theViewState.selEnd, 0x80000);
}

// Bounds 2^32 and more past the start (a pointer far right of a long capture zoomed out) lie
// past the storage: they are never taken modulo 2^32 for a position near the start.
TEST_F(ClipboardBlockTest, BoundsPast32BitsStayPastTheStorage) {
    constexpr std::int64_t k2e32 = std::int64_t{1} << 32;
    theViewState = ViewState{0, 0, k2e32 + 100, k2e32 + 150, 1};
    // Cut to 32 bits the bounds would be 100 and 150 and copy 50 samples. Held at the storage's
    // end they meet, which gives an empty block.
    EXPECT_EQ(copySelection(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(cutSelection(), Redraw::Repaint);
    EXPECT_EQ(theSampleBuffer.length, 1000u);
    EXPECT_EQ(theSampleBuffer.sample(100), (100u * 7 + 1) & 0xFF);

    theViewState.cursorSample = k2e32 + 5;
    // The paste helper takes a 32-bit cursor, so this test sets the cursor itself. The bytes need
    // a name because the decoded block points into them.
    const std::vector<std::uint8_t> bytes = block(3, {1, 2, 3});
    pasteBlock(*decodeBlock(bytes));
    EXPECT_EQ(theSampleBuffer.sample(5), (5u * 7 + 1) & 0xFF);
    EXPECT_EQ(theViewState.selBegin, k2e32 + 5);
    EXPECT_EQ(theViewState.selEnd, k2e32 + 5);
}

TEST_F(ClipboardBlockTest, PasteRecomputesTheLengthFromTheContent) {
    // Mid-scale samples over the end of the capture run into the mid-scale tail.
    paste(block(600, std::vector<std::uint8_t>(600, 128)), 500);
    // The last change is at 500, where the 128s begin, hence 500 + 2.
    EXPECT_EQ(theSampleBuffer.length, 502u);
    EXPECT_EQ(theSampleBuffer.sample(499), (499u * 7 + 1) & 0xFF);

    // Changes past the old end lengthen it.
    paste(block(2, {1, 2}), 3000);
    // The samples return to 128 at 3002, hence 3002 + 2.
    EXPECT_EQ(theSampleBuffer.length, 3004u);
}

TEST_F(ClipboardBlockTest, PasteOfALyingBlockWritesOnlyTheSamplesPresent) {
    paste(block(100, {5, 6, 7}), 200);
    EXPECT_EQ(theSampleBuffer.sample(202), 7u);
    EXPECT_EQ(theSampleBuffer.sample(203), (203u * 7 + 1) & 0xFF);
    EXPECT_EQ(theViewState.selEnd, 203);
}

TEST_F(ClipboardBlockTest, PasteEndPastTheRightEdgeScrollsItIntoView) {
    theSampleBuffer.length = 0x80000;
    theSettings.zoom = 128;
    ViewGeometry g;
    g.update(1042, 8, 13); // 1000 samples across, 17 per scroll position
    ASSERT_EQ(g.visibleSamples, 1000u);
    ASSERT_EQ(g.scrollStep, 17);

    theViewState.firstSample = 0;
    theViewState.cursorSample = 1000; // just at the edge
    EXPECT_FALSE(revealPasteEnd(g, 0));
    EXPECT_EQ(theViewState.firstSample, 0);

    theViewState.cursorSample = 5000;
    EXPECT_TRUE(revealPasteEnd(g, 0));
    // The view starts at a whole scroll step: 5000 - 1000 = 4000, and 4000 / 17 gives position
    // 235, first sample 3995. The cursor is then 1005 samples from the start.
    EXPECT_EQ(g.scrollPos, 4000 / 17);
    EXPECT_EQ(theViewState.firstSample, 17 * (4000 / 17));
    const std::int32_t shown = theViewState.cursorSample - theViewState.firstSample;
    EXPECT_LE(shown, 1000 + 17);
    EXPECT_GE(shown, 1000);
}

TEST_F(ClipboardBlockTest, CutAndPasteReachTheEndOfALongStoreAndAStopLeavesItAsItWas) {
    constexpr std::uint32_t n = 10'000'000;
    ASSERT_TRUE(theSampleBuffer.holdCapture(n));
    randomCapture(3, n); // remarks off: only the samples
    StoppingProgress progress;
    const CaptureState before = captureState();

    select(1000, 2000);
    const std::optional<std::vector<std::uint8_t>> copied = copySelection();
    ASSERT_TRUE(copied);
    progress.stopAt(2);
    // A stopped cut still asks for a full refresh, but samples and history must be as before, with
    // no step left to undo.
    EXPECT_EQ(cutSelection(), Redraw::RefreshAll);
    EXPECT_EQ(progress.windows, std::vector<std::string>{"Cut"});
    EXPECT_TRUE(captureState() == before);
    EXPECT_FALSE(theEditHistory.canUndo());
    progress.stopAt(0);
    select(1000, 2000);
    EXPECT_EQ(cutSelection(), Redraw::RefreshAll);
    EXPECT_EQ(theSampleBuffer.length, n - 1000);
    EXPECT_EQ(theSampleBuffer.sample(1000), before.samples[2000]);
    EXPECT_EQ(theSampleBuffer.sample(n - 1001), before.samples[n - 1]);
    // Undo restores the capture for the paste below and leaves the cut as a step to redo, which
    // the stopped paste must not discard.
    ASSERT_TRUE(theEditHistory.undo());
    ASSERT_TRUE(captureState() == before);

    // A block longer than a few chunks, pasted to end just before the capture's end.
    const std::uint32_t count = 3 * kEditChunk;
    std::vector<std::uint8_t> samples(count, 0x5A);
    // A different last byte shows whether the final chunk was written to its end. It belongs at n
    // - 11, and n - 10 is the first sample left alone.
    samples.back() = 0xA5;
    const std::uint32_t at = n - count - 10;
    progress.stopAt(2);
    paste(block(count, samples), at);
    EXPECT_TRUE(captureState() == before);
    EXPECT_EQ(theEditHistory.redoName(), "Cut");
    progress.stopAt(0);
    paste(block(count, samples), at);
    EXPECT_EQ(theSampleBuffer.sample(at), 0x5Au);
    EXPECT_EQ(theSampleBuffer.sample(n - 11), 0xA5u);
    EXPECT_EQ(theSampleBuffer.sample(n - 10), before.samples[n - 10]);
    EXPECT_EQ(theViewState.selEnd, n - 10);
}

TEST_F(ClipboardBlockTest, ABlockAbove256MiBIsCopiedOnlyWhenTheUserSaysYes) {
    const std::uint32_t largest = (256u << 20) - kBlockHeaderBytes; // exactly 256 MiB
    {
        ScriptedBoxes boxes;
        EXPECT_TRUE(largeBlockAccepted(largest));
        EXPECT_TRUE(boxes.shown.empty());
    }
    for (const int answer : {box::IdYes, box::IdNo}) {
        ScriptedBoxes boxes;
        boxes.answer(answer);
        // One sample more makes 256 MiB and one byte, which the question rounds up to 257 MiB.
        EXPECT_EQ(largeBlockAccepted(largest + 1), answer == box::IdYes);
        ASSERT_EQ(boxes.texts(), std::vector<std::string>{
                                     "The selection takes 257 MiB on the clipboard. Copy it?"});
        EXPECT_EQ(boxes.shown[0].type, box::YesNo | box::IconQuestion);
    }
}

TEST_F(ClipboardBlockTest, ADamagedOrShortBlockFromAnotherProgramSaysSo) {
    const struct {
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> said;
        std::uint32_t count;
    } cases[] = {
        {{7, 0, 0}, {kDamagedBlock}, 0},
        {block(10, {1, 2, 3}),
         {"The clipboard's block of samples is cut short: 3 of its 10 samples were pasted."},
         3},
        {block(0xFFFFFFFF, {}),
         {"The clipboard's block of samples is cut short: 0 of its 4294967295 samples were "
          "pasted."},
         0},
        {block(2, {1, 2, 3}), {}, 2},
    };
    for (const auto& c : cases) {
        ScriptedBoxes boxes;
        const std::optional<DecodedBlock> read = readBlock(c.bytes);
        EXPECT_EQ(boxes.texts(), c.said);
        // A missing block counts as 0 here, so only the message tells it from a block cut short to
        // no samples.
        EXPECT_EQ(read ? read->count : 0u, c.count);
    }
}

} // namespace
