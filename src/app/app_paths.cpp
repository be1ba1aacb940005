#include "app_paths.h"

#include "path_text.h"

#include <filesystem>
#include <unistd.h>

AppPaths theAppPaths;

namespace {
bool writableFolder(const std::string& folder) {
    return !folder.empty() && ::access(folder.c_str(), W_OK) == 0;
}
} // namespace

AppPaths resolveAppPaths(const std::string& programPath, const std::string& configHome) {
    AppPaths paths;
    paths.programPath = programPath;
    paths.programDirectory = programPath;
    cutFileName(paths.programDirectory);
    paths.dataDirectory = paths.programDirectory;
    if (!writableFolder(paths.programDirectory) && !configHome.empty()) {
        paths.dataDirectory = configHome + "/scope";
        std::error_code ignored;
        std::filesystem::create_directories(paths.dataDirectory, ignored);
    }
    std::string stem = paths.dataDirectory + "/" + fileNameOf(programPath);
    paths.iniPath = stem;
    replaceExtension(paths.iniPath, ".INI");
    paths.settingsPath = stem;
    replaceExtension(paths.settingsPath, ".DAT");
    paths.catalogueSearch[0] = paths.dataDirectory + "/scope.cfg";
    paths.catalogueSearch[1] = paths.programDirectory + "/scope.cfg";
    return paths;
}

std::string helpFilePath(const std::string& programPath) {
    std::string path = programPath;
    std::size_t at = path.find_last_of(".\\/:");
    if (at != std::string::npos && path[at] == '.') path.resize(at);
    return path + ".chm";
}
