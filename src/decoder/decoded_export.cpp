/*
 * Writes selected annotations of a store as CSV or JSON text and picks the file extension that
 * goes with the chosen filter. Both writers follow the caller's index list, including its order
 * and any repeats, and look the indices up unchecked, so they must be valid for the same store.
 * Text fields pass through csvField or jsonString, which keep separators and quotes from breaking
 * the format.
 */
#include "decoded_export.h"

#include "path_text.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string field = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// Seconds in the shortest form that reads back as the same number.
std::string seconds(std::uint64_t sample, std::uint64_t clockHz) {
    // A clock of 0 gives 0 instead of a division by zero; 500000 samples at 1000000 Hz give 0.5.
    const double value = clockHz == 0 ? 0.0 : static_cast<double>(sample) / clockHz;
    char text[32];
    // std::to_chars writes no terminator, so the string is built from the end pointer.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

} // namespace

std::string decodedCsv(const AnnotationStore& store, std::span<const std::uint32_t> indices) {
    std::string csv = "start,end,decoder,class,text\n";
    const auto all = store.annotations();
    for (std::uint32_t i : indices) {
        const Annotation& a = all[i];
        csv += std::to_string(a.start) + ',' + std::to_string(a.end) + ',' +
               csvField(store.decoderId(a)) + ',' + csvField(store.classId(a)) + ',' +
               csvField(store.longestText(a)) + '\n';
    }
    return csv;
}

std::string decodedJson(const AnnotationStore& store, std::span<const std::uint32_t> indices,
                        std::uint64_t clockHz) {
    std::string json = "[";
    const auto all = store.annotations();
    for (std::uint32_t i : indices) {
        const Annotation& a = all[i];
        // A size of 1 means only the opening bracket is there, so no comma is due; an empty index
        // list yields "[]".
        json += json.size() == 1 ? "\n" : ",\n";
        json += "  {\"start\": " + std::to_string(a.start) + ", \"end\": " + std::to_string(a.end) +
                ", \"start_s\": " + seconds(a.start, clockHz) +
                ", \"end_s\": " + seconds(a.end, clockHz) +
                ", \"decoder\": " + jsonString(store.decoderId(a)) +
                ", \"class\": " + jsonString(store.classId(a)) +
                ", \"text\": " + jsonString(store.longestText(a)) + "}";
    }
    return json + (json.size() == 1 ? "]\n" : "\n]\n");
}

bool exportsJson(int filterIndex) {
    // Filter indices count from 1, so CSV is 1 and JSON is 2.
    return filterIndex == 2;
}

std::string decodedFileName(std::string path, int filterIndex) {
    return withDefaultExtension(std::move(path), exportsJson(filterIndex) ? "json" : "csv");
}
