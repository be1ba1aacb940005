// The file formats, listed once: what each is called, its extension, where the dialogs offer
// it, whether Open imports it, and its reader and writers. Open, Save, Save As, Export and
// scope-cli's --format names and help texts all come from this table.
#pragma once

#include "capture_read.h"

#include <cstdint>

#include <span>
#include <string>
#include <string_view>

struct FileFormat {
    const char* name;      // scope-cli's --format name; "file:" of info for an import
    const char* extension; // without the dot
    const char* summary;   // the help texts' words for it
    // The dialogs' filter names, as stored; null where the dialog does not offer the format.
    const char* openFilter;   // an entry of its own in Open's list
    const char* saveFilter;   // Save of a document without a file
    const char* saveAsFilter; // Save As
    const char* exportFilter; // Export
    bool allSupported;        // among Open's "All Supported Files"
    // An import's reader: what the file holds, at most limit samples of it, without a box. A
    // file of an import's extension is always read by it (other content is "Error read file",
    // never raw bytes), aside, and replaces the capture only once wholly read. Null for the
    // native reader (readCaptureFile), which takes every other file, a native capture or raw
    // bytes.
    CaptureRead (*read)(const std::string& path, std::uint64_t limit);
    // Save, Save As and convert: writes theSampleBuffer to path. 0, or 1 after its message.
    int (*save)(const std::string& path);
    // Export: writes theSampleBuffer to path, whose extension is the format's; null where the
    // format is not exported.
    int (*exportTo)(const std::string& path);
};

// Every format, in the order the dialogs list them.
std::span<const FileFormat> fileFormats();

// The format of that --format name; null for none.
const FileFormat* formatNamed(std::string_view name);
// The import of path's extension (letter case ignored); null when the file is read as a native
// or raw capture.
const FileFormat* importFormatOf(const std::string& path);
// How Save writes path: the format of its extension (letter case ignored); raw bytes for any
// other name.
const FileFormat& saveFormatOf(const std::string& path);
// The format of a dialog's 1-based filter index; null for "All Files" or an index out of range.
const FileFormat* saveAsFormatAt(int filterIndex);
const FileFormat* exportFormatAt(int filterIndex);

// The dialogs' filters, as stored: names and patterns separated by vertical bars.
std::string openDialogFilter();
std::string saveDialogFilter();
std::string saveAsDialogFilter();
std::string exportDialogFilter();
