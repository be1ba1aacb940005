/*
 * Tests the segment glyphs and the widget that paints them. The glyph tests follow a character to
 * its index, its segment mask, its outline parts and its place in a row of cells. The widget tests
 * use the same tables: they render each glyph into an image and compare the pixel at the middle of
 * each part with the lit or unlit colour. The last test counts paint events to show that setting
 * an unchanged value causes no repaint.
 */
#include "segment_display.h"
#include "segment_glyphs.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QTest>

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// A mask from segment names, so the hex masks are checked against the segments they light.
std::uint16_t maskOf(const std::string& segments) {
    // The constants are bit numbers, not masks, hence the shift below. For "b c" bits 12 and 11
    // are set: 0x1000 + 0x0800 = 0x1800, the mask of '1'.
    static const std::pair<const char*, unsigned> kBits[] = {
        {"a", SegmentA}, {"b", SegmentB},   {"c", SegmentC},   {"d", SegmentD}, {"e", SegmentE},
        {"f", SegmentF}, {"g1", SegmentG1}, {"g2", SegmentG2}, {"h", SegmentH}, {"i", SegmentI},
        {"j", SegmentJ}, {"k", SegmentK},   {"l", SegmentL},   {"m", SegmentM}};
    std::uint16_t mask = 0;
    std::istringstream words(segments);
    for (std::string word; words >> word;) {
        bool known = false;
        for (const auto& [name, bit] : kBits)
            if (word == name) {
                mask |= static_cast<std::uint16_t>(1u << bit);
                known = true;
            }
        // A misspelt name fails here by name, rather than only as a mask that lacks a bit.
        EXPECT_TRUE(known) << word;
    }
    return mask;
}

TEST(SegmentGlyphsTest, EveryGlyphHasItsCharacterMaskAndSegments) {
    struct Case {
        char character;
        int glyph;
        std::uint16_t mask;
        const char* segments;
    };
    // Masks are not unique: '0' and 'O' share 0x3F00, '5' and 'S' share 0x2DC0, and '.' and ':'
    // have 0 just like the blank. The glyph index is what tells them apart, so the two must not be
    // used in place of each other.
    const Case cases[] = {
        {' ', 0, 0x0000, ""},
        {'0', 1, 0x3F00, "a b c d e f"},
        {'1', 2, 0x1800, "b c"},
        {'2', 3, 0x36C0, "a b d e g1 g2"},
        {'3', 4, 0x3CC0, "a b c d g1 g2"},
        {'4', 5, 0x19C0, "b c f g1 g2"},
        {'5', 6, 0x2DC0, "a c d f g1 g2"},
        {'6', 7, 0x2FC0, "a c d e f g1 g2"},
        {'7', 8, 0x3800, "a b c"},
        {'8', 9, 0x3FC0, "a b c d e f g1 g2"},
        {'9', 10, 0x3DC0, "a b c d f g1 g2"},
        {'A', 11, 0x3BC0, "a b c e f g1 g2"},
        {'B', 12, 0x3CA1, "a b c d g2 i m"},
        {'C', 13, 0x2700, "a d e f"},
        {'D', 14, 0x3C21, "a b c d i m"},
        {'E', 15, 0x27C0, "a d e f g1 g2"},
        {'F', 16, 0x23C0, "a e f g1 g2"},
        {'G', 17, 0x2F80, "a c d e f g2"},
        {'H', 18, 0x1BC0, "b c e f g1 g2"},
        {'I', 19, 0x2421, "a d i m"},
        {'J', 20, 0x1E00, "b c d e"},
        {'K', 21, 0x0354, "e f g1 j l"},
        {'L', 22, 0x0700, "d e f"},
        {'M', 23, 0x1B06, "b c e f h j"},
        {'N', 24, 0x1B12, "b c e f h l"},
        {'O', 25, 0x3F00, "a b c d e f"},
        {'P', 26, 0x33C0, "a b e f g1 g2"},
        {'Q', 27, 0x3F10, "a b c d e f l"},
        {'R', 28, 0x33D0, "a b e f g1 g2 l"},
        {'S', 29, 0x2DC0, "a c d f g1 g2"},
        {'T', 30, 0x2021, "a i m"},
        {'U', 31, 0x1F00, "b c d e f"},
        {'V', 32, 0x030C, "e f j k"},
        {'W', 33, 0x1B18, "b c e f k l"},
        {'X', 34, 0x001E, "h j k l"},
        {'Y', 35, 0x11E0, "b f g1 g2 m"},
        {'Z', 36, 0x240C, "a d j k"},
        {'*', 37, 0x00FF, "g1 g2 h i j k l m"},
        {'+', 38, 0x00E1, "g1 g2 i m"},
        {'-', 39, 0x00C0, "g1 g2"},
        {'.', 40, 0x0000, ""},
        {':', 41, 0x0000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.character));
        EXPECT_EQ(glyphIndex(c.character), c.glyph);
        EXPECT_EQ(glyphMask(c.glyph), c.mask);
        EXPECT_EQ(maskOf(c.segments), c.mask);
        // The point and the colon, glyphs 40 and 41, are 15 wide; the others are 45.
        EXPECT_EQ(glyphWidth(c.glyph), c.glyph >= 40 ? 15 : 45);
    }
}

