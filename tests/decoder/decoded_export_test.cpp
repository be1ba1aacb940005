/*
 * Follows a choice of annotations from the user's string to exported text. A selection string is
 * parsed into a scope with optional decoders and classes, a search text is turned into indices
 * into the store, and the exporters take such an index list and write those rows as CSV or JSON.
 */
#include "annotation_filter.h"
#include "decoded_export.h"

#include "annotation_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(AnnotationFilterTest, ParsesTheChoicesAsSigrokCliWritesThem) {
    std::string error;
    EXPECT_EQ(parseAnnotationSelection("last", error)->scope, AnnotationSelection::Scope::Last);
    EXPECT_EQ(parseAnnotationSelection("all", error)->scope, AnnotationSelection::Scope::All);
    const auto named = parseAnnotationSelection("i2c=data-read:data-write, eeprom24xx", error);
    // Stops the test here on failure, because the checks below dereference the result.
    ASSERT_TRUE(named) << error;
    EXPECT_EQ(named->scope, AnnotationSelection::Scope::Named);
    ASSERT_EQ(named->named.size(), 2u);
    EXPECT_EQ(named->named[0].decoder, "i2c");
    EXPECT_EQ(named->named[0].classes, (std::vector<std::string>{"data-read", "data-write"}));
    EXPECT_EQ(named->named[1].decoder, "eeprom24xx");
    // A decoder without "=" parses with an empty class list, whereas "i2c=" in the list below is
    // rejected.
    EXPECT_TRUE(named->named[1].classes.empty());
    for (const char* bad : {"", ",", "i2c,", "=data", "i2c=", "i2c=a::b"}) {
        SCOPED_TRACE(bad);
        // Cleared on each pass so that a message left by the previous input cannot satisfy the
        // check.
        error.clear();
        EXPECT_FALSE(parseAnnotationSelection(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

const DecoderStack kUart = {{"uart", {}}};

TEST(AnnotationFilterTest, MatchesTextOrClassInAnyCase) {
    const AnnotationStore store = annotationStore(kUart, {{10, 0, "rx-data", {"RX: 41", "41"}},
                                                          {20, 0, "rx-warnings", {"Frame error"}},
                                                          {30, 0, "rx-start", {"Start bit", "S"}}});
    EXPECT_EQ(matchingAnnotations(store, "frame ERROR"), (std::vector<std::uint32_t>{1}));
    // None of the texts contains "rx-", so all three rows match through their class names alone.
    EXPECT_EQ(matchingAnnotations(store, "RX-"), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(matchingAnnotations(store, "rx: 4"), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(matchingAnnotations(store, "").size(), 3u);
    // The search text is not trimmed: "RX: 41" and "41" both end before the trailing space.
    EXPECT_TRUE(matchingAnnotations(store, "41 ").empty());
}

TEST(DecodedExportTest, CsvQuotesAndJsonEscapes) {
    // The second row sets its own length of 500; the others get the fixture's 10, so 1000 ends at
    // 1010. The third has no text at all.
    const AnnotationStore store =
        annotationStore(kUart, {{1000, 0, "rx-data", {"Read (addr 0x10, 2 bytes): \"ok\"", "R"}},
                                {2000, 0, "rx-data", {"tab\there\\", "x"}, 500},
                                {3000, 0, "rx-data", {}}});
    const std::vector<std::uint32_t> all = {0, 1, 2};
    // Only the first text of a row is written. The comma and quotes force quoting with inner
    // quotes doubled, while a tab or backslash alone leaves the field bare.
    EXPECT_EQ(decodedCsv(store, all), "start,end,decoder,class,text\n"
                                      "1000,1010,uart,rx-data,\"Read (addr 0x10, 2 bytes): "
                                      "\"\"ok\"\"\"\n"
                                      "2000,2500,uart,rx-data,tab\there\\\n"
                                      "3000,3010,uart,rx-data,\n");
    // Seconds are the sample number divided by the rate: 1010 / 1000000 gives 0.00101.
    EXPECT_EQ(decodedJson(store, std::vector<std::uint32_t>{0, 1}, 1000000),
              "[\n"
              "  {\"start\": 1000, \"end\": 1010, \"start_s\": 0.001, \"end_s\": 0.00101, "
              "\"decoder\": \"uart\", \"class\": \"rx-data\", \"text\": \"Read (addr 0x10, 2 "
              "bytes): \\\"ok\\\"\"},\n"
              "  {\"start\": 2000, \"end\": 2500, \"start_s\": 0.002, \"end_s\": 0.0025, "
              "\"decoder\": \"uart\", \"class\": \"rx-data\", \"text\": \"tab\\u0009here\\\\\"}\n"
              "]\n");
    EXPECT_EQ(decodedJson(store, {}, 1000000), "[]\n");
    EXPECT_EQ(decodedCsv(store, {}), "start,end,decoder,class,text\n");
}

} // namespace
