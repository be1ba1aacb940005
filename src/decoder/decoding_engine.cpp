/*
 * Loads the engine's module on demand, holds the one engine for its callers, and tells whether two
 * decoders fit together.
 */
#include "decoding_engine.h"

#include "plugin_module.h"

#include <algorithm>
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
    // The static pointer owns the engine, so callers must not delete it. After a failed load it
    // stays empty and the next call tries again.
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

bool takesOutputOf(const DecoderInfo& upper, const DecoderInfo& lower) {
    return std::any_of(upper.inputs.begin(), upper.inputs.end(), [&](const std::string& input) {
        return std::find(lower.outputs.begin(), lower.outputs.end(), input) != lower.outputs.end();
    });
}
