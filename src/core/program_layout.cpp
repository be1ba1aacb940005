#include "program_layout.h"

#include "path_text.h"

#include <filesystem>
#include <fstream>

namespace {

// A marker is one short line; anything longer is not ours.
constexpr std::size_t kMarkerLimit = 4096;

std::string normal(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// folder + "/" + relative, without the "bin/.." the relative folders start with.
std::string below(const std::string& folder, const std::string& relative) {
    return normal(folder + "/" + relative);
}

} // namespace

ProgramLayout programLayout(const std::string& programPath) {
    ProgramLayout layout;
    layout.programDirectory = programPath;
    cutFileName(layout.programDirectory);
    const std::string& folder = layout.programDirectory;

    std::ifstream marker(folder + "/" + kBuildTreeMarker);
    std::string modules;
    if (marker && std::getline(marker, modules) && modules.size() < kMarkerLimit) {
        trimRight(modules);
        layout.buildTree = true;
        layout.moduleDirectory = below(folder, modules);
        layout.dataDirectory = folder;
        layout.docDirectory = folder;
        layout.helperDirectory = folder;
        return layout;
    }
    // The folders are relative to the bin folder; a helper finds it from the helper folder.
    // A program lies in the helper folder when the way from there to bin and back leads to
    // its own folder.
    std::string bin = folder;
    const std::string fromHelpers = below(folder, SCOPE_BIN_FROM_HELPERS);
    if (below(fromHelpers, SCOPE_HELPERS_FROM_BIN) == normal(folder)) bin = fromHelpers;
    layout.moduleDirectory = below(bin, SCOPE_MODULES_FROM_BIN);
    layout.dataDirectory = below(bin, SCOPE_DATA_FROM_BIN);
    layout.docDirectory = below(bin, SCOPE_DOC_FROM_BIN);
    layout.helperDirectory = below(bin, SCOPE_HELPERS_FROM_BIN);
    return layout;
}

const ProgramLayout& runningProgramLayout() {
    static const ProgramLayout layout = [] {
        std::error_code error;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        return programLayout(error ? std::string() : self.string());
    }();
    return layout;
}
