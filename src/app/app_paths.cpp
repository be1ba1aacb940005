/*
 * Works out, from the executable's path and the user's folders, where the settings, catalogue and
 * manual are found. resolveAppPaths fills an AppPaths once, and findCatalogue,
 * missingCatalogueText and findManual then work only on that struct, looking at the disk when they
 * are called.
 */
#include "app_paths.h"

#include "path_text.h"
#include "program_layout.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

AppPaths theAppPaths;

namespace {
bool readable(const std::string& file) {
    return ::access(file.c_str(), R_OK) == 0;
}
} // namespace

AppPaths resolveAppPaths(const std::string& programPath, const std::string& configHome,
                         const std::string& home) {
    const ProgramLayout layout = programLayout(programPath);
    AppPaths paths;
    paths.programPath = programPath;
    paths.programDirectory = layout.programDirectory;
    const std::string stem = fileNameOf(programPath);
    std::string iniName = stem;
    replaceExtension(iniName, ".INI");
    // The portable test has to come before the folders are chosen: an INI beside the executable
    // keeps the defaults set just below.
    const bool portable = readable(paths.programDirectory + "/" + iniName);
    paths.dataDirectory = paths.programDirectory;
    paths.documentFolder = paths.programDirectory;
    if (!layout.buildTree && !portable && !configHome.empty()) {
        paths.dataDirectory = configHome + "/scope";
        paths.documentFolder = home.empty() ? paths.dataDirectory : home;
        // A folder that can't be created is no error here; the paths are still returned and point
        // into it.
        std::error_code ignored;
        std::filesystem::create_directories(paths.dataDirectory, ignored);
    }
    paths.iniPath = paths.dataDirectory + "/" + iniName;
    paths.settingsPath = paths.dataDirectory + "/" + stem;
    replaceExtension(paths.settingsPath, ".DAT");
    // The order is the precedence. In a portable copy the first two folders are the same, so the
    // duplicate test leaves one entry for both.
    for (const std::string& folder :
         {paths.dataDirectory, paths.programDirectory, layout.dataDirectory}) {
        const std::string file = folder + "/scope.cfg";
        if (std::find(paths.catalogueSearch.begin(), paths.catalogueSearch.end(), file) ==
            paths.catalogueSearch.end())
            paths.catalogueSearch.push_back(file);
    }
    paths.manualPath = layout.docDirectory + "/README.md";
    return paths;
}

std::optional<std::string> findCatalogue(const AppPaths& paths) {
    for (const std::string& file : paths.catalogueSearch)
        if (readable(file)) return file;
    return std::nullopt;
}

std::string missingCatalogueText(const AppPaths& paths) {
    std::string text = "No chip catalogue found. Looked for:";
    for (const std::string& file : paths.catalogueSearch) text += "\n" + file;
    return text;
}

std::optional<std::string> findManual(const AppPaths& paths) {
    std::error_code error;
    // The error_code overload doesn't throw; a failed lookup counts as no manual, and so does a
    // folder of that name.
    if (std::filesystem::is_regular_file(paths.manualPath, error)) return paths.manualPath;
    return std::nullopt;
}
