#include "plugin_module.h"

#include "program_layout.h"

#include <dlfcn.h>
#include <unistd.h>

void* moduleEntry(const std::string& fileName, const char* symbol, std::string& error) {
    const std::string& folder = runningProgramLayout().moduleDirectory;
    const std::string path = folder + '/' + fileName;
    if (::access(path.c_str(), F_OK) != 0) {
        error = "Module " + fileName + " not found in " + folder;
        return nullptr;
    }
    // RTLD_LOCAL keeps the engine's libraries out of the program's symbol space; RTLD_NODELETE
    // keeps them mapped after dlclose: the interpreter and the device library keep threads and
    // state that do not survive being unloaded.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
        error = ::dlerror();
        return nullptr;
    }
    void* entry = ::dlsym(module, symbol);
    if (!entry) error = fileName + " has no " + symbol;
    return entry;
}
