/*
 * Pins down how the sample store behaves at its edges: change searches, moves, fills, packing,
 * remarks and growth. An area holds the capacity's positions followed by slack, part of which
 * carries the fill value, so many tests write just below, at and just past the capacity. Most
 * share theSampleBuffer, theSettings and the edit history, hence the fixture and the explicit
 * resets between passes; value masks and the remarks flag stay in force until set again. The
 * long-capture tests repeat the checks at one position past the base and at ten million, and
 * compare the remark index with a plain scan of the bytes.
 */
#include "sample_buffer.h"

#include "edit_history.h"
#include "fresh_capture.h"
#include "scripted_boxes.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

using SampleBufferTest = FreshCapture;

void alternate(SampleBuffer& buffer, std::uint32_t count) {
    // Every position from 1 on differs from the one before. With 100 samples the last is a 1 at
    // position 99, so the final change is at 100, where the fill begins.
    for (std::uint32_t i = 0; i < count; ++i) buffer.setSample(i, i % 2);
}

TEST_F(SampleBufferTest, ClearedBufferHasNoChange) {
    // A value that no search should leave behind, so the 0 below shows that activeSpan writes it
    // even when there is no change.
    std::uint32_t start = 99;
    EXPECT_EQ(theSampleBuffer.lastChange(), 0u);
    EXPECT_EQ(theSampleBuffer.usedLength(), 1u);
    EXPECT_EQ(theSampleBuffer.activeSpan(start), 0u);
    EXPECT_EQ(start, 0u);
}

TEST_F(SampleBufferTest, ChangeSearchesSeeTheFillAfterTheData) {
    alternate(theSampleBuffer, 100);
    EXPECT_EQ(theSampleBuffer.lastChange(), 100u);
    EXPECT_EQ(theSampleBuffer.usedLength(), 101u);

    theSampleBuffer.clear();
    theSampleBuffer.setSample(1000, 1);
    theSampleBuffer.setSample(1500, 1);
    std::uint32_t start = 0;
    // The two samples stand out from the fill, with changes at 1000, 1001, 1500 and 1501. The span
    // runs from one position before the first change, 999, to the last, 1501, which makes 503
    // positions.
    EXPECT_EQ(theSampleBuffer.activeSpan(start), 1501u - 999u + 1u);
    EXPECT_EQ(start, 999u);
}

// The searches step over several positions at a time; a single change must be found at every
// offset within such a step, at both ends of the buffer and in a buffer shorter than a step.
TEST_F(SampleBufferTest, ChangeSearchesFindASingleChangeAtAnyPosition) {
    for (std::uint32_t pos : {1u, 2u, 7u, 8u, 9u, 10u, 15u, 16u, 17u, 4097u, 0x7FFF0u, 0x7FFF7u,
                              0x7FFF8u, 0x7FFF9u, 0x7FFFEu, 0x7FFFFu}) {
        SCOPED_TRACE(pos);
        // Ones below pos and zeros from there to the end of the capacity leave pos as the single
        // change, with no fill among the searched positions to add another.
        for (std::uint32_t i = 0; i < kBaseCapacity; ++i) theSampleBuffer.setSample(i, i < pos);
        std::uint32_t start = 0;
        EXPECT_EQ(theSampleBuffer.lastChange(), pos);
        EXPECT_EQ(theSampleBuffer.activeSpan(start), 2u);
        EXPECT_EQ(start, pos - 1);
        // The values 0 and 1 differ in bit 0 alone, so this mask sees the change and 0xFE hides
        // it. The full mask is restored for the next position.
        theSampleBuffer.setValueMask(0x01);
        EXPECT_EQ(theSampleBuffer.lastMaskedChange(), pos);
        theSampleBuffer.setValueMask(0xFE);
        EXPECT_EQ(theSampleBuffer.lastMaskedChange(), 0u);
        theSampleBuffer.setValueMask(0xFF);
    }
    for (std::uint32_t capacity : {1u, 2u, 9u, 10u, 17u}) {
        SCOPED_TRACE(capacity);
        SampleBuffer small(capacity);
        std::uint32_t start = 0;
        EXPECT_EQ(small.lastChange(), 0u);
        small.setSample(capacity, 1); // slack: beyond the searched positions
        EXPECT_EQ(small.lastChange(), 0u);
        EXPECT_EQ(small.activeSpan(start), 0u);
        small.setSample(capacity - 1, 1);
        // With a capacity of 1 there is no earlier position to differ from, so even a written
        // sample is no change.
        EXPECT_EQ(small.lastChange(), capacity > 1 ? capacity - 1 : 0u);
    }
}

