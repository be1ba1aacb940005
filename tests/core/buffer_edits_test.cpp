/*
 * Exercises the edits that rewrite the capture in place: smoothing, inverting, stretching,
 * thinning, resampling and cropping. Each test fills the global sample buffer, calls one edit and
 * compares samples, length and the returned Redraw, which tells the caller how much to repaint.
 * Several edits work from the used part, which ends with the last change of value, and not from
 * the stored length. Edits that would outgrow the store ask through a message box, whose answer
 * has to be queued beforehand.
 */
#include "buffer_edits.h"

#include "fresh_capture.h"
#include "scripted_boxes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using BufferEditsTest = FreshCapture;

// Reads count samples starting at from, widened to unsigned so that failures print as numbers and
// not as characters.
std::vector<unsigned> samples(std::uint32_t from, std::uint32_t count) {
    std::vector<unsigned> values;
    for (std::uint32_t i = from; i < from + count; ++i) values.push_back(theSampleBuffer.sample(i));
    return values;
}

// A distinct value at every position below count; position count is left at 0x80.
std::vector<unsigned> ramp(std::uint32_t count) {
    // The values stay below 0x80, so the step to the empty sample at position count is the last
    // change in a fresh store. The used length is therefore count + 1.
    for (std::uint32_t i = 0; i < count; ++i) theSampleBuffer.setSample(i, (i * 7) % 128);
    return samples(0, count);
}

TEST_F(BufferEditsTest, LowPassSmoothsInPlaceAndReadsOnePastTheSpan) {
    theSettings.bufferSize = 5;
    const unsigned input[] = {0, 0, 255, 0, 0};
    for (std::uint32_t i = 0; i < 5; ++i) theSampleBuffer.setSample(i, input[i]);
    theSampleBuffer.length = 5;
    EXPECT_EQ(lowPass(), Redraw::Repaint);
    // Each result is the mean of the already smoothed left neighbour, the sample and its right
    // neighbour: (0 + 0 + 255) / 3 = 85, then (85 + 255 + 0) / 3 = 113, then 37. The last one
    // takes in the empty sample after the span: (37 + 0 + 128) / 3 = 55.
    EXPECT_EQ(samples(0, 6), (std::vector<unsigned>{0, 85, 113, 37, 55, kEmptySample}));
    EXPECT_EQ(theSampleBuffer.length, 5u);
}

TEST_F(BufferEditsTest, InvertTwiceRestoresAndKeepsTheLength) {
    theSettings.bufferSize = 1024;
    const std::vector<unsigned> before = ramp(1024);
    // Shorter than the buffer size, to show that the edit covers all 1024 samples and leaves the
    // length alone.
    theSampleBuffer.length = 300;
    EXPECT_EQ(invert(), Redraw::Repaint);
    EXPECT_EQ(samples(0, 3), (std::vector<unsigned>{255, 248, 241}));
    EXPECT_EQ(theSampleBuffer.sample(1024), kEmptySample);
    invert();
    EXPECT_EQ(samples(0, 1024), before);
    EXPECT_EQ(theSampleBuffer.length, 300u);
}

TEST_F(BufferEditsTest, ExpandDoublesUpToTheLastChange) {
    ramp(1000);
    const std::vector<unsigned> before = samples(0, 1001); // the last change is at 1000
    EXPECT_EQ(expand(), Redraw::RefreshAll);
    // Positions 0 to 1000 are 1001 samples, each written twice.
    EXPECT_EQ(theSampleBuffer.length, 2002u);
    for (std::uint32_t k = 0; k <= 1000; ++k) {
        ASSERT_EQ(theSampleBuffer.sample(2 * k), before[k]) << k;
        ASSERT_EQ(theSampleBuffer.sample(2 * k + 1), before[k]) << k;
    }
}

TEST_F(BufferEditsTest, ExpandLooksOnlyAtTheConfiguredChannels) {
    theSettings.channelCount = 1;
    theSampleBuffer.setSample(10, 0x81);
    theSampleBuffer.setSample(500, 0x82); // differs from 0x80 only on channel 2
    expand();
    // On channel 1 the last change is the fall back at position 11, so 12 samples double to 24.
    // Counting channel 2 would have taken the change at 501.
    EXPECT_EQ(theSampleBuffer.length, 24u);
    EXPECT_EQ(theSampleBuffer.valueMask, 0x01u);
}

