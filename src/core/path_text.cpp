/*
 * Cuts, compares and completes path and text strings by plain character scans, without touching
 * the file system. The functions keep no state; extensionOf and withDefaultExtension look for dots
 * in the result of fileNameOf, so dots in folder names do not count.
 */
#include "path_text.h"

#include <cctype>

void cutFileName(std::string& path) {
    std::size_t at = path.find_last_of("/\\");
    if (at != std::string::npos) path.resize(at);
}

std::string fileNameOf(std::string_view path) {
    std::size_t at = path.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string extensionOf(std::string_view path) {
    std::string name = fileNameOf(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

int replaceExtension(std::string& path, std::string_view ext) {
    if (path.empty()) return 1;
    // Scanning from the end stops at a separator or colon, before any dot of a folder name.
    for (std::size_t i = path.size() - 1; i > 0; --i) {
        char c = path[i];
        if (isPathSeparator(c) || c == ':') break;
        if (c == '.') {
            // The old dot stays when ext brings none: "a.csv" is cut to "a." for "txt" and to "a"
            // for ".txt".
            path.resize(ext.starts_with('.') ? i : i + 1);
            break;
        }
    }
    path.append(ext);
    return 0;
}

const char* nextField(std::string& dst, const char* src, std::size_t max) {
    dst.clear();
    if (!src) return nullptr;
    // Characters beyond max - 1 are dropped but still stepped over, so the result points past the
    // comma even for a shortened field.
    for (; *src != ',' && *src != '\0' && *src != '\n'; ++src)
        if (dst.size() + 1 < max) dst.push_back(*src);
    return *src == ',' ? src + 1 : nullptr;
}

std::string binaryText(std::uint32_t value, unsigned digits) {
    std::string text;
    for (unsigned i = digits; i-- > 0;) text.push_back(i < 32 && ((value >> i) & 1u) ? '1' : '0');
    return text;
}

void trimRight(std::string& text) {
    std::size_t end = text.find_last_not_of(" \t\r\n");
    text.resize(end == std::string::npos ? 0 : end + 1);
}

void stripComment(std::string& text) {
    std::size_t at = text.find_first_of(";\n");
    if (at != std::string::npos) text.resize(at);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string withDefaultExtension(std::string path, std::string_view ext) {
    const std::string name = fileNameOf(path);
    // An empty name has no dot and takes the first branch, so back() always has a character to
    // read.
    if (name.find('.') == std::string::npos)
        path += '.' + std::string(ext);
    else if (name.back() == '.')
        path += ext;
    return path;
}
