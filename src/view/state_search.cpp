#include "state_search.h"

#include "sample_summary.h"
#include "view_state.h"

#include <algorithm>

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

namespace {
// The first sample of [from, to) that matches pattern; to when none. Bits past the eight of a
// sample read as 0.
std::uint64_t firstMatch(const SampleBuffer& buffer, std::uint64_t from, std::uint64_t to,
                         const StatePattern& pattern) {
    if ((pattern.value & pattern.mask) > 0xFF) return to;
    return storeSummary().firstMatch(buffer.samples.get(), from, to,
                                     static_cast<std::uint8_t>(pattern.mask),
                                     static_cast<std::uint8_t>(pattern.value));
}
} // namespace

bool searchState(const SampleBuffer& buffer, const StatePattern& state1,
                 const StatePattern& state2) {
    ViewState& view = theViewState;
    view.selBegin = view.selEnd = -1;
    const std::uint64_t length = buffer.length;
    for (auto i = static_cast<std::uint64_t>(std::max<std::int64_t>(view.cursorSample + 1, 0));
         i < length; ++i) {
        // Long stretches without a State1 sample are passed over by the summary.
        i = firstMatch(buffer, i, length, state1);
        if (i >= length) break;
        // An empty State2 matches the State1 sample at once; the sample after a State1 sample
        // that is no State2 is not tried as a new State1.
        if (state2.mask != 0 &&
            (++i >= length || !state2.matches(buffer.sample(static_cast<std::uint32_t>(i)))))
            continue;
        view.cursorSample = static_cast<std::int64_t>(i);
        view.firstSample = i == 0 ? 0 : static_cast<std::int64_t>(i - 1);
        view.selBegin = view.firstSample;
        view.selEnd = static_cast<std::int64_t>(i + 1);
        view.selActive = 1;
        return true;
    }
    return false;
}
