#include "decoding_engine.h"

#include "plugin_module.h"

bool decodingBuiltIn() {
#ifdef SCOPE_DECODING_BUILT
    return true;
#else
    return false;
#endif
}

DecodingEngine* decodingEngine(std::string& error) {
    // The module stays loaded to the end of the run: the engine's code lives in it.
    static std::unique_ptr<PluginModule> module;
    static std::unique_ptr<DecodingEngine> engine;
    if (engine) return engine.get();
    if (!decodingBuiltIn()) {
        error = "Decoding is not built in";
        return nullptr;
    }
    if (!module) module = PluginModule::load(kDecodingModuleName, error);
    if (!module) return nullptr;
    auto factory = reinterpret_cast<DecodingEngineFactory>(module->symbol(kDecodingFactoryName));
    if (!factory) {
        error = std::string(kDecodingModuleName) + " has no " + kDecodingFactoryName;
        return nullptr;
    }
    engine.reset(factory());
    return engine.get();
}
