#include "sample_summary.h"

#include "edit_history.h"
#include "fresh_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {
SampleSpan bruteSpan(const std::vector<std::uint8_t>& samples, std::uint64_t from,
                     std::uint64_t to) {
    SampleSpan s;
    for (std::uint64_t i = from; i < std::min<std::uint64_t>(to, samples.size()); ++i)
        s.add(samples[i]);
    return s;
}

void expectSameSpan(const SampleSpan& got, const SampleSpan& want, std::uint64_t from,
                    std::uint64_t to) {
    SCOPED_TRACE(testing::Message() << "samples " << from << " to " << to);
    EXPECT_EQ(got.empty(), want.empty());
    if (want.empty()) return;
    EXPECT_EQ(got.min, want.min);
    EXPECT_EQ(got.max, want.max);
    EXPECT_EQ(got.ones, want.ones);
    EXPECT_EQ(got.zeros(), want.zeros());
}

// Random stretches of every length class: within a block, across a few, across levels.
void expectSpansMatch(const SampleSummary& summary, const std::vector<std::uint8_t>& samples,
                      std::mt19937& random) {
    const std::uint64_t n = samples.size();
    for (std::uint64_t length : {std::uint64_t{1}, std::uint64_t{63}, std::uint64_t{200},
                                 std::uint64_t{4097}, std::uint64_t{40000}, n}) {
        for (int k = 0; k < 12; ++k) {
            const std::uint64_t from = random() % (n + 1);
            const std::uint64_t to = from + random() % (length + 1);
            expectSameSpan(summary.span(samples.data(), from, to), bruteSpan(samples, from, to),
                           from, to);
        }
    }
    expectSameSpan(summary.span(samples.data(), 0, n), bruteSpan(samples, 0, n), 0, n);
}

// Mostly quiet samples with rare spikes, so that a missed block shows in min and max.
std::vector<std::uint8_t> sparseSamples(std::uint64_t n, std::mt19937& random) {
    std::vector<std::uint8_t> samples(n, 0x80);
    for (std::uint64_t i = 0; i < n; ++i)
        if (random() % 97 == 0) samples[i] = static_cast<std::uint8_t>(random());
    return samples;
}
} // namespace

TEST(SampleSummaryTest, SpansEqualAScanOverEveryLevel) {
    std::mt19937 random(7);
    for (std::uint64_t n : {std::uint64_t{1}, std::uint64_t{63}, std::uint64_t{64},
                            std::uint64_t{4096 + 5}, std::uint64_t{0x80000 + 1}}) {
        SCOPED_TRACE(testing::Message() << n << " samples");
        const std::vector<std::uint8_t> samples = sparseSamples(n, random);
        SampleSummary summary;
        summary.build(samples.data(), n);
        expectSpansMatch(summary, samples, random);
        // A tenth of a byte per sample at most.
        EXPECT_LE(summary.bytes(), n / 10);
    }
}

