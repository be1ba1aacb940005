#include "state_search.h"

#include "view_state.h"

StatePattern parseStatePattern(std::string_view text) {
    StatePattern pattern;
    for (char c : text) {
        pattern.mask <<= 1;
        pattern.value <<= 1;
        if (c == '0' || c == '1') pattern.mask |= 1;
        if (c == '1') pattern.value |= 1;
    }
    return pattern;
}

bool searchState(const SampleBuffer& buffer, const StatePattern& state1,
                 const StatePattern& state2) {
    ViewState& view = theViewState;
    view.selBegin = view.selEnd = -1;
    bool armed = false;
    for (std::uint32_t i = static_cast<std::uint32_t>(view.cursorSample) + 1; i < buffer.length;
         ++i) {
        const unsigned sample = buffer.sample(i);
        if (!armed) {
            if (!state1.matches(sample)) continue;
            armed = true;
            // An empty State2 matches the State1 sample at once.
            if (state2.mask != 0) continue;
        }
        if (state2.matches(sample)) {
            view.cursorSample = static_cast<std::int64_t>(i);
            view.firstSample = i == 0 ? 0 : static_cast<std::int64_t>(i - 1);
            view.selBegin = view.firstSample;
            view.selEnd = static_cast<std::int64_t>(i + 1);
            view.selActive = 1;
            return true;
        }
        // The failed sample is not tried as a new State1.
        armed = false;
    }
    return false;
}
