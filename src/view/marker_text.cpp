/*
 * Builds the status text for markers A and B, adding their differences once both are placed.
 */
#include "marker_text.h"

#include "measure_text.h"

#include <cstdlib>

std::string markerText(const ViewState& v) {
    auto at = [](std::int32_t marker) {
        return marker < 0 ? std::string("-") : timeText(static_cast<std::uint64_t>(marker));
    };
    std::string text = "A " + at(v.markerA) + "  B " + at(v.markerB);
    if (v.markerA < 0 || v.markerB < 0) return text;
    const std::int64_t delta = std::int64_t{v.markerB} - v.markerA;
    // timeText gets the magnitude and the sign is put in front: A 3000 and B 1000 give delta -2000
    // and span 2000.
    const auto span = static_cast<std::uint64_t>(std::llabs(delta));
    text += "  \u0394t " + std::string(delta < 0 ? "-" : "") + timeText(span);
    // Markers on the same sample have no frequency.
    text += "  1/\u0394t " + (span ? frequencyText(span) : std::string("-"));
    return text + "  \u0394 " + std::to_string(delta);
}
