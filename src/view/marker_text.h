// The status bar's text of the two markers: where each stands and what lies between them.
#pragma once

#include "view_state.h"

#include <string>

// "A 1.00 ms  B 3.00 ms  Δt 2.00 ms  1/Δt 500.00 Hz  Δ 2000", with "-" for a marker not
// placed and without the differences until both are.
std::string markerText(const ViewState& state);
