/*
 * Feeds AnnotationStore with annotations of small decoder stacks and reads them back. A selection
 * decides which classes are kept, add() drops the rest, and after finish() the annotations are
 * read in sample order, either all together or by row and sample range. Decoders, classes and rows
 * are addressed by their index in the declaration, and the row lookups return indexes into
 * annotations(). Each test calls finish() before it reads stored annotations, while kept() and
 * keepsBlocks() are asked earlier.
 */
#include "annotation_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// i2c as it declares itself, cut down: two rows, and a class no row names.
std::vector<StoreDecoder> i2cAndEeprom() {
    // Class numbers are positions in the list: start 0, data-write 1, warnings 2, bit 3. The rows
    // refer to these numbers, and 2 is the one left out.
    return {
        {"i2c",
         "I²C",
         {{"start", "Start condition"},
          {"data-write", "Data write"},
          {"warnings", "Human-readable warnings"},
          {"bit", "Data/address bit"}},
         {{"bits", "Bits", {3}}, {"addr-data", "Address/data", {0, 1}}}},
        {"eeprom24xx",
         "24xx EEPROM",
         {{"data-byte", "Data byte"}, {"page-write", "Page write"}},
         {}},
    };
}

// The default text serves the tests that look only at positions. The views point into string
// literals, so they stay valid for the whole test.
void add(AnnotationStore& store, unsigned decoder, unsigned annotationClass, std::uint64_t start,
         std::uint64_t end, std::vector<std::string_view> texts = {"T"}) {
    store.add(decoder, annotationClass, start, end, texts);
}

TEST(AnnotationStoreTest, EveryClassHasARowAndRowsKeepTheirDeclaredOrder) {
    const AnnotationStore store(i2cAndEeprom());
    const auto& i2c = store.decoders()[0];
    ASSERT_EQ(i2c.rows.size(), 3u);
    EXPECT_EQ(i2c.rows[2].id, "i2c"); // the row of the classes no declared row names
    EXPECT_EQ(i2c.rows[2].classes, (std::vector<std::uint16_t>{2}));
    // Row numbers follow the order of the rows and not of the classes: bit is the last class but
    // sits in row 0.
    EXPECT_EQ(store.rowOf(0, 3), 0u);
    EXPECT_EQ(store.rowOf(0, 1), 1u);
    EXPECT_EQ(store.rowOf(0, 2), 2u);
    // A decoder without rows: one row of all its classes.
    ASSERT_EQ(store.decoders()[1].rows.size(), 1u);
    EXPECT_EQ(store.rowOf(1, 1), 0u);
}

TEST(AnnotationStoreTest, KeepsOnlyWhatTheSelectionNames) {
    AnnotationStore store(i2cAndEeprom());
    std::string error;
    // By default the last decoder's.
    EXPECT_FALSE(store.kept(0, 1));
    EXPECT_TRUE(store.kept(1, 0));

    // The true adds the warning classes of the lower decoders to the last decoder's output. Their
    // ordinary classes, such as data-write, stay out.
    ASSERT_TRUE(store.select({AnnotationSelection::Scope::Last, {}, true}, error));
    EXPECT_TRUE(store.kept(0, 2)); // i2c's warnings
    EXPECT_FALSE(store.kept(0, 1));

    // An empty class list stands for all classes of that decoder, so page-write is kept without
    // being named.
    ASSERT_TRUE(store.select({AnnotationSelection::Scope::Named,
                              {{"i2c", {"data-write", "start"}}, {"eeprom24xx", {}}},
                              false},
                             error));
    EXPECT_TRUE(store.kept(0, 0));
    EXPECT_TRUE(store.kept(0, 1));
    EXPECT_FALSE(store.kept(0, 3));
    EXPECT_TRUE(store.kept(1, 1));

    EXPECT_FALSE(store.select({AnnotationSelection::Scope::Named, {{"spi", {}}}, false}, error));
    EXPECT_EQ(error, "Decoder spi is not in the stack");
    EXPECT_FALSE(
        store.select({AnnotationSelection::Scope::Named, {{"i2c", {"nosuch"}}}, false}, error));
    EXPECT_EQ(error, "Decoder i2c has no annotation class \"nosuch\"");
    // A refused selection leaves the previous one.
    EXPECT_TRUE(store.kept(0, 1));

    // Indexes out of range are dropped without an error, so of these four calls just the last one
    // leaves an annotation.
    add(store, 0, 3, 0, 1); // not kept
    add(store, 0, 9, 0, 1); // no such class
    add(store, 7, 0, 0, 1); // no such decoder
    add(store, 0, 1, 5, 9);
    store.finish();
    EXPECT_EQ(store.size(), 1u);
}

