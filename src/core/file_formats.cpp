/*
 * Keeps one table of the capture file formats and answers every question about them from it: which
 * format a path or name means, what filter text each file dialog shows, and which format a chosen
 * filter stands for. Filter text and filter lookup walk the same table in the same order, so an
 * index picked in the save-as or export dialog leads back to its row. Lookups return pointers or
 * references into the constant table, which stay valid and are not the caller's to free.
 */
#include "file_formats.h"

#include "capture_file.h"
#include "exchange_formats.h"
#include "path_text.h"
#include "sigrok_session.h"
#include "vcd_reader.h"
#include "vcd_writer.h"

#include <algorithm>
#include <array>

namespace {

int saveNative(const std::string& path) {
    return writeCaptureFile(path, 1);
}
int saveRaw(const std::string& path) {
    return writeCaptureFile(path, 2);
}

// Row order is the order of the dialog entries, and rawFormat relies on raw being second. The
// lambdas adapt export functions that take the path by value to the const reference the table's
// pointers expect.
constexpr std::array<FileFormat, 6> kFormats{{
    {"kta", "kta", "a native capture", "Scope data Files", "scope Files (*.kta)",
     "scope data Files", nullptr, true, nullptr, saveNative, nullptr},
    {"raw", "raw", "raw bytes", nullptr, nullptr, "RAW data Files", "RAW data Files", true, nullptr,
     saveRaw, [](const std::string& path) { return exportRaw(path); }},
    {"csv", "csv", "CSV values", nullptr, nullptr, nullptr, "Text CSV Files", false, nullptr,
     saveRaw, [](const std::string& path) { return exportCsv(path); }},
    {"txt", "txt", "a text picture", nullptr, nullptr, "Text Files", "Text Binary Files", false,
     nullptr, saveRaw, [](const std::string& path) { return exportText(path); }},
    {"vcd", "vcd", "a value change dump", nullptr, nullptr, nullptr, "VCD (*.vcd)", true, readVcd,
     writeVcdFile, writeVcdFile},
    {"sr", "sr", "a sigrok session", nullptr, nullptr, nullptr, "sigrok session (*.sr)", true,
     readSession, writeSessionFile, writeSessionFile},
}};

const FileFormat& rawFormat() {
    return kFormats[1];
}

const FileFormat* formatOfExtension(const std::string& path) {
    const std::string extension = extensionOf(path);
    for (const FileFormat& format : kFormats)
        if (equalsIgnoreCase(extension, format.extension)) return &format;
    return nullptr;
}

// The format at a 1-based index among those that a dialog offers.
const FileFormat* offeredAt(int filterIndex, const char* FileFormat::*filter) {
    // The index drops only at rows that have this filter: if the first row has none and the next
    // two do, index 2 gives the third row. Zero, a negative index or one past the last offered row
    // gives nullptr.
    for (const FileFormat& format : kFormats)
        if (format.*filter && --filterIndex == 0) return &format;
    return nullptr;
}

// "NAME|*.EXT|" for each format that the dialog offers.
std::string offered(const char* FileFormat::*filter) {
    std::string text;
    for (const FileFormat& format : kFormats)
        if (format.*filter) text += std::string(format.*filter) + "|*." + format.extension + "|";
    return text;
}

constexpr const char* kAllFiles = "All Files|*.*||";

} // namespace

std::span<const FileFormat> fileFormats() {
    return kFormats;
}

const FileFormat* formatNamed(std::string_view name) {
    const auto found =
        std::find_if(kFormats.begin(), kFormats.end(),
                     [name](const FileFormat& format) { return format.name == name; });
    return found == kFormats.end() ? nullptr : &*found;
}

// Null both for an unknown extension and for a known format without a reader in the table, such as
// kta or raw.
const FileFormat* importFormatOf(const std::string& path) {
    const FileFormat* format = formatOfExtension(path);
    return format && format->read ? format : nullptr;
}

// Never fails: an unknown extension falls back to raw.
const FileFormat& saveFormatOf(const std::string& path) {
    const FileFormat* format = formatOfExtension(path);
    return format ? *format : rawFormat();
}

const FileFormat* saveAsFormatAt(int filterIndex) {
    return offeredAt(filterIndex, &FileFormat::saveAsFilter);
}

const FileFormat* exportFormatAt(int filterIndex) {
    return offeredAt(filterIndex, &FileFormat::exportFilter);
}

std::string openDialogFilter() {
    std::string patterns;
    // Gives "*.kta;*.raw;*.vcd;*.sr". This combined entry comes first, so the offered formats
    // start at index 2 here.
    for (const FileFormat& format : kFormats)
        if (format.allSupported)
            patterns += std::string(patterns.empty() ? "" : ";") + "*." + format.extension;
    return "All Supported Files|" + patterns + "|" + offered(&FileFormat::openFilter) + kAllFiles;
}

// Each offered entry ends in one bar, and the added one makes the double bar that closes the list;
// kAllFiles brings its own.
std::string saveDialogFilter() {
    return offered(&FileFormat::saveFilter) + "|";
}

// All Files comes last, so it shifts no index, and choosing it makes saveAsFormatAt return
// nullptr.
std::string saveAsDialogFilter() {
    return offered(&FileFormat::saveAsFilter) + kAllFiles;
}

std::string exportDialogFilter() {
    return offered(&FileFormat::exportFilter) + "|";
}
