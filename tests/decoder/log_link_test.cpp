#include "log_link.h"

#include <gtest/gtest.h>

namespace {

// Two UART bytes with their start bits, and an error, as a decode stores them.
AnnotationStore uartStore() {
    StoreDecoder uart{"uart",
                      "UART",
                      {{"rx-data", "RX data"}, {"rx-start", "RX start"}, {"rx-warning", "Warning"}},
                      {{"rx", "RX", {0, 1, 2}}}};
    AnnotationStore store({uart});
    std::string error;
    store.select({AnnotationSelection::Scope::All, {}, false}, error);
    auto add = [&store](unsigned c, std::uint64_t from, std::uint64_t to, std::string_view text) {
        const std::string_view texts[] = {text};
        store.add(0, c, from, to, texts);
    };
    add(1, 40, 50, "S");
    add(0, 50, 130, "48");
    add(1, 140, 150, "S");
    add(0, 150, 230, "69");
    add(2, 150, 240, "Frame error");
    store.finish();
    return store;
}

TEST(LogLink, LinesAndAnnotationsFindEachOther) {
    const AnnotationStore store = uartStore();
    auto classOf = [&store](std::optional<std::uint32_t> i) {
        return i ? store.classId(store.annotations()[*i]) + "@" +
                       std::to_string(store.annotations()[*i].start)
                 : std::string("none");
    };
    EXPECT_EQ(classOf(annotationOfLine(store, "50 rx-data 48")), "rx-data@50");
    EXPECT_EQ(classOf(annotationOfLine(store, "150 rx-data 69 'i'")), "rx-data@150");
    EXPECT_EQ(classOf(annotationOfLine(store, "150 rx-warning Frame error")), "rx-warning@150");
    for (const char* other : {"", "Decoder run", "000010: 3F 40", "50", "50 ", "x50 rx-data",
                              "51 rx-data 48", "50 tx-data 48", "99999999999999999999 rx-data"})
        EXPECT_EQ(annotationOfLine(store, other), std::nullopt) << other;

    const std::vector<std::string_view> log = {"UART: uart, 300 samples at 1000000", "",
                                               "50 rx-data 48", "150 rx-data 69",
                                               "150 rx-warning Frame error"};
    const auto data69 = annotationOfLine(store, "150 rx-data 69");
    ASSERT_TRUE(data69);
    EXPECT_EQ(lineOfAnnotation(store, log, *data69), 3u);
    EXPECT_EQ(lineOfAnnotation(store, log, *annotationOfLine(store, "150 rx-warning x")), 4u);
    // A start bit has no line; nor has an index past the store.
    EXPECT_EQ(lineOfAnnotation(store, log, 0), std::nullopt);
    EXPECT_EQ(lineOfAnnotation(store, log, 99), std::nullopt);
}

} // namespace
