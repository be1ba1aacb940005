// Where the program's own files live. An installed program keeps the INI and settings files in
// the user's configuration folder and starts New in the home folder; a program that runs in
// the build tree, or from a folder that already holds its INI file (a portable copy), keeps
// them beside the executable and starts New there.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct AppPaths {
    std::string programPath;                  // the running executable
    std::string programDirectory;             // its folder, no trailing separator
    std::string dataDirectory;                // folder of the INI and settings files
    std::string documentFolder;               // New's folder while no folder was used yet
    std::string iniPath;                      // <stem>.INI
    std::string settingsPath;                 // <stem>.DAT
    std::vector<std::string> catalogueSearch; // scope.cfg, in the order it is looked for
    std::string manualPath;                   // README.md in the documentation folder
};

// configHome: $XDG_CONFIG_HOME or ~/.config as the caller found it, home the home folder;
// without a configHome the files stay beside the executable.
AppPaths resolveAppPaths(const std::string& programPath, const std::string& configHome,
                         const std::string& home);

// The first file of the catalogue search that can be read; nothing when none can.
std::optional<std::string> findCatalogue(const AppPaths& paths);
// What start-up says when findCatalogue finds none.
std::string missingCatalogueText(const AppPaths& paths);

// The manual, when it is there.
std::optional<std::string> findManual(const AppPaths& paths);

extern AppPaths theAppPaths;
