/*
 * Moves a one-pixel cursor column by inverting pixels, so no background has to be saved.
 */
#include "cursor_line.h"

#include "view_geometry.h"

void CursorLine::show(Canvas& window, const Rect& clip, std::int32_t x, std::int32_t y, bool show,
                      Rgb cursorColor) {
    // The same rows the repaint inverts: everything but the two background strips.
    const std::int32_t top = clip.top + kStripHeight;
    const std::int32_t height = clip.bottom - clip.top - 2 * kStripHeight;
    const Rgb inversion = cursorInversion(cursorColor);
    if (shown_) {
        // Erasing restores the pixels only if colour and rows equal those used for drawing; x_
        // still holds the old column here.
        window.invertBlock(x_, top, 1, height, inversion);
        shown_ = false;
    }
    if (show) {
        if (x < clip.right) {
            window.invertBlock(x, top, 1, height, inversion);
            shown_ = true;
        }
        x_ = x;
        y_ = y;
    }
}
