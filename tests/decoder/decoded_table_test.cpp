/*
 * Exercises the table of decoded rows and the search that moves a cursor through them, both on one
 * small store with two stacked decoders. The table narrows the store by decoder, class and text
 * together, and row numbers count only what is left. The search works on the store itself, so the
 * table's filters do not affect it.
 */
#include "decoded_table.h"

#include "annotation_fixture.h"
#include "settings_record.h"

#include <gtest/gtest.h>

namespace {

// Order matters: the fixture rows refer to decoders by position, and the table first shows the
// last one, index 1.
const DecoderStack kEeprom = {{"i2c", {}}, {"eeprom24xx", {}}};

// Every start is different, so the tests can identify an annotation by its start alone. Rows of
// the two decoders are interleaved.
std::shared_ptr<const AnnotationStore> eepromStore() {
    return std::make_shared<const AnnotationStore>(annotationStore(
        kEeprom, {
                     {100, 0, "address-write", {"Address write: 50", "AW: 50", "50"}},
                     {120, 1, "control-byte", {"Control code bits: 1010", "Control code"}},
                     {200, 0, "data-write", {"Data write: 3F", "DW: 3F", "3F"}},
                     {210, 1, "data-byte", {"Data byte 0010: 3F", "3F"}, 1500},
                     {300, 0, "warnings", {"Warning: no ACK"}},
                     {400, 1, "data-byte", {"Data byte 0011: 40", "40"}},
                 }));
}

std::vector<std::string> texts(const DecodedTable& table) {
    std::vector<std::string> found;
    for (std::size_t r = 0; r < table.rowCount(); ++r)
        found.push_back(table.cell(r, DecodedTable::Text));
    return found;
}

TEST(DecodedTableTest, TheLastDecodersRowsNarrowedByTextAndClass) {
    theSettings.clockHz = 1000000;
    DecodedTable table;
    EXPECT_EQ(table.rowCount(), 0u);
    table.setStore(eepromStore());
    EXPECT_EQ(texts(table), (std::vector<std::string>{"Control code bits: 1010",
                                                      "Data byte 0010: 3F", "Data byte 0011: 40"}));
    // At 1000000 samples per second, sample 210 is 210 us, and the length of 1500 below is 1.50
    // ms.
    EXPECT_EQ(table.cell(1, DecodedTable::Start), "210.00 us");
    EXPECT_EQ(table.cell(1, DecodedTable::Duration), "1.50 ms");
    EXPECT_EQ(table.cell(1, DecodedTable::Decoder), "eeprom24xx");
    EXPECT_EQ(table.cell(1, DecodedTable::Class), "data-byte");
    EXPECT_EQ(table.classChoices(), (std::vector<std::string>{"control-byte", "data-byte"}));

    table.setTextFilter("0011");
    EXPECT_EQ(texts(table), (std::vector<std::string>{"Data byte 0011: 40"}));
    // The texts say "Data byte" with a space, so this matches only through the class name.
    table.setTextFilter("DATA-");
    EXPECT_EQ(table.rowCount(), 2u);

    // The "warnings" class belongs to decoder 0, so the view has to be widened before that class
    // filter can find a row.
    table.setDecoder(DecodedTable::kAllDecoders);
    table.setTextFilter("");
    table.setClassFilter("warnings");
    EXPECT_EQ(texts(table), (std::vector<std::string>{"Warning: no ACK"}));
    table.setClassFilter("");
    EXPECT_EQ(table.rowCount(), 6u);
    EXPECT_EQ(table.annotation(0).start, 100u);
    table.setDecoder(0);
    EXPECT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(table.classChoices(),
              (std::vector<std::string>{"address-write", "data-write", "warnings"}));

    // A new decode starts again from the last decoder's rows.
    table.setStore(eepromStore());
    EXPECT_EQ(table.rowCount(), 3u);
}

// The search takes the first match starting strictly after the cursor, else wraps to the
// beginning. From 200, "3F" gives 210; from 210 it wraps back to 200. An empty needle matches
// everything, so from 500 it wraps to the row at 100.
TEST(DecodedTableTest, FindGoesOnFromTheCursorAndWrapsOnce) {
    const auto store = eepromStore();
    const struct {
        std::int64_t after;
        const char* needle;
        std::optional<std::uint64_t> start;
    } cases[] = {
        {-1, "Address write: 50", 100},
        {100, "3f", 200},
        {200, "3F", 210},
        {210, "3F", 200},
        {0, "DATA-BYTE", 210},
        {400, "address", 100},
        {0, "nosuch", std::nullopt},
        {500, "", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.after) + " " + c.needle);
        const auto found = findDecoded(*store, c.after, c.needle);
        // Once both sides agree on having a value, the line below can dereference the expected
        // start.
        ASSERT_EQ(found.has_value(), c.start.has_value());
        if (found) EXPECT_EQ(store->annotations()[*found].start, *c.start);
    }
    EXPECT_FALSE(findDecoded(AnnotationStore(), 0, "x"));
}

} // namespace
