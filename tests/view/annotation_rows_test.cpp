#include "annotation_rows.h"

#include "lane_renderer.h"
#include "test_canvas.h"
#include "view_globals.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace {

StoreDecoder i2cDecoder() {
    return {"i2c",
            "I2C",
            {{"start", "Start"},
             {"address-read", "Address read"},
             {"data-write", "Data write"},
             {"warnings", "Warnings"}},
            {{"addr-data", "Address/data", {1, 2}}, {"warnings", "Warnings", {3}}}};
}

// An I2C decode by hand: a start, an address, a data byte and a warning over it.
AnnotationStore i2cStore() {
    AnnotationStore store({i2cDecoder()});
    std::string error;
    store.select({AnnotationSelection::Scope::All, {}, false}, error);
    auto add = [&store](unsigned c, std::uint64_t from, std::uint64_t to,
                        std::vector<std::string_view> texts) { store.add(0, c, from, to, texts); };
    add(0, 10, 12, {"Start", "S"});
    add(1, 12, 30, {"Address read: 50", "AR: 50", "50"});
    add(2, 30, 60, {"Data write: 3F", "DW: 3F", "3F"});
    add(3, 40, 50, {"Missing ACK", "!"});
    store.finish();
    return store;
}

// Short annotations with longer ones among them, overlapping them and each other, over
// kMixedLength samples; with or without one as long as the whole capture.
constexpr std::uint64_t kMixedLength = 200000;
AnnotationStore mixedStore(bool withWholeCapture) {
    AnnotationStore mixed({i2cDecoder()});
    std::string error;
    mixed.select({AnnotationSelection::Scope::All, {}, false}, error);
    const std::string_view texts[] = {"Data write: 3F", "DW: 3F", "3F"};
    for (std::uint64_t s = 0; s + 8 <= kMixedLength; s += 8) {
        mixed.add(0, 2, s, s + 8 - s % 3, texts);
        if (s % 296 == 0) mixed.add(0, 2, s + 3, s + 100 + s * 7919 % 3000, texts);
    }
    if (withWholeCapture) mixed.add(0, 2, 500, kMixedLength - 500, texts);
    mixed.finish();
    return mixed;
}

// Crowded rows of one decoder: short annotations end to end, a few columns of them to a block
// of the row's summary, with stretches of two classes mixed, of errors among data, of gaps
// narrower and wider than a column at zoom 1, of long ones that take texts at zoom 1, and of
// two classes in turn a block of the summary each.
AnnotationStore crowdedStore() {
    AnnotationStore crowded({{"uart",
                              "UART",
                              {{"data", "Data"}, {"address", "Address"}, {"frame-error", "Error"}},
                              {{"rx", "RX", {0, 1, 2}}}}});
    std::string error;
    crowded.select({AnnotationSelection::Scope::All, {}, false}, error);
    const std::string_view texts[] = {"Data: 3F", "3F"};
    std::size_t added = 0;
    for (std::uint64_t s = 0, n = 0; s + 8 <= kMixedLength; s += 8, ++n) {
        const std::uint64_t stretch = s / 5000 % 7;
        if (stretch == 2 && n % 40 < 3) continue;   // gaps of 24 samples
        if (stretch == 3 && n % 300 < 40) continue; // gaps of 320
        unsigned annotationClass = 0;
        if (stretch == 1) annotationClass = n % 3 == 0 ? 1 : 0;
        if (stretch == 4 && n % 97 == 0) annotationClass = 2;
        if (stretch == 6) annotationClass = added / AnnotationBlocks::size(0) % 2;
        const std::uint64_t length = stretch == 5 && n % 50 == 0 ? 2000 : 8;
        crowded.add(0, annotationClass, s, s + length, texts);
        ++added;
    }
    crowded.finish();
    return crowded;
}