TEST_F(BufferEditsTest, ExpandOfAFullBufferAsksFirst) {
    // Well past 0x40000, half the store, so the doubled capture cannot fit.
    theSampleBuffer.setSample(0x50000, 1);
    {
        ScriptedBoxes boxes;
        boxes.answer(box::IdCancel);
        // An arbitrary length that must survive a cancelled edit.
        theSampleBuffer.length = 9;
        EXPECT_EQ(expand(), Redraw::Nothing);
        ASSERT_EQ(boxes.texts(), std::vector<std::string>{kExpandTooBig});
        EXPECT_EQ(boxes.shown[0].type, box::OkCancel | box::IconInformation);
        EXPECT_EQ(theSampleBuffer.length, 9u);
        EXPECT_EQ(theSampleBuffer.sample(0x50000), 1u);
    }
    ScriptedBoxes boxes;
    boxes.answer(box::IdOk);
    theSampleBuffer.setSample(0x3FFFF, 5);
    EXPECT_EQ(expand(), Redraw::RefreshAll);
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity);
    // The last source sample that still fits is 0x3FFFF, which lands on 0x7FFFE and 0x7FFFF.
    // Everything after it is cut off.
    EXPECT_EQ(samples(0x7FFFE, 2), (std::vector<unsigned>{5, 5}));
    EXPECT_EQ(theSampleBuffer.sample(0x7FFFD), kEmptySample);
}

TEST_F(BufferEditsTest, ExpandMovesRemarksWithoutLeavingFragments) {
    theSettings.remarksEnabled = 1;
    ramp(20);
    theSampleBuffer.writeRemark(1, "abc");
    theSampleBuffer.writeRemark(5, "de");
    theSampleBuffer.writeRemark(9, "f");
    expand();
    EXPECT_EQ(theSampleBuffer.remarkText(2), "abc");
    EXPECT_EQ(theSampleBuffer.remarkText(10), "de");
    EXPECT_EQ(theSampleBuffer.remarkText(18), "f");
    std::vector<std::uint32_t> starts;
    // A remark starts where a non-zero byte follows a zero one or the beginning. Bytes left behind
    // at an old position would show up as an extra start.
    for (std::uint32_t p = 0; p < 60; ++p)
        if (theSampleBuffer.remarkByte(p) && (p == 0 || !theSampleBuffer.remarkByte(p - 1)))
            starts.push_back(p);
    EXPECT_EQ(starts, (std::vector<std::uint32_t>{2, 10, 18}));
}

TEST_F(BufferEditsTest, ExpandLeavesRemarksWhenTheyAreDisabled) {
    theSettings.remarksEnabled = 1;
    theSampleBuffer.writeRemark(3, "x");
    // The remark is written while remarks are on; switching them off afterwards must keep expand
    // from moving it to 6.
    theSettings.remarksEnabled = 0;
    ramp(20);
    expand();
    EXPECT_EQ(theSampleBuffer.remarkText(3), "x");
    EXPECT_EQ(theSampleBuffer.remarkByte(6), 0u);
}

TEST_F(BufferEditsTest, CompressKeepsEverySecondSample) {
    const std::vector<unsigned> before = ramp(2000);
    theSampleBuffer.length = 1000;
    EXPECT_EQ(compress(), Redraw::RefreshAll);
    EXPECT_EQ(theSampleBuffer.length, 500u);
    for (std::uint32_t i = 0; i < 500; ++i) ASSERT_EQ(theSampleBuffer.sample(i), before[2 * i]);

    theSampleBuffer.length = kBaseCapacity; // reads run up to the end of the storage
    compress();
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity / 2);
}

TEST_F(BufferEditsTest, ResampleUpDoublesEachSample) {
    ramp(99); // used length 100
    const std::vector<unsigned> before = samples(0, 101);
    EXPECT_EQ(resample(2000000), Redraw::RefreshAll);
    // The used length 100 doubles to 200, and trunc(200 + 1) + 1 gives 202.
    EXPECT_EQ(theSampleBuffer.length, 202u);
    for (std::uint32_t i = 0; i < 200; ++i) ASSERT_EQ(theSampleBuffer.sample(i), before[i / 2]);
    EXPECT_EQ(theSampleBuffer.sample(200), kEmptySample); // the old sample 100
    EXPECT_EQ(theSampleBuffer.sample(202), kEmptySample);
    // The edit leaves the clock setting as it was.
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 1000000u); // a copy: the record is packed
}

TEST_F(BufferEditsTest, ResampleDownKeepsEverySecondSample) {
    const std::vector<unsigned> before = ramp(200); // used length 201
    resample(500000);
    EXPECT_EQ(theSampleBuffer.length, 102u); // trunc(201 x 0.5 + 1) + 1
    for (std::uint32_t i = 0; i < 100; ++i) ASSERT_EQ(theSampleBuffer.sample(i), before[2 * i]);
    EXPECT_EQ(samples(100, 3), (std::vector<unsigned>(3, kEmptySample)));
}

TEST_F(BufferEditsTest, ResampleToTheSameOrAZeroRateChangesNothing) {
    ramp(100);
    for (std::uint32_t rate : {1000000u, 0u}) {
        // A marker length, which would change if the edit ran.
        theSampleBuffer.length = 5;
        EXPECT_EQ(resample(rate), Redraw::Nothing);
        EXPECT_EQ(theSampleBuffer.length, 5u);
    }
    // A zero clock gives no ratio to work with, so this too is refused.
    theSettings.clockHz = 0;
    EXPECT_EQ(resample(1000), Redraw::Nothing);
}

