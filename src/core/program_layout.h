// Where a program of this build finds its own files, worked out from the place of its
// executable, so an install under any prefix and a build tree both work and no folder of the
// build is compiled in. An installed program finds them under its prefix, relative to its own
// folder (lib/scope, share/scope, share/doc/scope, libexec/scope, as the build chose). A program
// in the build tree is known by the marker file that the build writes beside it; the marker
// names the build's module folder, relative to the program, and the other files lie beside it.
#pragma once

#include <string>

// The marker file beside a program of the build tree.
inline constexpr const char* kBuildTreeMarker = "scope-build-tree";

struct ProgramLayout {
    std::string programDirectory; // the executable's folder, no trailing separator
    bool buildTree = false;       // the marker lies beside the executable
    std::string moduleDirectory;  // modules loaded at run time (the device and decoding engines)
    std::string dataDirectory;    // read-only program data: the sample chip catalogue
    std::string docDirectory;     // the manual (README.md)
    std::string helperDirectory;  // helper programs (scope-cli-print)
};

// The layout of the program whose executable is programPath; reads the marker beside it.
ProgramLayout programLayout(const std::string& programPath);

// The layout of the running program, from /proc/self/exe, found once.
const ProgramLayout& runningProgramLayout();
