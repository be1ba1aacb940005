// Where the program's own files live: beside the executable when that folder is writable,
// otherwise (an installed program) in the user's configuration folder.
#pragma once

#include <string>

struct AppPaths {
    std::string programPath;        // the running executable
    std::string programDirectory;   // its folder, no trailing separator
    std::string dataDirectory;      // folder of the INI and settings files
    std::string iniPath;            // <stem>.INI
    std::string settingsPath;       // <stem>.DAT
    std::string catalogueSearch[2]; // scope.cfg: the data folder first, then beside the program
};

// configHome: $XDG_CONFIG_HOME or ~/.config as the caller found it.
AppPaths resolveAppPaths(const std::string& programPath, const std::string& configHome);

// The help file: programPath with its extension replaced by ".chm" (a dot in a folder name
// is not taken for an extension).
std::string helpFilePath(const std::string& programPath);

extern AppPaths theAppPaths;
