#include "segment_glyphs.h"

#include <array>
#include <cmath>

namespace {

// Segment masks of glyphs 0 to 39: blank, "0".."9", "A".."Z", "*", "+", "-".
constexpr std::array<std::uint16_t, kPointGlyph> kMasks{
    0x0000, 0x3F00, 0x1800, 0x36C0, 0x3CC0, 0x19C0, 0x2DC0, 0x2FC0, 0x3800, 0x3FC0,
    0x3DC0, 0x3BC0, 0x3CA1, 0x2700, 0x3C21, 0x27C0, 0x23C0, 0x2F80, 0x1BC0, 0x2421,
    0x1E00, 0x0354, 0x0700, 0x1B06, 0x1B12, 0x3F00, 0x33C0, 0x3F10, 0x33D0, 0x2DC0,
    0x2021, 0x1F00, 0x030C, 0x1B18, 0x001E, 0x11E0, 0x240C, 0x00FF, 0x00E1, 0x00C0};

// Outlines in the 45 x 87 cell, bevelled so that neighbouring segments stay apart, indexed by
// segment bit. The cell keeps a margin of about five pixels so that glyphs set edge to edge
// still read as separate characters.
constexpr GlyphPoint kI[] = {{20.5, 13}, {24.5, 13}, {24.5, 38.5}, {22.5, 40.5}, {20.5, 38.5}};
constexpr GlyphPoint kH[] = {{12.5, 12}, {16, 12}, {20, 40}, {16.5, 40}};
constexpr GlyphPoint kJ[] = {{32.5, 12}, {29, 12}, {25, 40}, {28.5, 40}};
constexpr GlyphPoint kK[] = {{12.5, 75}, {16, 75}, {20, 47}, {16.5, 47}};
constexpr GlyphPoint kL[] = {{32.5, 75}, {29, 75}, {25, 47}, {28.5, 47}};
constexpr GlyphPoint kM[] = {{22.5, 46.5}, {24.5, 48.5}, {24.5, 74}, {20.5, 74}, {20.5, 48.5}};
constexpr GlyphPoint kG1[] = {{10, 43.5},   {13, 40.5},   {19.5, 40.5},
                              {21.5, 43.5}, {19.5, 46.5}, {13, 46.5}};
constexpr GlyphPoint kG2[] = {{23.5, 43.5}, {25.5, 40.5}, {32, 40.5},
                              {35, 43.5},   {32, 46.5},   {25.5, 46.5}};
constexpr GlyphPoint kF[] = {{9, 9}, {12, 12}, {12, 40.5}, {9, 42.5}, {6, 40.5}, {6, 12}};
constexpr GlyphPoint kE[] = {{9, 44.5}, {12, 46.5}, {12, 75}, {9, 78}, {6, 75}, {6, 46.5}};
constexpr GlyphPoint kD[] = {{10, 79}, {13, 76}, {32, 76}, {35, 79}, {32, 82}, {13, 82}};
constexpr GlyphPoint kC[] = {{36, 44.5}, {39, 46.5}, {39, 75}, {36, 78}, {33, 75}, {33, 46.5}};
constexpr GlyphPoint kB[] = {{36, 9}, {39, 12}, {39, 40.5}, {36, 42.5}, {33, 40.5}, {33, 12}};
constexpr GlyphPoint kA[] = {{10, 8}, {13, 5}, {32, 5}, {35, 8}, {32, 11}, {13, 11}};

constexpr std::array<std::span<const GlyphPoint>, kSegmentCount> kSegments{
    kI, kH, kJ, kK, kL, kM, kG1, kG2, kF, kE, kD, kC, kB, kA};

// The dots of the 15 x 87 point and colon cells: the point on the baseline, the colon's two
// between the bars.
constexpr GlyphPoint kBaseDot[] = {{4.5, 76}, {10.5, 76}, {10.5, 82}, {4.5, 82}};
constexpr GlyphPoint kUpperDot[] = {{4.5, 24}, {10.5, 24}, {10.5, 30}, {4.5, 30}};
constexpr GlyphPoint kLowerDot[] = {{4.5, 57}, {10.5, 57}, {10.5, 63}, {4.5, 63}};

} // namespace

int glyphIndex(char c) {
    if (c >= '0' && c <= '9') return c - 47;
    if (c >= 'A' && c <= 'Z') return c - 54;
    switch (c) {
    case '*':
        return 37;
    case '+':
        return 38;
    case '-':
        return 39;
    case '.':
        return kPointGlyph;
    case ':':
        return kColonGlyph;
    default:
        return 0;
    }
}

int glyphWidth(int glyph) {
    return glyph == kPointGlyph || glyph == kColonGlyph ? kNarrowGlyphWidth : kWideGlyphWidth;
}

std::uint16_t glyphMask(int glyph) {
    return glyph >= 0 && glyph < kPointGlyph ? kMasks[static_cast<std::size_t>(glyph)] : 0;
}

std::vector<GlyphPart> glyphParts(int glyph) {
    if (glyph == kPointGlyph) return {{kBaseDot, true}};
    if (glyph == kColonGlyph) return {{kUpperDot, true}, {kLowerDot, true}};
    const std::uint16_t mask = glyphMask(glyph);
    std::vector<GlyphPart> parts;
    for (unsigned bit = 0; bit < kSegmentCount; ++bit)
        parts.push_back({kSegments[bit], ((mask >> bit) & 1u) != 0});
    return parts;
}

std::vector<GlyphCell> layoutGlyphs(const std::string& text, int clientWidth) {
    int natural = 0;
    for (char c : text) natural += glyphWidth(glyphIndex(c));
    if (natural == 0) return {};
    const double scale = static_cast<double>(clientWidth) / natural;
    std::vector<GlyphCell> cells;
    double x = 0.0;
    for (char c : text) {
        const int glyph = glyphIndex(c);
        const double width = glyphWidth(glyph) * scale;
        // The width starts from the exact left edge, not the rounded one, plus the closing pixel.
        cells.push_back(
            {glyph, static_cast<int>(x + 0.5), static_cast<int>(x - std::floor(x) + width + 1)});
        x += width;
    }
    return cells;
}
