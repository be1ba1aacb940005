// Path and text helpers. Both '/' and '\' separate path components, so paths of either
// style are handled alike; the program itself builds paths with '/'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// Cuts the text at its last separator; a text without one is unchanged.
void cutFileName(std::string& path);
// The last path component.
std::string fileNameOf(std::string_view path);
// The text after the last dot of the last path component; empty when it has no dot.
std::string extensionOf(std::string_view path);
// Replaces (or adds) the extension of the last component; ext may start with a dot or not.
// Returns 1 for an empty path (unchanged), else 0.
int replaceExtension(std::string& path, std::string_view ext);
// The path with ".ext" added when its file name has no extension ("ext" only when it ends
// with a dot), as a save dialog completes a typed name.
std::string withDefaultExtension(std::string path, std::string_view ext);
// Copies src up to the next comma into dst (at most max - 1 characters) and returns the
// position after the comma; null when src ends (NUL or newline) before a comma, or is null.
const char* nextField(std::string& dst, const char* src, std::size_t max);
// digits characters '0'/'1' of the low digits bits of value, most significant first.
std::string binaryText(std::uint32_t value, unsigned digits);
// Removes trailing spaces, tabs and newlines.
void trimRight(std::string& text);
// Ends the text at its first ';' or newline.
void stripComment(std::string& text);
// Case-insensitive ASCII comparison.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
