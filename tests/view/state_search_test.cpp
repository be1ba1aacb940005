/*
 * Checks bit patterns written as text and the two-step search built on them. Patterns are parsed
 * into a mask and a value, then searchState scans theSampleBuffer from the sample after the cursor
 * and leaves its result in theViewState. A hit moves the cursor, so the order of calls within a
 * test matters: a repeated search goes on from the last hit.
 */
#include "state_search.h"

#include "view_globals.h"

#include <string>
#include <vector>

namespace {

TEST(StatePatternTest, LastCharacterIsBitZero) {
    // In 10-?0 1 the fixed digits sit at bits 6, 5, 2 and 0, so the mask is 64 + 32 + 4 + 1 = 0x65
    // and the ones give 64 + 1 = 0x41. The other characters hold their place but test nothing.
    const struct {
        const char* text;
        std::uint32_t mask, value;
    } cases[] = {
        {"", 0, 0},
        {"1", 1, 1},
        {"0", 1, 0},
        {"1x", 2, 2},
        {"x1", 1, 1},
        {"10-?0 1", 0x65, 0x41},
        {"1000000000000001", 0xFFFF, 0x8001},
        {"1xxxxxxxxxxxxxxx", 0x8000, 0x8000},
    };
    for (const auto& c : cases) {
        const StatePattern p = parseStatePattern(c.text);
        EXPECT_EQ(p.mask, c.mask) << c.text;
        EXPECT_EQ(p.value, c.value) << c.text;
    }
    static_assert(kMaxStatePattern == 16);

    const StatePattern p = parseStatePattern("1x0");
    EXPECT_TRUE(p.matches(0b100));
    EXPECT_TRUE(p.matches(0b110));
    EXPECT_FALSE(p.matches(0b101));
    EXPECT_FALSE(p.matches(0b010));
    // A mask of zero tests no bit, so any sample matches.
    EXPECT_TRUE(parseStatePattern("").matches(0xFF));
}

class StateSearchTest : public ViewGlobals {
protected:
    // The capture holds exactly these samples.
    static void capture(const std::vector<unsigned>& samples) {
        for (std::uint32_t i = 0; i < samples.size(); ++i) theSampleBuffer.setSample(i, samples[i]);
        theSampleBuffer.length = static_cast<std::uint32_t>(samples.size());
    }
    static bool search(const char* state1, const char* state2) {
        return searchState(theSampleBuffer, parseStatePattern(state1), parseStatePattern(state2));
    }
    // A hit at sample n gives cursor n, first and begin n - 1 and end n + 1; for a hit at sample
    // 0, first and begin stay at 0.
    static void expectView(std::int32_t cursor, std::int32_t first, std::int32_t begin,
                           std::int32_t end, std::int32_t active) {
        EXPECT_EQ(theViewState.cursorSample, cursor);
        EXPECT_EQ(theViewState.firstSample, first);
        EXPECT_EQ(theViewState.selBegin, begin);
        EXPECT_EQ(theViewState.selEnd, end);
        EXPECT_EQ(theViewState.selActive, active);
    }
};

TEST_F(StateSearchTest, AFailedState2DisarmsWithoutRetryingState1) {
    // Sample 1 arms, sample 2 is not State2 and disarms, sample 3 is no State1.
    capture({1, 0, 0, 1});
    EXPECT_FALSE(search("0", "1"));

    // Sample 2 arms and sample 3 is the hit.
    capture({1, 1, 0, 1, 0});
    EXPECT_TRUE(search("0", "1"));
    expectView(3, 2, 2, 4, 1);

    // Repeating goes on after the hit.
    EXPECT_FALSE(search("0", "1"));
    expectView(3, 2, -1, -1, 1);
}

TEST_F(StateSearchTest, EmptyState2HitsTheFirstState1Sample) {
    capture({2, 0, 1, 0, 3, 2});
    theViewState.cursorSample = 0; // sample 0 is not looked at
    EXPECT_TRUE(search("1x", ""));
    expectView(4, 3, 3, 5, 1);
    EXPECT_TRUE(search("1x", ""));
    expectView(5, 4, 4, 6, 1);
}

TEST_F(StateSearchTest, HighPatternBitsNeverMatchAByte) {
    capture({0, 0, 0, 0});
    EXPECT_TRUE(search("0000000000000000", ""));
    EXPECT_EQ(theViewState.cursorSample, 1);
    // The hit moved the cursor to 1; putting it back lets both searches cover the same samples.
    theViewState.cursorSample = 0;
    EXPECT_FALSE(search("1000000000000000", ""));
}

TEST_F(StateSearchTest, NoHitClearsOnlyTheSelectionBounds) {
    // 4 arms, but the capture ends before a State2 sample.
    capture({0, 0, 0, 0, 1, 0});
    theSampleBuffer.length = 5;
    theViewState = ViewState{40, 2, 1, 3, 1};
    EXPECT_FALSE(search("1", "0"));
    expectView(2, 40, -1, -1, 1);

    // selActive starts at 0 here, so the 1 expected below has to come from the hit.
    theViewState = ViewState{40, 2, 1, 3, 0};
    theSampleBuffer.length = 6;
    EXPECT_TRUE(search("1", "0"));
    expectView(5, 4, 4, 6, 1);
}

TEST_F(StateSearchTest, ScanStopsAtTheLength) {
    capture({0, 0, 1});
    theSampleBuffer.length = 2;
    EXPECT_FALSE(search("1", ""));
    // A cursor at or past the end finds nothing; an unset one starts at sample 0.
    theSampleBuffer.length = 3;
    theViewState.cursorSample = 2;
    EXPECT_FALSE(search("1", ""));
    theViewState.cursorSample = -1;
    EXPECT_TRUE(search("0", ""));
    expectView(0, 0, 0, 1, 1);
}

} // namespace