TEST(SampleSummaryTest, AnUpdateOfTheChangedRangeKeepsEverySpanRight) {
    const struct {
        std::uint64_t from, to;
    } edits[] = {
        {0, 1},             // the first sample
        {63, 65},           // across the first two blocks
        {4095, 4096},       // the last sample of a block of the third level
        {1000, 300000},     // a long stretch over every level
        {0x80000, 0x80001}, // the sample past the last whole block
        {0x7FFC0, 0x80001}, // the last whole block and the partial one after it
    };
    std::mt19937 random(11);
    const std::uint64_t n = 0x80000 + 1;
    std::vector<std::uint8_t> samples = sparseSamples(n, random);
    SampleSummary summary;
    summary.build(samples.data(), n);
    for (const auto& edit : edits) {
        SCOPED_TRACE(testing::Message() << "edit of " << edit.from << " to " << edit.to);
        // Both directions: a new extreme, and an old extreme taken away.
        for (std::uint8_t value : {std::uint8_t{0}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
            std::fill(samples.begin() + static_cast<std::ptrdiff_t>(edit.from),
                      samples.begin() + static_cast<std::ptrdiff_t>(edit.to), value);
            summary.update(samples.data(), edit.from, edit.to);
            expectSpansMatch(summary, samples, random);
            expectSameSpan(summary.span(samples.data(), edit.from, edit.to),
                           bruteSpan(samples, edit.from, edit.to), edit.from, edit.to);
        }
    }
}

TEST(SampleSummaryTest, ASingleChannelPulseShowsAsBothLevelsOfThatChannelOnly) {
    std::vector<std::uint8_t> samples(1 << 20, 0x00);
    samples[777777] = 0x04;
    SampleSummary summary;
    summary.build(samples.data(), samples.size());
    const SampleSpan all = summary.span(samples.data(), 0, samples.size());
    EXPECT_EQ(all.ones, 0x04);
    EXPECT_EQ(all.zeros(), 0xFF);
    EXPECT_EQ(all.max, 0x04);
    const SampleSpan before = summary.span(samples.data(), 0, 777777);
    EXPECT_EQ(before.ones, 0x00);
    EXPECT_EQ(before.max, 0x00);
}

// The run and match searches against a walk over the samples, for stretches that start and end
// anywhere, past the summarised count too, and patterns of one, some and all channels.
TEST(SampleSummaryTest, SearchesEqualAWalkOverTheSamples) {
    std::mt19937 random(5);
    for (std::uint64_t n : {std::uint64_t{0x80000 + 1}, std::uint64_t{10'000'000}}) {
        SCOPED_TRACE(testing::Message() << n << " samples");
        // Quiet but for a band of spikes and single ones on block edges of every level.
        std::vector<std::uint8_t> samples(n, 0x80);
        const std::vector<std::uint8_t> band = sparseSamples(200000, random);
        std::copy(band.begin(), band.end(), samples.begin() + static_cast<std::ptrdiff_t>(n / 4));
        for (std::uint64_t edge = 64; edge < n; edge *= 8)
            for (std::uint64_t at : {edge - 1, edge, n - edge}) samples[at] = 0x81;
        SampleSummary summary;
        summary.build(samples.data(), n - 1000); // the last samples lie past it
        auto same = [&](std::uint64_t i, std::uint8_t mask, std::uint8_t value) {
            return (samples[i] & mask) == (value & mask);
        };
        for (int k = 0; k < 300; ++k) {
            const std::uint64_t from = random() % n;
            const std::uint64_t to = std::min(n, from + (std::uint64_t{1} << (random() % 24)));
            const std::uint8_t masks[] = {0x01, 0x80, 0x81, 0x0C, 0xFF};
            const std::uint8_t mask = masks[random() % 5];
            const std::uint8_t value =
                random() % 2 ? samples[from] : static_cast<std::uint8_t>(random());
            SCOPED_TRACE(testing::Message() << from << " to " << to << " mask " << int(mask)
                                            << " value " << int(value));
            std::uint64_t end = from, start = to, match = from;
            while (end < to && same(end, mask, value)) ++end;
            while (start > from && same(start - 1, mask, value)) --start;
            while (match < to && !same(match, mask, value)) ++match;
            ASSERT_EQ(summary.runEnd(samples.data(), from, to, mask, value), end);
            ASSERT_EQ(summary.runStart(samples.data(), from, to, mask, value), start);
            ASSERT_EQ(summary.firstMatch(samples.data(), from, to, mask, value), match);
        }
    }
}

class StoreSummaryTest : public FreshCapture {
protected:
    void SetUp() override {
        FreshCapture::SetUp();
        theEditHistory.reset();
    }
    void TearDown() override {
        theEditHistory.reset();
        FreshCapture::TearDown();
    }
    static SampleSpan scanStore(std::uint32_t from, std::uint32_t to) {
        SampleSpan s;
        for (std::uint32_t i = from; i < to; ++i)
            s.add(static_cast<std::uint8_t>(theSampleBuffer.sample(i)));
        return s;
    }
    // The whole store sparse random samples, as the history's starting point.
    void fillSparse() {
        const std::vector<std::uint8_t> start = sparseSamples(theSampleBuffer.capacity, random_);
        std::copy(start.begin(), start.end(), theSampleBuffer.samples.get());
        theEditHistory.reset();
    }
    // The store's summary spans are those of the samples as they are now.
    void expectCurrent() {
        const std::vector<std::uint8_t> now(theSampleBuffer.samples.get(),
                                            theSampleBuffer.samples.get() +
                                                theSampleBuffer.capacity);
        expectSpansMatch(storeSummary(), now, random_);
    }

    std::mt19937 random_{3};
};

// The history is where every change of the store ends, and undo and redo change it too.
TEST_F(StoreSummaryTest, EditsUndoAndRedoKeepTheStoreSummaryCurrent) {
    const std::uint32_t n = theSampleBuffer.capacity;
    EXPECT_EQ(storeSpan(0, n).max, kEmptySample);
    {
        const EditScope step("Paste", {300000, 10});
        theSampleBuffer.setSample(300004, 0xF0);
    }
    EXPECT_EQ(storeSpan(0, n).max, 0xF0);
    EXPECT_EQ(storeSpan(290000, 310000).max, 0xF0);
    theEditHistory.undo();
    EXPECT_EQ(storeSpan(0, n).max, kEmptySample);
    theEditHistory.redo();
    EXPECT_EQ(storeSpan(290000, 310000).max, 0xF0);
    // A change that is not recorded (an acquisition frame) forgets the steps.
    theSampleBuffer.setSample(5, 0x01);
    theEditHistory.forget();
    expectSameSpan(storeSpan(0, n), scanStore(0, n), 0, n);
    theSampleBuffer.clear();
    expectSameSpan(storeSpan(0, n), scanStore(0, n), 0, n);
}

// The digest of the capture follows every noted change, comes back with the samples, and sees
// neither the remarks nor the samples past the length.
TEST_F(StoreSummaryTest, TheDigestFollowsTheSamplesBelowTheLength) {
    ASSERT_TRUE(theSampleBuffer.setCapacity(10'000'000));
    theSampleBuffer.clear();
    theSampleBuffer.length = 10'000'000 - 100;
    for (std::uint32_t i = 0; i < theSampleBuffer.length; i += 7) theSampleBuffer.setSample(i, i);
    theEditHistory.reset();
    const std::uint64_t start = storeDigest();
    for (std::uint32_t at : {0u, 4095u, 4096u, 5'000'000u, 10'000'000u - 101}) {
        SCOPED_TRACE(at);
        {
            const EditScope step("Invert", {at, 1});
            theSampleBuffer.setSample(at, 255 - theSampleBuffer.sample(at));
        }
        EXPECT_NE(storeDigest(), start);
        theEditHistory.undo();
        EXPECT_EQ(storeDigest(), start);
    }
    {
        const EditScope step("Fill", {10'000'000u - 100, 50});
        theSampleBuffer.setSample(10'000'000u - 90, 3); // past the length
    }
    EXPECT_EQ(storeDigest(), start);
    theSampleBuffer.length -= 1;
    EXPECT_NE(storeDigest(), start);
    theSampleBuffer.length += 1;
    // The same samples digested afresh.
    noteStoreReplaced();
    EXPECT_EQ(storeDigest(), start);
}

// A capture read, made new or acquired ends in the history's reset or forget: the summary is
// built there, so the first repaint finds it ready.
TEST_F(StoreSummaryTest, ACaptureReadOrAcquiredIsSummarisedAtOnce) {
    for (const auto& [what, settle] :
         {std::pair<const char*, void (*)()>{"read", [] { theEditHistory.reset(); }},
          {"acquired", [] { theEditHistory.forget(); }}}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(theSampleBuffer.setCapacity(kBaseCapacity + 1));
        theSampleBuffer.clear();
        theSampleBuffer.setSample(kBaseCapacity, 0x11);
        settle();
        EXPECT_FALSE(storeSummaryPending());
        EXPECT_EQ(storeSpan(0, kBaseCapacity + 1).min, 0x11);
    }
    // An edit leaves its range for the next read, which summarises only that.
    {
        const EditScope step("Fill", {10, 1});
        theSampleBuffer.setSample(10, 0x01);
    }
    EXPECT_TRUE(storeSummaryPending());
    EXPECT_EQ(storeSpan(0, 64).min, 0x01);
    EXPECT_FALSE(storeSummaryPending());
}

// Edit > Invert and its undo and redo: the summary follows the inversion without reading the
// samples, and a change noted and read while it ran makes it read them after all.
TEST_F(StoreSummaryTest, AnInversionKeepsTheStoreSummaryCurrentWithoutASecondPass) {
    fillSparse();
    const std::uint32_t n = theSampleBuffer.capacity;
    expectCurrent();
    for (const StoreRange range : {StoreRange{1000, 300001}, StoreRange{0, n}, StoreRange{77, 5}}) {
        SCOPED_TRACE(range.first);
        const std::uint64_t digest = storeDigest();
        {
            const EditScope step("Invert", range, EditScope::SelfInverse);
            std::transform(theSampleBuffer.samples.get() + range.first,
                           theSampleBuffer.samples.get() + range.first + range.count,
                           theSampleBuffer.samples.get() + range.first,
                           [](std::uint8_t v) { return static_cast<std::uint8_t>(255 - v); });
        }
        expectCurrent();
        EXPECT_NE(storeDigest(), digest) << "the digest follows the inversion too";
        ASSERT_TRUE(theEditHistory.undo());
        expectCurrent();
        EXPECT_EQ(storeDigest(), digest);
        ASSERT_TRUE(theEditHistory.redo());
        expectCurrent();
    }

    for (std::uint32_t i = 64; i < 128; ++i) theSampleBuffer.setSample(i, 0x10);
    noteStoreChange(64, 64);
    storeSummary();
    const std::optional<std::uint64_t> mark = storeSummaryMark();
    ASSERT_TRUE(mark);
    for (std::uint32_t i = 0; i < 4096; ++i)
        theSampleBuffer.setSample(i, 255 - theSampleBuffer.sample(i));
    noteStoreChange(100, 1);
    storeSummary(); // the block of 100 read as it is now, inverted
    noteStoreInverted(mark, 0, 4096);
    expectSameSpan(storeSpan(64, 128), scanStore(64, 128), 64, 128);
    expectCurrent();
}

// Fills told to the history: the summary takes the value for the blocks inside the range and
// ends up as one built afresh, with unaligned ends, other writes in the step around the range,
// and a write into the range after the fill was told (which it must then read).
TEST_F(StoreSummaryTest, AFillToldToTheHistoryKeepsTheStoreSummaryCurrent) {
    random_.seed(5);
    fillSparse();
    const std::uint32_t n = theSampleBuffer.capacity;
    const struct {
        StoreRange range;
        std::uint8_t value;
        std::int64_t writeAround; // a position of the step away from the range written too, or -1
        bool writeInsideAfter;
    } fills[] = {
        {{1000, 300001}, 0x00, -1, false},
        {{0, n}, 0x80, -1, false},
        {{77, 5}, 0xFF, -1, false},
        {{4095, 4098}, 0x5A, 3900, false},
        {{70000, 200000}, 0xC3, 270150, false},
        {{70000, 200000}, 0x81, -1, true},
    };
    for (const auto& fill : fills) {
        SCOPED_TRACE(testing::Message() << fill.range.first << " + " << fill.range.count);
        std::uint8_t* samples = theSampleBuffer.samples.get();
        {
            const std::uint32_t before = std::min<std::uint32_t>(fill.range.first, 200);
            const EditScope step("Fill", {fill.range.first - before, fill.range.count + 400});
            std::fill(samples + fill.range.first, samples + fill.range.first + fill.range.count,
                      fill.value);
            if (fill.writeAround >= 0) theSampleBuffer.setSample(fill.writeAround, 0x01);
            theEditHistory.filled(fill.range, fill.value);
            if (fill.writeInsideAfter) {
                const std::uint64_t middle = fill.range.first + fill.range.count / 2;
                theSampleBuffer.setSample(middle, 0x02);
                theEditHistory.include({middle, 1});
            }
        }
        expectCurrent();
        ASSERT_TRUE(theEditHistory.undo());
        expectCurrent();
        ASSERT_TRUE(theEditHistory.redo());
        expectCurrent();
    }
}