TEST_F(SampleBufferTest, MaskedChangeIgnoresMaskedBits) {
    theSampleBuffer.setSample(10, 0x81); // differs from 0x80 only in bit 0
    theSampleBuffer.setValueMask(0xFE);
    EXPECT_EQ(theSampleBuffer.lastMaskedChange(), 0u);
    theSampleBuffer.setValueMask(0x01);
    // Position 10 differs from its neighbours, and the return to the fill at 11 is the last
    // change.
    EXPECT_EQ(theSampleBuffer.lastMaskedChange(), 11u);
}

TEST_F(SampleBufferTest, MoveIsClampedAtTheEndAndCarriesRemarksOnlyWhenEnabled) {
    for (std::uint32_t i = 0; i < 100; ++i) theSampleBuffer.setSample(i, i);
    // Only 16 positions remain from 0x7FFF0 to the capacity 0x80000, so samples 0 to 15 arrive and
    // the slack stays untouched.
    theSampleBuffer.moveSamples(0x7FFF0, 0, 100);
    EXPECT_EQ(theSampleBuffer.sample(0x7FFFF), 15u);
    EXPECT_EQ(theSampleBuffer.sample(0x80000), kEmptySample);

    theSettings.remarksEnabled = 1;
    theSampleBuffer.writeRemark(5, "x");
    // The remark at 5 was stored while the flag was on. With it off, the move must leave the
    // remark area alone although the samples move.
    theSettings.remarksEnabled = 0;
    theSampleBuffer.moveSamples(0, 5, 10);
    EXPECT_EQ(theSampleBuffer.remarkText(5), "x");
    EXPECT_EQ(theSampleBuffer.remarkByte(0), 0u);
    theSettings.remarksEnabled = 1;
    theSampleBuffer.moveSamples(0, 5, 10);
    EXPECT_EQ(theSampleBuffer.remarkText(0), "x");
}

TEST_F(SampleBufferTest, ConstructionClearsBothAreasAndZeroesTheRestOfTheSlack) {
    constexpr std::uint32_t kCapacity = 4096;
    {
        // Leaves dirty memory of the same size behind for the next allocation to pick up.
        SampleBuffer dirty(kCapacity);
        std::fill_n(dirty.samples.get(), dirty.areaSize(), 0x5A);
        std::fill_n(dirty.remarks.get(), dirty.areaSize(), 0x5A);
    }
    SampleBuffer fresh(kCapacity);
    for (std::uint32_t pos = 0; pos < fresh.areaSize(); ++pos) {
        // The fill value reaches 1280 positions into the slack; from there to the end of the area
        // the bytes are zero.
        ASSERT_EQ(fresh.sample(pos), pos < kCapacity + 1280 ? kEmptySample : 0u) << pos;
        ASSERT_EQ(fresh.remarks[pos], 0) << pos;
    }
}

TEST_F(SampleBufferTest, FillTailCoversTheSlackOnlyUpToTheLimit) {
    theSampleBuffer.setSample(0x80000, 1);
    // The start lies past the capacity, so nothing is filled, not even the slack after it.
    theSampleBuffer.fillTail(0x80001);
    EXPECT_EQ(theSampleBuffer.sample(0x80000), 1u);
    theSampleBuffer.setSample(0x803FF, 1);
    theSampleBuffer.setSample(0x80400, 1);
    // From the capacity itself the fill covers 0x400 positions: 0x803FF is the last one changed
    // and 0x80400 keeps its value.
    theSampleBuffer.fillTail(0x80000);
    EXPECT_EQ(theSampleBuffer.sample(0x80000), kEmptySample);
    EXPECT_EQ(theSampleBuffer.sample(0x803FF), kEmptySample);
    EXPECT_EQ(theSampleBuffer.sample(0x80400), 1u);
}

