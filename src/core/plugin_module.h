// Modules of this program loaded at run time with dlopen: the device and decoding engines link
// large libraries (libsigrok, libsigrokdecode with Python) that would slow every start-up, so
// they are built as modules and loaded at first use.
#pragma once

#include <string>

// The address of the entry symbol of the module fileName ("libscope_devices.so"), loaded from
// the running program's module folder (program_layout.h). A loaded module stays for the run.
// Null with the reason in error when the folder does not hold it (the error names the file
// and the folder), the loader refuses it or it lacks the symbol.
void* moduleEntry(const std::string& fileName, const char* symbol, std::string& error);