TEST(SegmentGlyphsTest, TheSetTextCoversEveryGlyphOnceAndOthersAreBlank) {
    std::set<int> glyphs;
    for (const char* c = kGlyphSetText; *c; ++c) glyphs.insert(glyphIndex(*c));
    // 42 characters with 42 different indices and 41 as the largest means that, counting from 0,
    // no index is left out.
    EXPECT_EQ(std::strlen(kGlyphSetText), 42u);
    EXPECT_EQ(glyphs.size(), 42u);
    EXPECT_EQ(*glyphs.rbegin(), 41);
    // Lower case is not folded to upper case, so 'a' gives the blank. Where char is signed, '\xe9'
    // is negative and must not reach a table as an index.
    for (char c : std::string("az/!#@[`{\x7f\xe9")) EXPECT_EQ(glyphIndex(c), 0) << int(c);
}

TEST(SegmentGlyphsTest, PartsFollowTheMaskAndStayInsideTheCell) {
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        SCOPED_TRACE(glyph);
        const std::vector<GlyphPart> parts = glyphParts(glyph);
        const std::uint16_t mask = glyphMask(glyph);
        // The point and the colon have a mask of 0, so their parts cannot come from it: they have
        // one and two parts, which are lit in every case.
        if (glyph == kPointGlyph || glyph == kColonGlyph) {
            EXPECT_EQ(parts.size(), glyph == kPointGlyph ? 1u : 2u);
        } else {
            // Unlit segments are returned too, since the widget paints them in the off colour.
            // Parts stand in bit order: parts[n] belongs to bit n of the mask.
            ASSERT_EQ(parts.size(), 14u);
            for (unsigned bit = 0; bit < kSegmentCount; ++bit)
                EXPECT_EQ(parts[bit].lit, ((mask >> bit) & 1u) != 0) << bit;
        }
        for (const GlyphPart& part : parts) {
            if (glyph >= kPointGlyph) {
                EXPECT_TRUE(part.lit);
            }
            // Fewer than three points would enclose no area.
            EXPECT_GE(part.outline.size(), 3u);
            for (const GlyphPoint& point : part.outline) {
                EXPECT_GE(point.x, 0);
                EXPECT_LE(point.x, glyphWidth(glyph));
                EXPECT_GE(point.y, 0);
                EXPECT_LE(point.y, kGlyphHeight);
            }
        }
    }
}

std::vector<int> lefts(const std::vector<GlyphCell>& cells) {
    std::vector<int> result;
    for (const GlyphCell& cell : cells) result.push_back(cell.left);
    return result;
}

TEST(SegmentGlyphsTest, GlyphsFillTheWidthEachOnePixelWider) {
    // Natural width 480: ten digits or blanks and two points.
    const std::vector<GlyphCell> cells = layoutGlyphs("   1.234.567", 480);
    EXPECT_EQ(lefts(cells),
              (std::vector<int>{0, 45, 90, 135, 180, 195, 240, 285, 330, 345, 390, 435}));
    // The extra pixel makes neighbours overlap at natural size: the first cell covers columns 0 to
    // 45 and the second starts at 45.
    for (const GlyphCell& cell : cells) EXPECT_EQ(cell.width, glyphWidth(cell.glyph) + 1);
    EXPECT_EQ(cells[3].glyph, 2);
    EXPECT_EQ(cells[4].glyph, kPointGlyph);

    // 101 / 90 per natural pixel: the second glyph starts at 50.5, drawn from 51 and 52 wide.
    const std::vector<GlyphCell> scaled = layoutGlyphs("88", 101);
    ASSERT_EQ(scaled.size(), 2u);
    EXPECT_EQ(scaled[0].left, 0);
    EXPECT_EQ(scaled[0].width, 51);
    EXPECT_EQ(scaled[1].left, 51);
    EXPECT_EQ(scaled[1].width, 52);

    EXPECT_TRUE(layoutGlyphs("", 480).empty());
}