TEST_F(SampleBufferTest, RemarksAreWrittenOnlyWhenEnabled) {
    EXPECT_EQ(theSampleBuffer.writeRemark(10, "abc"), 0u);
    theSampleBuffer.setRemarkByte(10, 'a');
    EXPECT_EQ(theSampleBuffer.remarkByte(10), 0u);

    theSettings.remarksEnabled = 1;
    // Three characters and the closing zero make four bytes.
    EXPECT_EQ(theSampleBuffer.writeRemark(10, "abc"), 4u);
    for (std::uint32_t pos : {10u, 11u, 12u}) EXPECT_EQ(theSampleBuffer.remarkStart(pos), 10u);
    // Position 13 holds the closing zero, which belongs to no remark, so it is its own start.
    EXPECT_EQ(theSampleBuffer.remarkStart(13), 13u);
    EXPECT_EQ(theSampleBuffer.remarkText(10), "abc");
    EXPECT_EQ(theSampleBuffer.remarkEnd(), 13u);
    // Reads past the capacity come back empty, while the position at the capacity may still hold a
    // remark, as the next test uses.
    EXPECT_EQ(theSampleBuffer.remarkByte(kBaseCapacity + 1), 0u);
    EXPECT_EQ(theSampleBuffer.remarkText(kBaseCapacity + 1), "");
}

TEST_F(SampleBufferTest, RemarkPastTheAreaIsCutAtItsEnd) {
    theSettings.remarksEnabled = 1;
    std::string longText(5000, 'r');
    std::uint32_t written = theSampleBuffer.writeRemark(kBaseCapacity, longText);
    // Starting at the capacity, only the slack is left. Its last byte is kept for the closing
    // zero, so the text is one shorter than kSlackBytes.
    EXPECT_EQ(written, kSlackBytes);
    EXPECT_EQ(theSampleBuffer.remarks[kBaseCapacity + kSlackBytes - 1], 0);
    EXPECT_EQ(theSampleBuffer.remarkText(kBaseCapacity).size(), kSlackBytes - 1);
}

TEST_F(SampleBufferTest, PackAndUnpackRoundTripEachWidth) {
    for (unsigned bits : {1u, 2u, 4u}) {
        SCOPED_TRACE(bits);
        theSampleBuffer.clear();
        // Values up to 66 need more bits than any of the widths, so the round trip also shows that
        // the higher bits are dropped.
        for (std::uint32_t i = 0; i < 10; ++i) theSampleBuffer.setSample(i, i * 7 + 3);
        std::uint8_t packed[16] = {};
        std::uint32_t perByte = 8 / bits;
        std::uint32_t bytes = theSampleBuffer.pack(bits, 0, 10, packed);
        // Rounded up to whole bytes: ten samples take 2 bytes at 1 bit, 3 at 2 bits and 5 at 4
        // bits.
        EXPECT_EQ(bytes, (10 + perByte - 1) / perByte);
        // Unpacking works in place, so the packed bytes go to the start of the sample area first.
        std::copy_n(packed, bytes, theSampleBuffer.samples.get());
        EXPECT_EQ(theSampleBuffer.unpack(bits, 0, 10), 10u);
        unsigned mask = (1u << bits) - 1;
        for (std::uint32_t i = 0; i < 10; ++i)
            EXPECT_EQ(theSampleBuffer.sample(i), ((i * 7 + 3) & mask));
        // The first position after the last packed byte is back at the fill value: 16 for 1 bit,
        // 12 for 2 bits, 10 for 4 bits.
        EXPECT_EQ(theSampleBuffer.sample(bytes * perByte), kEmptySample);
    }
    // The first sample sits in the lowest bits.
    theSampleBuffer.clear();
    theSampleBuffer.setSample(0, 1);
    theSampleBuffer.setSample(1, 0);
    theSampleBuffer.setSample(2, 1);
    std::uint8_t packed[2] = {};
    theSampleBuffer.pack(2, 0, 2, packed);
    // Two samples are asked for, yet the whole byte is packed: sample 2 lands in bits 4 and 5, and
    // the low bits of the fill at position 3 give the zero on top. The result is 0x11.
    EXPECT_EQ(packed[0], 0x01 | (0x01 << 4) | (0x00 << 6));
}