TEST_F(BufferEditsTest, ResampleBeyondTheCapacityAsksAndCuts) {
    // The used length is 0x40001, so doubling passes the capacity of 0x80000 by a little.
    ramp(0x40000);
    {
        ScriptedBoxes boxes;
        boxes.answer(box::IdCancel);
        theSampleBuffer.length = 9;
        EXPECT_EQ(resample(2000000), Redraw::Nothing);
        ASSERT_EQ(boxes.texts(), std::vector<std::string>{kResampleTooBig});
        EXPECT_EQ(boxes.shown[0].type, box::OkCancel | box::IconInformation);
        EXPECT_EQ(theSampleBuffer.length, 9u);
    }
    ScriptedBoxes boxes;
    boxes.answer(box::IdOk);
    const std::vector<unsigned> before = samples(0, 0x40000);
    EXPECT_EQ(resample(2000000), Redraw::RefreshAll);
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity); // c = 262143, f = 524287
    EXPECT_EQ(theSampleBuffer.sample(0x7FFFE), before[0x3FFFF]);
}

TEST_F(BufferEditsTest, ExtremeRatiosStayInsideTheCapacity) {
    ramp(1000);
    theSettings.clockHz = 20000000;
    EXPECT_EQ(resample(1), Redraw::RefreshAll); // one step spans far beyond the storage
    // The ratio is tiny, so trunc(1001 x 0.00000005 + 1) + 1 leaves 2.
    EXPECT_EQ(theSampleBuffer.length, 2u);
    EXPECT_EQ(theSampleBuffer.sample(1), kEmptySample);

    ScriptedBoxes boxes;
    boxes.answer(box::IdOk);
    theSettings.clockHz = 1;
    EXPECT_EQ(resample(20000000), Redraw::RefreshAll);
    EXPECT_LE(theSampleBuffer.length, kBaseCapacity);

    // Alternating values put the last change on the final sample, so the used part is the whole
    // store.
    for (std::uint32_t i = 0; i < kBaseCapacity; ++i) theSampleBuffer.setSample(i, i & 1);
    theSettings.clockHz = 20000000;
    boxes.answer(box::IdOk);
    EXPECT_EQ(resample(20000001), Redraw::RefreshAll); // a ratio that rounds to 1
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity);
}

TEST_F(BufferEditsTest, CropKeepsTheSelection) {
    theSettings.remarksEnabled = 1;
    const std::vector<unsigned> before = ramp(1000);
    theSampleBuffer.writeRemark(150, "r");
    // The end is exclusive: 100 to 300 keeps 200 samples, and the remark at 150 moves to 50.
    SampleSelection selection{100, 300, true};
    EXPECT_EQ(crop(selection), Redraw::RefreshAll);
    EXPECT_EQ(theSampleBuffer.length, 200u);
    EXPECT_EQ(samples(0, 200), std::vector<unsigned>(before.begin() + 100, before.begin() + 300));
    // What lay behind the kept part is cleared, up to the old end of the ramp.
    EXPECT_EQ(theSampleBuffer.sample(200), kEmptySample);
    EXPECT_EQ(theSampleBuffer.sample(999), kEmptySample);
    EXPECT_EQ(theSampleBuffer.remarkText(50), "r");
    // The selection is passed by reference and reset, since its positions no longer fit the
    // cropped capture.
    EXPECT_FALSE(selection.active);
    EXPECT_EQ(selection.begin, -1);
    EXPECT_EQ(selection.end, -1);
}

TEST_F(BufferEditsTest, CropWithoutSelectionTrimsToTheUsedPart) {
    ramp(1000);
    SampleSelection none;
    EXPECT_EQ(crop(none), Redraw::RefreshAll);
    EXPECT_EQ(theSampleBuffer.length, 1001u);

    // Valid bounds count for nothing while the selection is inactive. Had they been used, sample 1
    // would hold 101 x 7 mod 128 = 67 and not 7.
    SampleSelection inactive{100, 300, false};
    EXPECT_EQ(crop(inactive), Redraw::RefreshAll);
    EXPECT_EQ(theSampleBuffer.length, 1001u);
    EXPECT_EQ(theSampleBuffer.sample(1), 7u);
}

TEST_F(BufferEditsTest, EmptyOrInvalidSelectionIsNoCrop) {
    ramp(1000);
    // Unlike an inactive selection, an active one that is empty, reversed or negative does not
    // fall back to trimming. The edit is refused and the selection stays active.
    for (SampleSelection selection :
         {SampleSelection{300, 300, true}, SampleSelection{300, 100, true},
          SampleSelection{-1, 100, true}}) {
        theSampleBuffer.length = 9;
        EXPECT_EQ(crop(selection), Redraw::Nothing);
        EXPECT_TRUE(selection.active);
        EXPECT_EQ(theSampleBuffer.length, 9u);
        EXPECT_EQ(theSampleBuffer.sample(1), 7u);
    }
}

} // namespace
