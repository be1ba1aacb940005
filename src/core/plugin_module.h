// Modules of this program loaded at run time with dlopen: the device and decoding engines link
// large libraries (libsigrok, libsigrokdecode with Python) that would slow every start-up, so
// they are built as modules and loaded at first use.
#pragma once

#include <string>

// The address of the entry symbol of the module fileName ("libscope_devices.so"), loaded from
// the first folder of the list the build gives (its own module folder, then the installed one)
// that holds it. A loaded module stays for the run. Null with the reason in error when no
// folder holds it, the loader refuses it or it lacks the symbol.
void* moduleEntry(const std::string& fileName, const char* symbol, std::string& error);