TEST_F(SampleBufferTest, GuardsReportTheirBoxes) {
    ScriptedBoxes boxes;
    EXPECT_EQ(theSampleBuffer.setChannels(16), 8u);
    EXPECT_EQ(theSampleBuffer.setChannels(2), 2u);
    EXPECT_EQ(theSampleBuffer.channelBits, 8u);
    EXPECT_EQ(theSampleBuffer.unpack(1, 0, kBaseCapacity + 1), 0u);
    EXPECT_EQ(theSampleBuffer.exportSamples(1, 0, 10, nullptr), 0u);
    EXPECT_EQ(theSampleBuffer.unpack(1, 2, 10), 0u);
    // Three of the five calls raise a box: 16 channels, unpacking more than the capacity, and
    // exporting to a null pointer. The last unpack returns 0 silently.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, "Error set channels!");
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    EXPECT_EQ(boxes.shown[1].text, "Buffer too small!");
    EXPECT_EQ(boxes.shown[2].text, "Error Memory allocation!");
    for (const BoxRequest& request : boxes.shown)
        EXPECT_EQ(request.type & box::IconMask, box::IconError);
}

TEST_F(SampleBufferTest, ChannelMasksFollowTheCountAndEnabledFlags) {
    theSettings.channelCount = 4;
    theChannelSettings[1].enabled = 0;
    theChannelSettings[5].enabled = 1;
    // Channel 5 lies beyond the count of 4, so its flag has no effect; clearing channel 1 turns
    // 0x0F into 0x0D.
    EXPECT_EQ(allChannelMask(), 0x0Fu);
    EXPECT_EQ(enabledChannelMask(), 0x0Du);
}

} // namespace