TEST(AnnotationStoreTest, SampleOrderTextsAndRangesOfARow) {
    AnnotationStore store(i2cAndEeprom());
    std::string error;
    ASSERT_TRUE(store.select({AnnotationSelection::Scope::All, {}, false}, error));
    // As the decoder threads give them: each decoder in its order, the decoders interleaved.
    add(store, 1, 0, 100, 190, {"Data byte 0010: 3F", "3F"});
    add(store, 0, 1, 100, 190, {"Data write: 3F", "DW: 3F", "3F"});
    add(store, 0, 0, 10, 20, {"Start", "S"});
    add(store, 0, 1, 200, 290, {"Data write: 40", "DW: 40", "40"});
    add(store, 0, 1, 300, 390, {"Data write: 3F", "DW: 3F", "3F"});
    // An annotation without texts is still stored, and its longest and shortest text both read as
    // empty.
    add(store, 0, 3, 100, 110, {});
    store.finish();

    std::vector<std::string> order;
    for (const Annotation& a : store.annotations())
        order.push_back(std::to_string(a.start) + " " + store.decoderId(a) + " " +
                        store.classId(a) + " " + std::string(store.longestText(a)) + "|" +
                        std::string(store.shortestText(a)));
    // At equal starts the decoder order decides and not the order of arrival: the eeprom24xx
    // annotation at 100 was added first but comes after both of i2c's.
    EXPECT_EQ(order,
              (std::vector<std::string>{
                  "10 i2c start Start|S", "100 i2c data-write Data write: 3F|3F", "100 i2c bit |",
                  "100 eeprom24xx data-byte Data byte 0010: 3F|3F",
                  "200 i2c data-write Data write: 40|40", "300 i2c data-write Data write: 3F|3F"}));
    // A repeated text is the same stored text.
    const auto all = store.annotations();
    // Compares the addresses of the characters, as equal contents alone would not show that the
    // text is shared.
    EXPECT_EQ(store.longestText(all[1]).data(), store.longestText(all[5]).data());

    // Row addr-data holds start and data-write: [10,20) [100,190) [200,290) [300,390).
    auto starts = [&](std::uint64_t from, std::uint64_t to) {
        std::vector<std::uint64_t> found;
        // The row gives indexes into the sorted list, so they are looked up in annotations() and
        // not in the order of the add() calls.
        for (std::uint32_t i : store.rowAnnotations(0, 1, from, to)) found.push_back(all[i].start);
        return found;
    };
    EXPECT_EQ(store.rowAnnotations(0, 1).size(), 4u);
    EXPECT_EQ(starts(0, 1000), (std::vector<std::uint64_t>{10, 100, 200, 300}));
    // 189 is the last sample of [100,190) and 200 the first of [200,290), so this range touches
    // both by a single sample.
    EXPECT_EQ(starts(189, 201), (std::vector<std::uint64_t>{100, 200}));
    EXPECT_EQ(starts(190, 200), (std::vector<std::uint64_t>{})); // ends and starts are open/closed
    EXPECT_EQ(starts(390, 5000), (std::vector<std::uint64_t>{}));
    EXPECT_EQ(starts(5, 5), (std::vector<std::uint64_t>{}));
    // An unknown row or decoder gives an empty result and no error.
    EXPECT_TRUE(store.rowAnnotations(0, 9, 0, 10).empty());
    EXPECT_TRUE(store.rowAnnotations(5, 0).empty());
}

