#include "plugin_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string_view>

namespace {
// Colon-separated folders, set by the build.
constexpr std::string_view kModuleFolders = SCOPE_MODULE_DIRS;

void* openModule(const std::string& fileName, std::string& error) {
    std::string_view folders = kModuleFolders;
    while (!folders.empty()) {
        const std::size_t end = folders.find(':');
        const std::string path = std::string(folders.substr(0, end)) + '/' + fileName;
        folders = end == std::string_view::npos ? std::string_view{} : folders.substr(end + 1);
        if (::access(path.c_str(), F_OK) != 0) continue;
        // RTLD_LOCAL keeps the engine's libraries out of the program's symbol space;
        // RTLD_NODELETE keeps them mapped after dlclose: the interpreter and the device
        // library keep threads and state that do not survive being unloaded.
        if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
            return handle;
        error = ::dlerror();
        return nullptr;
    }
    error = fileName + " not found";
    return nullptr;
}
} // namespace

void* moduleEntry(const std::string& fileName, const char* symbol, std::string& error) {
    void* module = openModule(fileName, error);
    if (!module) return nullptr;
    void* entry = ::dlsym(module, symbol);
    if (!entry) error = fileName + " has no " + symbol;
    return entry;
}