// Row 0's annotations that may touch the columns of p, as the plain walks read them.
std::span<const std::uint32_t> inView(const AnnotationStore& store, const RowPlacement& p) {
    const std::int64_t from = std::max<std::int64_t>(p.firstSample, 0);
    const std::int64_t to = p.firstSample + p.scale.samplesIn(p.right - p.left) + 1;
    return store.rowAnnotations(0, 0, static_cast<std::uint64_t>(from),
                                static_cast<std::uint64_t>(std::max(to, from)));
}

// Calls check on the row of each mixed store, with the whole capture's annotation and without,
// at Zoom Fit, zoomOut 2 and zoom 1, 128 and 1024 over 340 columns, from the start and from
// within long annotations; with crowded too, the row of the crowded store, from within each of
// its stretches too.
template <typename Check> void forEachMixedView(const Check& check, bool crowded = false) {
    const ZoomScale fit{1, zoomOutToFit(340, kMixedLength)};
    const ZoomScale scales[] = {fit, {1, 2}, {1, 0}, {2, 0}, {128, 0}, {1024, 0}};
    auto checkViews = [&check, &scales](const AnnotationStore& store,
                                        std::span<const std::int64_t> firstSamples) {
        const ShownAnnotations shown{&store, annotationRows(store, {}), false};
        for (const ZoomScale& scale : scales)
            for (const std::int64_t firstSample : firstSamples) {
                SCOPED_TRACE(testing::Message()
                             << scale.zoom << " / " << scale.zoomOut << " from " << firstSample);
                check(shown, RowPlacement{60, 400, firstSample, scale});
            }
    };
    const std::int64_t firstSamples[] = {0, 5001, 120777};
    for (const bool withWholeCapture : {false, true}) {
        SCOPED_TRACE(withWholeCapture ? "with the whole capture's" : "mixed");
        checkViews(mixedStore(withWholeCapture), firstSamples);
    }
    if (!crowded) return;
    SCOPED_TRACE("crowded");
    const std::int64_t stretches[] = {-20,   3,     4990,  10100, 15555,
                                      20001, 25000, 30003, 30300, 59999};
    checkViews(crowdedStore(), stretches);
}

class AnnotationRowsTest : public ViewGlobals {
protected:
    void SetUp() override {
        ViewGlobals::SetUp();
        theSettings.clockHz = 1000000;
        shown.store = &store;
        shown.rows = annotationRows(store, {});
    }

    // Four columns a sample from column 60.
    static constexpr RowPlacement kPlacement{60, 400, 0, 512};
    static std::int32_t column(std::int32_t s) { return 60 + 4 * s; }

    const TextCall* textAt(const TestCanvas& w, std::int32_t x) const {
        for (const TextCall& t : w.log().texts)
            if (t.cell.left == x + 2) return &t;
        return nullptr;
    }

    AnnotationStore store = i2cStore();
    ShownAnnotations shown;
};