TEST(AnnotationStoreTest, ARangeFindsALongAnnotationThatOverlapsLaterOnes) {
    // The decoder declares no rows, so its class falls into the one row made for it, row 0.
    AnnotationStore store({{"d", "D", {{"a", ""}}, {}}});
    add(store, 0, 0, 0, 1000); // a packet around its fields
    add(store, 0, 0, 10, 20);
    add(store, 0, 0, 30, 40);
    add(store, 0, 0, 1100, 1200);
    store.finish();
    // Only [0,1000) overlaps 500 to 600, but the result also takes in the annotations that start
    // after the packet and before 600. A caller has to check the end of each one itself.
    const auto found = store.rowAnnotations(0, 0, 500, 600);
    ASSERT_EQ(found.size(), 3u); // the packet, and two that a drawer skips
    EXPECT_EQ(store.annotations()[found[0]].start, 0u);
    // The packet ends at 1000 and the next annotation starts at 1100, so neither overlaps and the
    // short ones do not appear either.
    EXPECT_TRUE(store.rowAnnotations(0, 0, 1000, 1100).empty());
}

TEST(AnnotationStoreTest, KeepingWhatIsListedDropsTheLastDecodersOtherOutputAfterItsFirstByte) {
    AnnotationStore store(
        {{"i2c", "I²C", {{"data-write", ""}, {"bit", ""}}, {}},
         {"uart", "UART", {{"rx-start", ""}, {"rx-data", ""}, {"rx-warnings", ""}}, {}}});
    std::string error;
    // The fourth value, true here, asks for the last decoder's output to be thinned once a byte
    // has been seen.
    ASSERT_TRUE(store.select({AnnotationSelection::Scope::All, {}, true, true}, error));
    add(store, 1, 0, 0, 10, {"Start bit", "S"}); // before any byte: perhaps listed as text
    add(store, 1, 1, 10, 90, {"RX: 1234", "1234"});
    EXPECT_TRUE(store.keepsBlocks());
    // The shortest text 41 counts as a byte and turns keepsBlocks() off, whereas 1234 just before
    // it did not.
    add(store, 1, 1, 10, 90, {"RX: 41", "41"});
    EXPECT_FALSE(store.keepsBlocks());
    // From here on the last decoder's start bit and the longer value 4243 are dropped, while the
    // warning and the byte 42 are kept.
    add(store, 1, 0, 100, 110, {"Start bit", "S"});
    add(store, 1, 1, 110, 190, {"RX: 4243", "4243"});
    add(store, 1, 2, 190, 200, {"Frame error", "FE"});
    add(store, 1, 1, 210, 290, {"RX: 42", "42"});
    add(store, 0, 1, 300, 310, {"1"}); // a lower decoder keeps all that is chosen
    store.finish();
    std::vector<std::string> kept;
    for (const Annotation& a : store.annotations())
        kept.push_back(std::to_string(a.start) + " " + std::string(store.shortestText(a)));
    // Six of the eight remain. The start bit at 0 and 1234 stay because they were added before the
    // first byte: nothing is removed afterwards.
    EXPECT_EQ(kept,
              (std::vector<std::string>{"0 S", "10 1234", "10 41", "190 FE", "210 42", "300 1"}));
    // A new selection starts afresh.
    ASSERT_TRUE(store.select({AnnotationSelection::Scope::All, {}, true, true}, error));
    EXPECT_TRUE(store.keepsBlocks());
    // Without the fourth value a byte changes nothing, and keepsBlocks() stays true.
    ASSERT_TRUE(store.select({AnnotationSelection::Scope::All, {}, true}, error));
    add(store, 1, 1, 10, 90, {"RX: 41", "41"});
    EXPECT_TRUE(store.keepsBlocks());
}

TEST(AnnotationStoreTest, ErrorAndWarningClassesByTheirIds) {
    // The id alone decides. The word may follow a prefix, as in rx-error, or be shortened to err,
    // and a warning is not an error.
    EXPECT_TRUE(isErrorClass("rx-error"));
    EXPECT_TRUE(isErrorClass("err"));
    EXPECT_FALSE(isErrorClass("rx-warnings"));
    EXPECT_TRUE(isWarningClass("rx-warnings"));
    EXPECT_TRUE(isWarningClass("warning"));
    EXPECT_FALSE(isWarningClass("data-write"));
}

} // namespace