namespace {

// Long captures: the capacity follows them, and every bound that was the base capacity
// follows the capacity in use.
class LongCaptureTest : public FreshCapture {};

constexpr std::uint32_t kJustPastBase = kBaseCapacity + 1;
constexpr std::uint32_t kTenMillion = 10'000'000;

TEST_F(LongCaptureTest, GrowingKeepsTheSamplesAndTheRemarksAndClearsTheNewPositions) {
    theSettings.remarksEnabled = 1;
    alternate(theSampleBuffer, 100);
    theSampleBuffer.writeRemark(10, "abc");
    theSampleBuffer.setSample(kBaseCapacity + 100, 7); // slack that becomes a position
    for (std::uint32_t capacity : {kJustPastBase, kTenMillion}) {
        ASSERT_TRUE(theSampleBuffer.setCapacity(capacity));
        EXPECT_EQ(theSampleBuffer.capacity, capacity);
        EXPECT_EQ(theSampleBuffer.areaSize(), capacity + kSlackBytes);
        EXPECT_EQ(theSampleBuffer.sample(99), 1u);
        EXPECT_EQ(theSampleBuffer.remarkText(10), "abc");
        EXPECT_EQ(theSampleBuffer.sample(kBaseCapacity + 100), kEmptySample);
        EXPECT_EQ(theSampleBuffer.sample(capacity + 1279), kEmptySample);
        EXPECT_EQ(theSampleBuffer.sample(capacity + 1280), 0u);
        // The 100 samples and the change after them; the sample written into the slack must not
        // count once its position comes into use.
        EXPECT_EQ(theSampleBuffer.usedLength(), 101u);
    }
    // Shrinking keeps what lies below the new capacity and clears the slack past it.
    theSampleBuffer.setSample(kBaseCapacity, 5);
    // A capture of 1000 samples does not bring the capacity below the base.
    ASSERT_TRUE(theSampleBuffer.holdCapture(1000));
    EXPECT_EQ(theSampleBuffer.capacity, kBaseCapacity);
    EXPECT_EQ(theSampleBuffer.sample(99), 1u);
    EXPECT_EQ(theSampleBuffer.sample(kBaseCapacity), kEmptySample);
    EXPECT_EQ(theSampleBuffer.remarkText(10), "abc");
}

// The remark index against a plain read of the area: the next remark byte from probes around
// every remark and block boundary, and the end of the remarks, after each way the area is written.
void expectIndexMatchesArea(const char* after) {
    SCOPED_TRACE(after);
    const SampleBuffer& b = theSampleBuffer;
    const std::uint64_t size = b.areaSize();
    auto plainNext = [&](std::uint64_t from, std::uint64_t end) {
        while (from < end && from < size && b.remarks[from] == 0) ++from;
        // Without a remark byte the answer is end, even when end lies past the area, because the
        // loop then stops at size.
        return from < size ? from : end;
    };
    std::uint32_t plainEnd = 0;
    // The position at the capacity is included, so a remark starting there gives capacity + 1,
    // however far it runs into the slack.
    for (std::uint32_t i = 0; i <= b.capacity; ++i)
        if (b.remarks[i] != 0) plainEnd = i + 1;
    EXPECT_EQ(b.remarkEnd(), plainEnd);
    std::vector<std::uint64_t> probes = {0, size - 1, size, std::uint64_t{b.capacity}};
    // Both ends of every run of remark bytes, and their neighbours.
    for (std::uint64_t at = plainNext(0, size); at < size;) {
        std::uint64_t end = at;
        while (end < size && b.remarks[end] != 0) ++end;
        probes.insert(probes.end(), {at > 0 ? at - 1 : 0, at, at + 1, end - 1, end});
        at = plainNext(end, size);
    }
    // Checking every 97th block boundary keeps the number of plain scans small, about 25
    // boundaries at ten million positions.
    for (std::uint64_t block = 4096; block < size; block += 4096 * 97)
        probes.insert(probes.end(), {block - 1, block});
    for (std::uint64_t from : probes)
        for (std::uint64_t end : {size, from + 5000, from + 1}) {
            ASSERT_EQ(b.nextRemarkByte(from, end), plainNext(from, end)) << from << " " << end;
        }
}

TEST_F(LongCaptureTest, RemarkIndexFollowsEveryWriteOfTheArea) {
    theSettings.remarksEnabled = 1;
    for (std::uint32_t capacity : {kJustPastBase, kTenMillion}) {
        SCOPED_TRACE(capacity);
        resetCaptureState();
        theSettings.remarksEnabled = 1;
        ASSERT_TRUE(theSampleBuffer.setCapacity(capacity));
        expectIndexMatchesArea("growing");
        SampleBuffer& b = theSampleBuffer;
        // The steps run in this order and build on each other: the undo step expects the remark
        // that the writes put at capacity / 2, and redo needs that undo.
        const std::pair<const char*, std::function<void()>> steps[] = {
            {"writes",
             [&] {
                 // The remarks at 4094, 4095 and 8191 run across the ends of 4096-byte blocks. The
                 // one at 4095 overwrites the tail of the one before it.
                 for (std::uint32_t at : {0u, 4094u, 4095u, 8191u, capacity / 2, capacity - 1})
                     b.writeRemark(at, "r" + std::to_string(at));
                 b.writeRemark(capacity, std::string(3000, 'z')); // cut at the area's end
             }},
            {"byte cleared", [&] { b.setRemarkByte(4095, 0); }},
            // Into blocks that held nothing: each must be found there.
            {"moved", [&] { b.moveSamples(capacity / 4, 0, 9000); }},
            {"undone",
             [&] {
                 const std::uint32_t at = capacity / 2;
                 {
                     // The inner block ends the scope, and with it the recorded step, before undo
                     // is called.
                     const EditScope step("Delete", {at, 100});
                     for (std::uint32_t p = at; b.remarkByte(p) != 0; ++p) b.setRemarkByte(p, 0);
                 }
                 theEditHistory.undo();
                 EXPECT_EQ(b.remarkText(at), "r" + std::to_string(at));
             }},
            {"redone", [] { theEditHistory.redo(); }},
            {"shrunk", [&] { b.setCapacity(capacity / 2 + 1); }},
            {"grown", [&] { b.setCapacity(capacity); }},
            {"cleared",
             [&] {
                 // Puts bytes into the slack as well, so that clearing has to reach past the
                 // capacity.
                 b.writeRemark(b.capacity, std::string(3000, 'q'));
                 b.clearRemarks();
             }},
        };
        for (const auto& [name, step] : steps) {
            step();
            expectIndexMatchesArea(name);
        }
        // A fixed seed repeats the same writes on every run. About a third are remarks of up to
        // 8999 bytes, the rest single bytes, set or cleared.
        std::mt19937 random(7);
        for (int i = 0; i < 2000; ++i) {
            const std::uint32_t at = random() % (b.capacity + 1);
            if (random() % 3)
                b.setRemarkByte(at, random() % 2 ? 'x' : 0);
            else
                b.writeRemark(at, std::string(random() % 9000, 'w'));
        }
        expectIndexMatchesArea("random writes");
        theEditHistory.reset();
    }
}

TEST_F(LongCaptureTest, SearchesFillsAndMovesRunOverTheCapacityInUse) {
    for (std::uint32_t capacity : {kJustPastBase, kTenMillion}) {
        SCOPED_TRACE(capacity);
        resetCaptureState();
        ASSERT_TRUE(theSampleBuffer.setCapacity(capacity));
        const std::uint32_t last = capacity - 1;
        // A lone sample at the last position gives one change, since the return to the fill would
        // lie in the slack.
        theSampleBuffer.setSample(last, 1);
        std::uint32_t start = 0;
        EXPECT_EQ(theSampleBuffer.lastChange(), last);
        EXPECT_EQ(theSampleBuffer.usedLength(), capacity);
        EXPECT_EQ(theSampleBuffer.activeSpan(start), 2u);
        EXPECT_EQ(start, last - 1);
        // The fill 0x80 and the sample 1 both have bit 1 clear, so this mask sees no change.
        theSampleBuffer.setValueMask(2);
        EXPECT_EQ(theSampleBuffer.lastMaskedChange(), 0u);
        theSampleBuffer.setValueMask(0xFF);

        // Moves stop at the capacity.
        theSampleBuffer.setSample(0, 9);
        theSampleBuffer.setSample(1, 8);
        theSampleBuffer.moveSamples(last, 0, 2);
        EXPECT_EQ(theSampleBuffer.sample(last), 9u);
        EXPECT_EQ(theSampleBuffer.sample(capacity), kEmptySample);

        // The tail is filled up to 0x400 past the capacity, and a start past it does nothing.
        theSampleBuffer.setSample(capacity + 0x3FF, 1);
        theSampleBuffer.setSample(capacity + 0x400, 1);
        theSampleBuffer.fillTail(capacity + 1);
        EXPECT_EQ(theSampleBuffer.sample(capacity + 0x3FF), 1u);
        theSampleBuffer.fillTail(last);
        EXPECT_EQ(theSampleBuffer.sample(last), kEmptySample);
        EXPECT_EQ(theSampleBuffer.sample(capacity + 0x3FF), kEmptySample);
        EXPECT_EQ(theSampleBuffer.sample(capacity + 0x400), 1u);
    }
}

TEST_F(LongCaptureTest, UnpackTakesAsManySamplesAsTheCapacityHolds) {
    ASSERT_TRUE(theSampleBuffer.setCapacity(kJustPastBase));
    // 0x80001 samples at one bit fill 65536 bytes and need one bit more, hence the extra byte.
    std::fill_n(theSampleBuffer.samples.get(), kJustPastBase / 8 + 1, 0xFF);
    EXPECT_EQ(theSampleBuffer.unpack(1, 0, kJustPastBase), kJustPastBase);
    EXPECT_EQ(theSampleBuffer.sample(kBaseCapacity), 1u);
    ScriptedBoxes boxes;
    // One sample more than the capacity is refused as a whole, with a box, rather than cut to fit.
    EXPECT_EQ(theSampleBuffer.unpack(1, 0, kJustPastBase + 1), 0u);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(CaptureLimitTest, HalfOfTheMemoryLeftWithTheStoreBetweenTheBaseAndTheLargest) {
    // The limit is half of the available memory and the store together: 4 GiB and 2 GiB give 3
    // GiB. Remarks need a second area of the same size, so 4 GiB with remarks gives 1 GiB. The
    // result is then held between the base and the largest capacity.
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    const struct {
        std::uint64_t available;
        std::uint64_t store;
        bool remarks;
        std::uint32_t limit;
    } cases[] = {
        {2 * kGiB, 0, false, 1 * kGiB},
        {4 * kGiB, 2 * kGiB, false, 3 * kGiB},
        {4 * kGiB, 0, true, 1 * kGiB},
        {0, 0, false, kBaseCapacity},
        {64 * kGiB, 0, false, kLargestCapacity},
        {~std::uint64_t{0}, ~std::uint64_t{0}, false, kLargestCapacity},
    };
    for (const auto& c : cases)
        EXPECT_EQ(captureLimit(c.available, c.store, c.remarks), c.limit)
            << c.available << " " << c.store << " " << c.remarks;
}

} // namespace
