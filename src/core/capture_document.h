// What the file commands do to the capture: New, Open, Save, Export, Join and Append. The
// windowed program's document adds the dialogs, its path and title; scope-cli calls these
// directly, so both behave alike.
#pragma once

#include "capture_file.h"
#include "file_formats.h"
#include "sample_buffer.h"

#include <string>

// Empty description, length = bufferSize, all samples 0x80 without remarks, every channel
// enabled (names and highlighting stay).
void newCapture();

// Clears the buffer and reads path, the store grown to what the file holds up to captureLimit();
// on success sets the length from the header, fills the tail, takes the file's clock (0 raised
// to 1; stored back into the header and the settings) and raises the channel count to the
// file's. An import is read whole first and leaves the capture as it was when it fails. 0 on
// success, 1 on failure.
int openCapture(const std::string& path);

// An import reader's result into buffer and header, as Open, Join and Append apply it:
// "File too large,continue?" for a file longer than the samples read, the reader's failure
// shown, the samples' memory made the store's (no copy; the capture before lasts until then),
// the header's clock (the settings' clock when the file names none), length and channels set
// (the rest zero), the channel names taken, and a warning when channels past the eighth were
// left out. 0, or 1 after the message, and then nothing has changed.
int applyImport(CaptureRead read, SampleBuffer& buffer, CaptureFileHeader& header);

// Writes the capture in the format its name's extension chooses (file_formats.h: native, VCD,
// sigrok session, any other name raw bytes); the writer's result.
int saveCapture(const std::string& path);

// Save As: a name without an extension gets the one of the selected filter's format ("All
// Files": none).
std::string saveAsName(std::string name, int filterIndex);

// Export as format: the extension of name is replaced by the format's own.
int exportCaptureAs(const std::string& name, const FileFormat& format);
// Export by the Export dialog's selected filter; an index out of range shows "Unknown file
// type!".
int exportCapture(const std::string& name, int filterIndex);

// Join and Append read the second file up to captureLimit(), grow the store to the result and
// are each one undo step, stopped (1, the capture as it was) through the step's progress.
// ORs the file's samples into the capture; the length becomes the longer of the two.
int joinCapture(const std::string& path);
// Appends the file's samples after the capture (over its trailing fill sample), cut at the
// capture limit.
int appendCapture(const std::string& path);
