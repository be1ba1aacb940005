#include "decoding_engine.h"

#include "plugin_module.h"

#include <memory>

bool decodingBuiltIn() {
#ifdef SCOPE_DECODING_BUILT
    return true;
#else
    return false;
#endif
}

DecodingEngine* decodingEngine(std::string& error) {
    static std::unique_ptr<DecodingEngine> engine;
    if (engine) return engine.get();
    if (!decodingBuiltIn()) {
        error = "Decoding is not built in";
        return nullptr;
    }
    if (auto factory = reinterpret_cast<DecodingEngineFactory>(
            moduleEntry(kDecodingModuleName, kDecodingFactoryName, error)))
        engine.reset(factory());
    return engine.get();
}