// Renders one glyph ten times its natural size.
QImage render(CSegmentDisplay& display, const std::string& text, int naturalWidth) {
    display.setText(text);
    display.resize(naturalWidth * 10, kGlyphHeight * 10);
    QImage image(display.size(), QImage::Format_RGB32);
    // White is none of the three colours set in the paint test, so a spot the widget leaves
    // unpainted fails the comparison.
    image.fill(Qt::white);
    display.render(&image);
    return image;
}

// Takes natural glyph coordinates; the factor 10 must match the scale used in render.
QColor pixelAt(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x * 10), static_cast<int>(y * 10));
}

// The mean of the corner points, which lies inside the part as long as its outline is convex.
GlyphPoint centre(const GlyphPart& part) {
    GlyphPoint sum{0, 0};
    for (const GlyphPoint& point : part.outline) sum = {sum.x + point.x, sum.y + point.y};
    const double count = static_cast<double>(part.outline.size());
    return {sum.x / count, sum.y / count};
}

TEST(SegmentDisplayTest, PaintsLitUnlitAndBackgroundInTheirColours) {
    CSegmentDisplay display;
    // The defaults have to be checked before the setters below replace them.
    EXPECT_EQ(display.text(), "EMPTY");
    EXPECT_EQ(display.offColor(), QColor(52, 0, 0));
    EXPECT_EQ(display.onColor(), QColor(255, 0, 0));
    EXPECT_EQ(display.backColor(), QColor(0, 0, 0));
    const QColor off(0, 0, 200);
    const QColor on(0, 255, 0);
    const QColor back(90, 90, 90);
    display.setColors(off, on);
    display.setBackColor(back);
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        SCOPED_TRACE(glyph);
        // The set text holds its last two characters in the opposite order to their glyph numbers:
        // position 40 is the colon, glyph 41, and position 41 is the point, glyph 40.
        const char character = kGlyphSetText[glyph == kPointGlyph   ? 41
                                             : glyph == kColonGlyph ? 40
                                                                    : glyph];
        const QImage image = render(display, std::string(1, character), glyphWidth(glyph));
        // Both spots, near the top left corner and near the bottom left, must be free of segments
        // in every glyph, narrow ones included.
        EXPECT_EQ(pixelAt(image, 1, 1), back);
        EXPECT_EQ(pixelAt(image, 2, 43), back);
        for (const GlyphPart& part : glyphParts(glyph)) {
            const GlyphPoint point = centre(part);
            EXPECT_EQ(pixelAt(image, point.x, point.y), part.lit ? on : off)
                << point.x << "," << point.y;
        }
    }
}

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the widget, so counting does not stop the painting.
        return false;
    }
    int paints = 0;
};

TEST(SegmentDisplayTest, RepaintsOnlyWhenTextOrColoursChange) {
    CSegmentDisplay display;
    display.resize(120, 40);
    PaintCounter counter;
    display.installEventFilter(&counter);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    // The first processEvents delivers paints still pending from show or an earlier change, so
    // they are not counted. A change only queues its repaint, so the second call is needed before
    // the count is read.
    const auto paintsAfter = [&](const std::function<void()>& change) {
        QApplication::processEvents();
        counter.paints = 0;
        change();
        QApplication::processEvents();
        return counter.paints;
    };
    EXPECT_EQ(paintsAfter([&] { display.setText("12"); }), 1);
    // These are the current text and the default colours, so all three setters must see that
    // nothing differs.
    EXPECT_EQ(paintsAfter([&] {
                  display.setText("12");
                  display.setColors(QColor(52, 0, 0), QColor(255, 0, 0));
                  display.setBackColor(Qt::black);
              }),
              0);
    // Only the lit colour differs here; a change to one of the two is enough.
    EXPECT_EQ(paintsAfter([&] { display.setColors(QColor(52, 0, 0), Qt::green); }), 1);
    EXPECT_EQ(paintsAfter([&] { display.setBackColor(Qt::blue); }), 1);
}

} // namespace
