// The cursor line that follows the pointer between repaints: one inverted column over the
// trace rows of the window, undone by inverting it again.
#pragma once

#include "canvas.h"

#include <cstdint>

class CursorLine {
public:
    // Erases the line if it is shown; with show set, draws it at column x when x lies left of
    // the clip's right edge. Remembers (x, y) either way.
    void show(Canvas& window, const Rect& clip, std::int32_t x, std::int32_t y, bool show,
              Rgb cursorColor);

    bool shown() const { return shown_; }
    std::int32_t x() const { return x_; }
    std::int32_t y() const { return y_; }

private:
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    bool shown_ = false;
};

// The colour a cursor line is XORed with: it shows as cursorColor on white.
constexpr Rgb cursorInversion(Rgb cursorColor) {
    return cursorColor ^ 0xFFFFFF;
}
