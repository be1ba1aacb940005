// What the file commands do to the capture: New, Open, Save, Export, Join and Append. The
// windowed program's document adds the dialogs, its path and title; scope-cli calls these
// directly, so both behave alike.
#pragma once

#include <string>

// Empty description, length = bufferSize, all samples 0x80 without remarks, every channel
// enabled (names and highlighting stay).
void newCapture();

// The interchange files Open imports: a name ending in ".vcd" or ".sr" (letter case ignored)
// whose content matches the format. Every other file is read as a native or raw file.
enum class ImportFormat { None, Vcd, Session };
ImportFormat importFormatOf(const std::string& path);

// Clears the buffer and reads path; on success sets the length from the header (at most
// 0x80000), fills the tail, clamps the clock into 1..20000000 (stored back into the header and
// the settings) and raises the channel count to the file's. An import is read aside first and
// leaves the capture as it was when it fails. 0 on success, 1 on failure.
int openCapture(const std::string& path);

// The writer's mode for a file name: "kta" 1, "raw" 2, "txt" 3, anything else 0 (letter case
// ignored). Every mode but 1 writes raw bytes.
int saveModeFor(const std::string& path);
// Writes the capture in the mode its name chooses, or as VCD or a sigrok session for a ".vcd" or
// ".sr" name; the writer's result.
int saveCapture(const std::string& path);

// Save As: a name without an extension gets the one of the selected filter (1 ".kta",
// 2 ".raw", 3 ".txt", 4 none).
std::string saveAsName(std::string name, int filterIndex);

// Export by the selected filter: 1 raw, 2 CSV, 3 text, 4 VCD, 5 sigrok session; any other
// shows "Unknown file type!". Each replaces the extension of name with its own.
int exportCapture(const std::string& name, int filterIndex);

// ORs the file's samples into the capture; the length becomes the longer of the two.
int joinCapture(const std::string& path);
// Appends the file's samples after the capture (over its trailing fill sample), cut at 0x80000.
int appendCapture(const std::string& path);
