/*
 * Checks the text side of a field spec: formatting a value by its type letter, parsing typed text
 * in a base, and splitting a comma list into items. Tables of cases cover the limits, such as
 * values past 32 bits, missing widths and overlong items.
 */
#include "field_spec.h"

#include <gtest/gtest.h>

namespace {

FieldSpec field(char type, std::uint8_t width, std::uint32_t value) {
    FieldSpec spec{};
    spec.type = type;
    spec.width = width;
    spec.value = value;
    return spec;
}

TEST(FieldSpecTest, ValueTextsByType) {
    struct Case {
        char type;
        std::uint8_t width;
        std::uint32_t value;
        const char* text;
    };
    // Hexadecimal is padded to one digit per 4 bits, so 0xABC is "ABC" at width 12 and "0ABC" at
    // 16. Binary shows exactly width digits, dropping higher bits: 0xFF at width 3 is "111".
    const Case cases[] = {
        {'D', 32, 4294967295u, "4294967295"},
        {'d', 8, 0, "0"},
        {'H', 12, 0xABC, "ABC"},
        {'H', 16, 0xABC, "0ABC"},
        {'h', 8, 0x1FF, "1FF"}, // more digits than the width needs are kept
        {'X', 0, 0xA, "0A"},
        {'B', 4, 5, "0101"},
        {'b', 3, 0xFF, "111"},
        {'B', 40, 1, "0000000000000000000000000000000000000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " " + c.text);
        FieldSpec spec = field(c.type, c.width, c.value);
        EXPECT_EQ(formatFieldValue(spec), c.text);
    }
    // Formatting also writes the default width back, so it changes the spec it is given.
    FieldSpec widthless = field('X', 0, 0);
    formatFieldValue(widthless);
    EXPECT_EQ(widthless.width, 8);
}

TEST(FieldSpecTest, ParsingStopsAtTheFirstNonDigit) {
    struct Case {
        const char* text;
        int base;
        std::uint32_t value;
    };
    // Values too large for 32 bits stop at 0xFFFFFFFF instead of wrapping to 0. In base 2, "1012"
    // ends at the 2 and gives binary 101, which is 5.
    const Case cases[] = {
        {"4294967295", 10, 4294967295u},
        {"4294967296", 10, 0xFFFFFFFFu},
        {"99999999999999999999", 10, 0xFFFFFFFFu},
        {"  42abc", 10, 42},
        {"", 10, 0},
        {"abc", 10, 0},
        {"+7", 10, 7},
        {"-1", 10, 0xFFFFFFFFu},
        {"1111", 2, 15},
        {"1012", 2, 5},
        {"0xabc", 16, 0xABC},
        {"0XFF", 16, 0xFF},
        {"ABCg", 16, 0xABC},
        {"0x", 16, 0},
        {"123456789", 16, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseFieldValue(c.text, c.base), c.value);
    }
}

TEST(FieldSpecTest, ItemsSplitAtCommas) {
    EXPECT_EQ(splitItems("a,b,c", 512), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(splitItems("a,b,", 512), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitItems("a,,b", 512), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(splitItems("one\ntwo", 512), (std::vector<std::string>{"one"}));
    EXPECT_TRUE(splitItems("", 512).empty());
    EXPECT_TRUE(splitItems(nullptr, 512).empty());
    EXPECT_EQ(splitItems("abcdef", 3), (std::vector<std::string>{"abc"}));
    std::string longItem(300, 'i');
    // The limit of 512 counts input characters, and these are 302. The item is cut to 255, and its
    // other 45 characters are skipped up to the comma rather than becoming an item.
    EXPECT_EQ(splitItems((longItem + ",z").c_str(), 512),
              (std::vector<std::string>{std::string(255, 'i'), "z"}));
}

} // namespace