TEST_F(AnnotationRowsTest, RowsAsTheDecoderDeclaresThemWithTheRestLast) {
    ASSERT_EQ(shown.rows.size(), 3u);
    EXPECT_EQ(annotationRowLabel(store, shown.rows[0]), "i2c: Address/data");
    EXPECT_EQ(annotationRowLabel(store, shown.rows[1]), "i2c: Warnings");
    EXPECT_EQ(annotationRowLabel(store, shown.rows[2]), "i2c: I2C"); // the start, in no row
    // A hidden row left out.
    const std::vector<ShownRow> rows = annotationRows(store, {{0, 1}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(AnnotationRowRef(rows[0]), (AnnotationRowRef{0, 0}));
    EXPECT_EQ(AnnotationRowRef(rows[1]), (AnnotationRowRef{0, 2}));
    // Hiding and showing a row takes the rows already built, in their order.
    EXPECT_EQ(shownRows(shown.rows, {{0, 1}}),
              (std::vector<ShownRow>{shown.rows[0], shown.rows[2]}));
    EXPECT_EQ(shownRows(shown.rows, {}), shown.rows);
}

// Below zoom 1 a box takes the columns of its samples, 512 a column at zoomOut 2.
TEST_F(AnnotationRowsTest, BelowZoomOneABoxTakesTheColumnsOfItsSamples) {
    AnnotationStore far({i2cDecoder()});
    std::string error;
    far.select({AnnotationSelection::Scope::All, {}, false}, error);
    const std::string_view texts[] = {"3F"};
    far.add(0, 2, 5120, 10240, texts);
    far.finish();
    const ShownAnnotations farShown{&far, annotationRows(far, {}), false};
    TestCanvas w(420, 20);
    drawAnnotationRow(w, farShown, 0, 0, RowPlacement{60, 400, 0, ZoomScale{1, 2}});
    const Rgb color = annotationColor(far, far.annotations()[0]);
    EXPECT_NE(w.pixel(69, 10), color);
    EXPECT_EQ(w.pixel(70, 10), color);
    EXPECT_EQ(w.pixel(79, 10), color);
    EXPECT_NE(w.pixel(80, 10), color);
}

// Columns round down before the first sample as after it: an annotation that starts left of the
// trace takes the first column only if it reaches past it.
TEST_F(AnnotationRowsTest, ABoxFromLeftOfTheTraceTakesTheFirstColumnOnlyPastIt) {
    struct Case {
        std::uint64_t start, end;
        ZoomScale scale;
        std::optional<Box> box;
    };
    const Case cases[] = {
        {900, 1010, {1, 0}, std::nullopt}, // ends in the first column of 128 samples
        {900, 1200, {1, 0}, Box{60, 61}},  // ends in the second
        {999, 1000, {1024, 0}, std::nullopt},  {999, 1001, {1024, 0}, Box{60, 68}},
        {0, 1000 + 128, {1, 2}, std::nullopt}, // 512 samples a column
        {0, 1000 + 512, {1, 2}, Box{60, 61}},
    };
    for (const Case& c : cases) {
        Annotation a{c.start, c.end, 0, 0, 0, 0};
        EXPECT_EQ(annotationBox(a, RowPlacement{60, 400, 1000, c.scale}), c.box)
            << c.start << ".." << c.end << " at " << c.scale.zoom << " / " << c.scale.zoomOut;
    }
}

// Many annotations to a column, left out where their boxes lie in columns already drawn, and
// adjoining boxes of a colour given as one: the row still shows the union of every box.
TEST_F(AnnotationRowsTest, PackedBoxesCoverTheColumnsOfAllTheirSamples) {
    AnnotationStore packed({i2cDecoder()});
    std::string error;
    packed.select({AnnotationSelection::Scope::All, {}, false}, error);
    const std::string_view texts[] = {"1"};
    for (std::uint64_t s = 0; s < 4000; s += 8) packed.add(0, 2, s, s + 8, texts);
    packed.add(0, 2, 1000, 5000, texts); // starts among the short ones, ends past the gap
    packed.add(0, 2, 7000, 9000, texts);
    for (std::uint64_t s = 7100; s < 7200; s += 3) packed.add(0, 2, s, s + 2, texts);
    packed.add(0, 2, 9010, 9012, texts); // in the column where the one before ends
    packed.add(0, 2, 9300, 9400, texts);
    packed.add(0, 2, 9310, 9450, texts); // starts in the column drawn, ends two on
    packed.add(0, 2, 9500, 9501, texts);
    packed.finish();
    const ShownAnnotations packedShown{&packed, annotationRows(packed, {}), false};
    const Rgb color = annotationColor(packed, packed.annotations()[0]);
    const ZoomScale scales[] = {{1, 0}, {1, 2}, {16, 0}, {128, 0}, {1024, 0}};
    for (const ZoomScale& scale : scales) {
        SCOPED_TRACE(testing::Message() << scale.zoom << " / " << scale.zoomOut);
        const RowPlacement placement{60, 400, 100, scale};
        TestCanvas w(420, 20);
        drawAnnotationRow(w, packedShown, 0, 0, placement);
        std::vector<bool> boxed(420, false);
        for (const Annotation& a : packed.annotations()) {
            const std::int64_t left = 60 + scale.columnsOf(std::int64_t(a.start) - 100);
            const std::int64_t right =
                std::max(60 + scale.columnsOf(std::int64_t(a.end) - 100), left + 1);
            for (std::int64_t x = std::max<std::int64_t>(left, 60);
                 x < std::min<std::int64_t>(right, 400); ++x)
                boxed[static_cast<std::size_t>(x)] = true;
        }
        for (std::int32_t x = 60; x < 420; ++x)
            EXPECT_EQ(w.pixel(x, 10) == color, boxed[static_cast<std::size_t>(x)]) << x;
    }
}

// A row draws what the boxes of a plain walk over every annotation in view draw, whatever it
// jumps over or draws as runs: short annotations with longer ones among them, one of them as
// long as the whole capture or not, crowded ones of several classes with gaps, from the start
// and from within long ones, zoomed out and in.
TEST_F(AnnotationRowsTest, TheBoxesDrawWhatAWalkOverEveryAnnotationDraws) {
    auto plainWalk = [](const ShownAnnotations& shown, const RowPlacement& p) {
        std::vector<RowBox> boxes;
        std::int32_t drawnTo = p.left;
        for (const std::uint32_t i : inView(*shown.store, p)) {
            const std::optional<Box> box = annotationBox(shown.store->annotations()[i], p);
            if (!box || box->right <= drawnTo) continue;
            boxes.push_back({i, *box});
            drawnTo = box->right;
        }
        return boxes;
    };
    auto drawn = [](const ShownAnnotations& shown, std::span<const RowBox> boxes) {
        TestCanvas w(420, kAnnotationRowHeight);
        drawRowBoxes(w, shown, 0, boxes, 0, kAnnotationRowHeight);
        return w;
    };
    std::size_t runs = 0;
    forEachMixedView(
        [&](const ShownAnnotations& shown, const RowPlacement& placement) {
            const std::vector<RowBox> boxes = rowBoxes(shown, 0, placement);
            const std::vector<RowBox> walked = plainWalk(shown, placement);
            EXPECT_FALSE(boxes.empty());
            const TestCanvas row = drawn(shown, boxes);
            const TestCanvas walk = drawn(shown, walked);
            EXPECT_EQ(row.pixels(), walk.pixels());
            ASSERT_EQ(row.log().texts.size(), walk.log().texts.size());
            for (std::size_t t = 0; t < walk.log().texts.size(); ++t) {
                EXPECT_EQ(row.log().texts[t].text, walk.log().texts[t].text);
                EXPECT_EQ(row.log().texts[t].cell.left, walk.log().texts[t].cell.left);
                EXPECT_EQ(row.log().texts[t].cell.right, walk.log().texts[t].cell.right);
            }
            // Where nothing is drawn as a run, the boxes are the walk's.
            const auto run =
                std::count_if(boxes.begin(), boxes.end(), [](const RowBox& b) { return b.run; });
            if (run == 0) EXPECT_EQ(boxes, walked);
            runs += static_cast<std::size_t>(run);
        },
        true);
    EXPECT_GT(runs, 0u);
}

// The annotation under each column is the first in start order whose box covers it, as a
// walk over every annotation in view finds it, wherever long ones overlap short ones.
TEST_F(AnnotationRowsTest, TheAnnotationUnderAPointIsThatOfAWalkOverEveryAnnotation) {
    auto plainWalk = [](const ShownAnnotations& shown, std::int32_t x,
                        const RowPlacement& p) -> std::optional<std::uint32_t> {
        for (const std::uint32_t i : inView(*shown.store, p)) {
            const std::optional<Box> box = annotationBox(shown.store->annotations()[i], p);
            if (box && x >= box->left && x < box->right) return i;
        }
        return std::nullopt;
    };
    forEachMixedView([&](const ShownAnnotations& mixedShown, const RowPlacement& placement) {
        std::size_t found = 0;
        for (std::int32_t x = 50; x < 410; ++x) {
            const std::optional<std::uint32_t> at = annotationAt(mixedShown, 0, x, placement);
            EXPECT_EQ(at, plainWalk(mixedShown, x, placement)) << x;
            found += at.has_value();
        }
        EXPECT_GT(found, 0u);
    });
}

TEST_F(AnnotationRowsTest, BoxesCarryTheLongestTextThatFits) {
    TestCanvas w(420, 20);
    drawAnnotationRow(w, shown, 0, 0, kPlacement);
    drawAnnotationRow(w, shown, 1, 0, kPlacement);
    // The address box is 72 columns: "Address read: 50" needs 96, "AR: 50" 36.
    EXPECT_EQ(w.pixel(column(12), 10), annotationColor(store, store.annotations()[1]));
    EXPECT_EQ(w.pixel(column(30) - 1, 10), annotationColor(store, store.annotations()[1]));
    ASSERT_TRUE(textAt(w, column(12)));
    EXPECT_EQ(textAt(w, column(12))->text, "AR: 50");
    EXPECT_EQ(textAt(w, column(30))->text, "Data write: 3F");
    // The warning's 40 columns take only "!", in red.
    EXPECT_EQ(textAt(w, column(40))->text, "!");
    EXPECT_EQ(w.pixel(column(45), 10), kProblemColor);
    EXPECT_NE(annotationColor(store, store.annotations()[1]),
              annotationColor(store, store.annotations()[2]));
    // Outside the boxes the row is untouched; the label stands left of the trace.
    EXPECT_EQ(w.pixel(column(11), 10), kUnpainted);
    EXPECT_EQ(w.log().texts[0].text, "i2c: Address/data");
    EXPECT_LE(w.log().texts[0].cell.right, 60);

    // Zoomed out the boxes shrink to a column each and lose their texts; none is left out.
    TestCanvas narrow(420, 20);
    drawAnnotationRow(narrow, shown, 0, 0, {60, 400, 0, 4});
    EXPECT_EQ(narrow.log().texts.size(), 1u); // the label only
    EXPECT_EQ(narrow.pixel(60, 10), annotationColor(store, store.annotations()[1]));
}

TEST_F(AnnotationRowsTest, OutOfDateRowsAreGrey) {
    shown.outOfDate = true;
    TestCanvas w(420, 20);
    drawAnnotationRow(w, shown, 1, 0, kPlacement);
    EXPECT_EQ(w.pixel(column(45), 10), kOutOfDateColor);
    for (const TextCall& t : w.log().texts) EXPECT_EQ(t.style.color, kOutOfDateTextColor);
}

TEST_F(AnnotationRowsTest, TheBoxUnderAPointAndItsTip) {
    EXPECT_EQ(annotationAt(shown, 0, column(20), kPlacement), 1u);
    EXPECT_EQ(annotationAt(shown, 0, column(30), kPlacement), 2u);
    EXPECT_EQ(annotationAt(shown, 0, column(11), kPlacement), std::nullopt);
    EXPECT_EQ(annotationAt(shown, 2, column(11), kPlacement), 0u);
    EXPECT_EQ(annotationAt(shown, 3, column(11), kPlacement), std::nullopt);
    EXPECT_EQ(annotationTip(store, store.annotations()[1]),
              "Address read: 50 | AR: 50 | 50\n12.00 us to 30.00 us (18.00 us)");
}

TEST_F(AnnotationRowsTest, RowsLieBeneathTheLanes) {
    resetChannelSettings();
    theSampleBuffer.length = 1000;
    PaintParams p;
    p.width = 420;
    p.height = 400;
    p.zoom = 512;
    p.gridShow = false;
    p.digitHeight = 12;
    p.colors = {0, kWhite, 0xF0, 0, 0xF000, 0};
    p.lanes = layOutLanes(laneAreaHeight(400, false, false), 8, 3, 60, 0);
    p.annotations = &shown;
    TestCanvas w(p.width, p.height);
    drawTrace(w, p);
    const std::int32_t rowTop = 8 + p.lanes.rowTop(1);
    EXPECT_EQ(w.pixel(column(45), rowTop + 10), kProblemColor);
    EXPECT_EQ(w.pixel(column(45), rowTop - kAnnotationRowHeight + 10),
              annotationColor(store, store.annotations()[2]));
}

} // namespace
