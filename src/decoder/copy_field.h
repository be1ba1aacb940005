// Splitting comma-separated texts into fixed-size fields, as the catalogue lines and the item
// lists of the field forms are split.
#pragma once

#include <cstddef>

// Copies src up to its first comma, line feed or NUL into dst, storing at most capacity - 1
// characters (the rest of the field is skipped) and always terminating dst. Returns the
// position after the comma, or null when the field ended at a line feed or NUL; a null src
// gives an empty dst and null. capacity must be at least 1.
const char* CopyField(char* dst, const char* src, std::size_t capacity);
