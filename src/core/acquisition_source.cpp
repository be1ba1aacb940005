#include "acquisition_source.h"

#include "plugin_module.h"

#include <future>

DeviceLibrary* deviceLibrary(std::string& error) {
#ifdef SCOPE_DEVICES_MODULE
    static DeviceLibrary* library = nullptr;
    if (!library)
        if (auto entry = reinterpret_cast<DeviceLibraryEntry>(
                moduleEntry(SCOPE_DEVICES_MODULE, kDeviceLibrarySymbol, error)))
            library = entry();
    return library;
#else
    error = "no device support is built";
    return nullptr;
#endif
}

AcquiredFrame takeFrame(AcquisitionSource& source, const AcquisitionRequest& request) {
    std::promise<AcquiredFrame> result;
    std::future<AcquiredFrame> frame = result.get_future();
    source.requestFrame(request,
                        [&result](AcquiredFrame taken) { result.set_value(std::move(taken)); });
    return frame.get();
}

std::string stepText(AcquisitionStep step, std::uint32_t samples) {
    switch (step) {
    case AcquisitionStep::Open:
        return "Open";
    case AcquisitionStep::Configure:
        return "Configure";
    case AcquisitionStep::Acquire:
        break;
    }
    return "Acquire " + std::to_string(samples) + " samples";
}
