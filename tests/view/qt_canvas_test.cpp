#include "qt_canvas.h"

#include "annotation_rows.h"
#include "lane_layout.h"
#include "sample_summary.h"
#include "test_canvas.h"
#include "trace_renderer.h"
#include "view_globals.h"

#include <QApplication>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

Rgb rgbAt(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return static_cast<Rgb>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(QtCanvasTest, BlocksAndInversionAreExact) {
    QImage image = blank(40, 30);
    {
        QtCanvas canvas(image, QApplication::font());
        canvas.patternBlock(5, 6, 1, 10, 0x0000FF);
        canvas.fillRect({10, 2, 14, 4}, 0x00FF00);
        canvas.patternBlock(20, 20, 0, 5, 0xFF0000); // no area
    }
    EXPECT_EQ(rgbAt(image, 5, 6), 0x0000FFu);
    EXPECT_EQ(rgbAt(image, 5, 15), 0x0000FFu);
    EXPECT_EQ(rgbAt(image, 5, 16), kWhite);
    EXPECT_EQ(rgbAt(image, 6, 10), kWhite);
    EXPECT_EQ(rgbAt(image, 13, 3), 0x00FF00u);
    EXPECT_EQ(rgbAt(image, 14, 3), kWhite);
    EXPECT_EQ(rgbAt(image, 13, 4), kWhite);
    EXPECT_EQ(rgbAt(image, 20, 20), kWhite);

    const QImage before = image.copy();
    {
        QtCanvas canvas(image, QApplication::font());
        canvas.invertBlock(4, 0, 3, 30, 0xF5E10F);
    }
    EXPECT_EQ(rgbAt(image, 4, 0), kWhite ^ 0xF5E10Fu);
    EXPECT_EQ(rgbAt(image, 5, 6), 0x0000FFu ^ 0xF5E10Fu);
    {
        QtCanvas canvas(image, QApplication::font());
        canvas.invertBlock(4, 0, 3, 30, 0xF5E10F);
    }
    EXPECT_EQ(image, before);
}

TEST(QtCanvasTest, PolylineLeavesOutTheEndPixelOfEachSegment) {
    QImage image = blank(40, 30);
    {
        QtCanvas canvas(image, QApplication::font());
        const Point points[] = {{2, 5}, {12, 5}, {12, 15}, {20, 15}};
        canvas.polyline(points, 0x000000);
    }
    for (int x = 2; x <= 12; ++x) EXPECT_EQ(rgbAt(image, x, 5), 0u) << x;
    for (int y = 5; y < 15; ++y) EXPECT_EQ(rgbAt(image, 12, y), 0u) << y;
    for (int x = 12; x < 20; ++x) EXPECT_EQ(rgbAt(image, x, 15), 0u) << x;
    EXPECT_EQ(rgbAt(image, 20, 15), kWhite);
    EXPECT_EQ(rgbAt(image, 1, 5), kWhite);
    EXPECT_EQ(rgbAt(image, 12, 4), kWhite);
    EXPECT_EQ(rgbAt(image, 13, 5), kWhite);
}

TEST(QtCanvasTest, SegmentsKeepTheirStartPixelWhicheverWayTheyRun) {
    // Upward and leftward segments too: the start pixel is drawn, the end pixel left out.
    struct Case {
        Point from, to;
    };
    const Case cases[] = {
        {{10, 20}, {10, 14}}, {{16, 10}, {10, 10}}, {{10, 20}, {12, 14}},
        {{16, 12}, {10, 10}}, {{10, 14}, {10, 20}}, {{10, 10}, {16, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
        QImage image = blank(40, 30);
        {
            QtCanvas canvas(image, QApplication::font());
            const Point points[] = {c.from, c.to};
            canvas.polyline(points, 0x000000);
        }
        EXPECT_EQ(rgbAt(image, c.from.x, c.from.y), 0u);
        EXPECT_EQ(rgbAt(image, c.to.x, c.to.y), kWhite);
    }

    // A trace that falls and rises again keeps the pixel at each turn.
    QImage image = blank(40, 30);
    {
        QtCanvas canvas(image, QApplication::font());
        const Point points[] = {{5, 25}, {5, 10}, {5, 20}, {8, 20}};
        canvas.polyline(points, 0x000000);
    }
    for (int y = 10; y <= 25; ++y) EXPECT_EQ(rgbAt(image, 5, y), 0u) << y;
    EXPECT_EQ(rgbAt(image, 5, 9), kWhite);
    EXPECT_EQ(rgbAt(image, 7, 20), 0u);
    EXPECT_EQ(rgbAt(image, 8, 20), kWhite);
}

int differingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (rgbAt(a, x, y) != rgbAt(b, x, y)) ++differing;
    return differing;
}

// draw(canvas) on an RGB32 window, whose pixels the canvas stores itself, and on an ARGB32
// image, which the painter draws: the pixels that differ.
template <typename Draw> int differingFromThePainter(int width, int height, Draw draw) {
    QImage window = blank(width, height);
    QImage painted(width, height, QImage::Format_ARGB32);
    painted.fill(Qt::white);
    for (QImage* image : {&window, &painted}) {
        QtCanvas canvas(*image, QApplication::font());
        draw(canvas);
    }
    return differingPixels(window, painted);
}

TEST(QtCanvasTest, RunsOfOneColumnBarsFillTheirUnion) {
    // Tall alike bars go a row at a time, short ragged ones down their columns; either way the
    // union of the blocks, cut by the image's and a part's edges.
    struct Case {
        const char* name;
        int (*top)(int column);
        int (*bottom)(int column);
    };
    const Case cases[] = {
        {"tall and alike", [](int c) { return 10 + c % 3; }, [](int c) { return 110 - c % 5; }},
        {"short and ragged", [](int c) { return 40 + (c * 37) % 50; },
         [](int c) { return 40 + (c * 37) % 50 + c % 7; }},
        {"apart from their neighbours", [](int c) { return c % 2 ? 5 : 60; },
         [](int c) { return c % 2 ? 50 : 115; }},
        {"past the edges", [](int c) { return -20 + c % 4; }, [](int c) { return 140 - c % 9; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rect> blocks;
        for (int x = -5; x < 130; ++x) blocks.push_back({x, c.top(x + 5), x + 1, c.bottom(x + 5)});
        blocks.push_back({40, 70, 40, 90}); // no area, between runs
        for (int x = 60; x < 70; ++x) blocks.push_back({x, 30, x + 1, 30});
        blocks.push_back({3, 3, 9, 6});
        EXPECT_EQ(differingFromThePainter(
                      120, 120,
                      [&blocks](Canvas& canvas) {
                          canvas.patternBlocks(blocks, 0x0A1EF0);
                          canvas.part({20, 15, 95, 100})->patternBlocks(blocks, 0x00C000);
                      }),
                  0);
    }
}

TEST(QtCanvasTest, TransparentTextsLandAsThePainterDrawsThem) {
    // On the background of a box, the same text in other colours and on other backgrounds, and
    // where two colours lie beneath it, cut by its cell and by a part.
    const TextStyle black{0x000000, false, kWhite};
    const TextStyle red{0x0000E0, false, kWhite};
    EXPECT_EQ(differingFromThePainter(
                  260, 120,
                  [&](Canvas& canvas) {
                      canvas.fillRect({0, 0, 260, 20}, 0xA0E0A0);
                      canvas.fillRect({0, 40, 130, 60}, 0xF0C8A0);
                      canvas.fillRect({130, 40, 260, 60}, 0x303030);
                      canvas.patternBlock(0, 84, 260, 1, 0xDCDCDC);
                      canvas.text({4, 3, 200, 17}, "Data write: 3F", black);
                      canvas.text({140, 3, 260, 17}, "Data write: 3F", black); // as before
                      canvas.text({4, 43, 200, 57}, "Data write: 3F", black);
                      canvas.text({100, 43, 250, 57}, "Data write: 3F", red);
                      canvas.text({4, 78, 200, 92}, "Missing ACK", red);
                      canvas.text({4, 100, 40, 120}, "Data write: 3F", black);
                      canvas.part({150, 0, 170, 12})->text({-20, 3, 200, 17}, "DW: 3F", red);
                  }),
              0);
}

class QtRendererTest : public ViewGlobals {};

TEST_F(QtRendererTest, ZoomedOutTraceStartsAtTheFirstSample) {
    // The first segment runs up from the first sample's height to the first column's mean.
    theSampleBuffer.length = 0x80000;
    theSampleBuffer.samples[0] = 0;
    for (std::uint32_t i = 1; i < 0x1000; ++i) theSampleBuffer.samples[i] = 200;
    PaintParams p;
    p.width = 200;
    p.height = 300;
    p.zoom = 64;
    p.gridShow = false;
    p.colors = {0x000000, 0xFFFFFF, 0xDCDCDC, 0, 0xFFD7CD, 0x0A1EF0};
    QImage image = blank(p.width, p.height);
    {
        QtCanvas canvas(image, QApplication::font());
        drawTrace(canvas, p);
    }
    EXPECT_EQ(rgbAt(image, 30, 8 + 255), 0u);
    EXPECT_EQ(rgbAt(image, 30, 8 + (255 + 55 + 55) / 3), 0u);
}

TEST_F(QtRendererTest, MatchesTheReferenceCanvasOnAxisAlignedDrawing) {
    // A flat trace, grid, band and cursor: every line is horizontal or vertical.
    theSampleBuffer.length = 0x80000;
    PaintParams p;
    p.width = 500;
    p.height = 300;
    p.zoom = 256;
    p.firstSample = 7;
    p.gridPoints = 10;
    p.selActive = true;
    p.selBegin = 30;
    p.selEnd = 90;
    p.cursorShown = true;
    p.cursorX = 222;
    p.colors = {0x000000, 0xFFFFFF, 0xDCDCDC, 0, 0xFFD7CD, 0x0A1EF0};

    TestCanvas reference(p.width, p.height);
    drawTrace(reference, p);
    QImage image = blank(p.width, p.height);
    {
        QtCanvas canvas(image, QApplication::font());
        drawTrace(canvas, p);
    }
    int differing = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (rgbAt(image, x, y) != reference.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(QtRendererTest, TextsLandInTheirCells) {
    QImage image = blank(200, 40);
    {
        QtCanvas canvas(image, QApplication::font());
        canvas.text({10, 5, 60, 25}, "8888 & 8888 8888", {0x0000FF, true, kWhite});
    }
    bool inked = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            if (rgbAt(image, x, y) == kWhite) continue;
            EXPECT_TRUE(x >= 10 && x < 60 && y >= 5 && y < 25) << x << "," << y;
            inked = true;
        }
    EXPECT_TRUE(inked);
}

// The repaint as it was made before the picture went straight into the window: the part between
// the strips drawn on an image of its own (ARGB32, so its trace goes through QPainter's
// points), then copied into the window.
struct BitmapImage {
    QImage image;
};

class SeparateBitmap : private BitmapImage, public QtCanvas {
public:
    SeparateBitmap(QImage& window, const Rect& area)
        : BitmapImage{QImage(area.right - area.left, area.bottom - area.top,
                             QImage::Format_ARGB32)},
          QtCanvas(image, QApplication::font()), window_(window), left_(area.left), top_(area.top) {
    }
    ~SeparateBitmap() override {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (window_.rect().contains(left_ + x, top_ + y))
                    window_.setPixel(left_ + x, top_ + y, image.pixel(x, y));
    }

private:
    QImage& window_;
    int left_;
    int top_;
};

class SeparateBitmapWindow : public QtCanvas {
public:
    explicit SeparateBitmapWindow(QImage& window)
        : QtCanvas(window, QApplication::font()), window_(window) {}
    std::unique_ptr<Canvas> part(const Rect& area) override {
        return std::make_unique<SeparateBitmap>(window_, area);
    }

private:
    QImage& window_;
};

// The pixels of a window of windowWidth columns where p drawn straight into it differs from p
// drawn through a separate bitmap.
int differingFromSeparateBitmap(const PaintParams& p, int windowWidth) {
    QImage direct = blank(windowWidth, p.height);
    {
        QtCanvas canvas(direct, QApplication::font());
        drawTrace(canvas, p);
    }
    QImage separate = blank(windowWidth, p.height);
    {
        SeparateBitmapWindow canvas(separate);
        drawTrace(canvas, p);
    }
    int differing = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < windowWidth; ++x)
            if (rgbAt(direct, x, y) != rgbAt(separate, x, y)) ++differing;
    return differing;
}

TEST_F(QtRendererTest, DrawingIntoTheWindowKeepsThePixelsOfTheSeparateBitmap) {
    theSettings.remarksEnabled = 1;
    theSampleBuffer.length = 0x80000;
    for (std::uint32_t i = 0; i < 0x80000; ++i)
        theSampleBuffer.samples[i] = static_cast<std::uint8_t>((i * 37 + (i * i >> 7)) & 0xFF);
    for (std::uint32_t at : {12u, 300u, 5000u, 20000u}) theSampleBuffer.writeRemark(at, "|");
    for (std::uint32_t at : {40u, 44u, 593u, 900u, 6000u})
        theSampleBuffer.writeRemark(at, "r&k 12");

    PaintParams p;
    p.width = 640;
    p.height = 420;
    p.firstSample = 3;
    p.gridPoints = 10;
    p.selActive = true;
    p.selBegin = 20;
    p.selEnd = 3000;
    p.timeScale = true;
    p.remarksEnabled = true;
    p.digitWidth = 7;
    p.cursorShown = true;
    p.cursorX = 222;
    p.colors = {0x000000, 0xFFFFFF, 0xDCDCDC, 0, 0xFFD7CD, 0x0A1EF0};
    // Wider than the picture, which leaves the columns past its width alone.
    const int windowWidth = p.width + 20;
    for (const std::uint32_t zoom : {1u, 16u, 128u, 1024u}) {
        SCOPED_TRACE(zoom);
        p.zoom = zoom;
        EXPECT_EQ(differingFromSeparateBitmap(p, windowWidth), 0);
    }
    // Below zoom 1, a bar a column of 256 and 1024 samples.
    noteStoreReplaced();
    p.zoom = 1;
    for (const std::uint32_t zoomOut : {1u, 3u}) {
        SCOPED_TRACE(zoomOut);
        p.zoomOut = zoomOut;
        EXPECT_EQ(differingFromSeparateBitmap(p, windowWidth), 0);
    }
}

// The lanes' labels, the boxes' texts and texts cut at their cell's or a part's edge land on a
// window's pixels as the painter draws them on an image of another format.
TEST_F(QtRendererTest, LaneAndAnnotationTextsAreThePaintersOwn) {
    theSampleBuffer.length = 4000;
    for (std::uint32_t i = 0; i < 4000; ++i)
        theSampleBuffer.samples[i] = static_cast<std::uint8_t>(i * 37 >> 3);
    StoreDecoder bus{"bus", "Bus", {{"data", "Data"}}, {{"data", "Data", {0}}}};
    AnnotationStore store({bus});
    std::string error;
    store.select({AnnotationSelection::Scope::All, {}, false}, error);
    const std::string_view texts[] = {"Byte gap: 3F", "gap: 3F", "3F"};
    for (std::uint64_t s = 0; s + 40 <= 4000; s += 40) store.add(0, 0, s, s + 8 + s % 37, texts);
    store.finish();
    const ShownAnnotations shown{&store, annotationRows(store, {}), false};

    PaintParams p;
    p.width = 640;
    p.height = 300;
    p.firstSample = 5;
    p.timeScale = true;
    p.digitWidth = 7;
    p.digitHeight = 13;
    p.colors = {0x000000, 0xFFFFFF, 0xDCDCDC, 0, 0xFFD7CD, 0x0A1EF0};
    p.annotations = &shown;
    p.lanes = layOutLanes(laneAreaHeight(p.height, p.timeScale, p.remarksEnabled), 8, 1, 60, 0);
    for (const std::uint32_t zoom : {128u, 512u, 2048u}) {
        SCOPED_TRACE(zoom);
        p.zoom = zoom;
        QImage window = blank(p.width, p.height);
        QImage painted(p.width, p.height, QImage::Format_ARGB32);
        for (QImage* image : {&window, &painted}) {
            QtCanvas canvas(*image, QApplication::font());
            drawTrace(canvas, p);
            const TextStyle style{0x0000FF, false, kWhite};
            canvas.text({10, 5, 40, 30}, "Byte gap: 3F", style);   // too narrow
            canvas.text({10, 40, 200, 47}, "Byte gap: 3F", style); // too low
            const std::unique_ptr<Canvas> part = canvas.part({300, 50, 340, 60});
            part->text({-6, -4, 200, 40}, "gap: 3F", style); // fits, cut by the part
        }
        int differing = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (rgbAt(window, x, y) != rgbAt(painted, x, y)) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
