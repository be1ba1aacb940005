#include "about_box.h"

#include <filesystem>

std::string_view programVersion() {
    return SCOPE_VERSION;
}

std::string aboutTitle() {
    return "Scope Version " + std::string(programVersion());
}

std::string aboutInfo(std::string_view qtVersion) {
    return "Running on Qt " + std::string(qtVersion);
}

std::optional<std::string> findReadme(const std::string& programDirectory) {
    for (const std::string& candidate : {programDirectory + "/README.md",
                                         programDirectory + "/" SCOPE_DOC_FROM_BIN "/README.md"}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return std::filesystem::path(candidate).lexically_normal().string();
    }
    return std::nullopt;
}
