// The glyphs of the segment display: which character shows which glyph, which of the 14
// segments each glyph lights, the outlines the segments are painted from, and where each glyph
// of a text lands when the text is stretched across a control.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int kGlyphCount = 42;
inline constexpr int kPointGlyph = 40;
inline constexpr int kColonGlyph = 41;
// Natural size of a glyph: 45 x 87 for the 14-segment glyphs, 15 x 87 for the point and colon.
inline constexpr int kGlyphHeight = 87;
inline constexpr int kWideGlyphWidth = 45;
inline constexpr int kNarrowGlyphWidth = 15;

// Every glyph once: blank, digits, letters, "*", "+", "-", then the colon (41) and point (40).
inline constexpr char kGlyphSetText[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ*+-:.";

// A glyph's bit for each segment.
enum SegmentBit : unsigned {
    SegmentI = 0,  // upper centre vertical
    SegmentH = 1,  // diagonal from the centre to the upper left corner
    SegmentJ = 2,  // diagonal from the centre to the upper right corner
    SegmentK = 3,  // diagonal from the centre to the lower left corner
    SegmentL = 4,  // diagonal from the centre to the lower right corner
    SegmentM = 5,  // lower centre vertical
    SegmentG1 = 6, // middle bar, left half
    SegmentG2 = 7, // middle bar, right half
    SegmentF = 8,  // upper left vertical
    SegmentE = 9,  // lower left vertical
    SegmentD = 10, // bottom bar
    SegmentC = 11, // lower right vertical
    SegmentB = 12, // upper right vertical
    SegmentA = 13, // top bar
    kSegmentCount = 14,
};

// Blank for anything outside the set, lower-case letters included.
int glyphIndex(char c);
// 45, or 15 for the point and colon.
int glyphWidth(int glyph);
// The lit segments of glyphs 0 to 39; 0 for the point and colon, which have no segments.
std::uint16_t glyphMask(int glyph);

// A point in a glyph's natural coordinates (0..width, 0..87, y downwards).
struct GlyphPoint {
    double x;
    double y;
};

// One filled outline of a glyph, drawn in the lit or the unlit colour; everything outside the
// outlines is background.
struct GlyphPart {
    std::span<const GlyphPoint> outline;
    bool lit;
};

// All 14 segments of glyphs 0 to 39, lit or not; the one dot of the point, the two of the colon
// (always lit).
std::vector<GlyphPart> glyphParts(int glyph);

// Where a glyph of a text is drawn: its whole natural image stretched to [left, left + width)
// and the full client height.
struct GlyphCell {
    int glyph;
    int left;
    int width;
};

// The glyphs of text side by side, scaled so that their natural widths fill clientWidth; each
// is one pixel wider than its share so that neighbours leave no gap. Empty for an empty text.
std::vector<GlyphCell> layoutGlyphs(const std::string& text, int clientWidth);
