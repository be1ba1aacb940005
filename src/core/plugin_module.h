// A module of this program loaded at run time with dlopen: the device and decoding engines link
// large libraries (libsigrok, libsigrokdecode with Python) that would slow every start-up, so
// they are built as modules and loaded at first use.
#pragma once

#include <memory>
#include <string>

class PluginModule {
public:
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // Loads fileName ("libscope_devices.so") from the first folder of the list the build gives
    // (its own module folder, then the installed one) that holds it. Null with the reason in
    // error when none does or the loader refuses it.
    static std::unique_ptr<PluginModule> load(const std::string& fileName, std::string& error);

    // The address of an exported symbol; null when the module has none of that name.
    void* symbol(const char* name) const;

private:
    explicit PluginModule(void* handle) : handle_(handle) {}
    void* handle_;
};
