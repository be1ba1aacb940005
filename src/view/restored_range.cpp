/*
 * Makes the restored range the selection and scrolls to it when it and the visible samples do not
 * overlap.
 */
#include "restored_range.h"

#include "view_state.h"

#include <algorithm>

bool showRestoredRange(StoreRange range, const ViewGeometry& geometry) {
    if (range.count == 0) return false;
    ViewState& v = theViewState;
    const std::uint64_t limit = geometry.selLimit;
    const std::uint64_t begin = std::min(range.first, limit);
    const std::uint64_t end = std::min(range.first + range.count, limit);
    v.selBegin = static_cast<std::int64_t>(begin);
    v.selEnd = static_cast<std::int64_t>(end);
    // A range wholly beyond the limit shrinks to nothing and is left inactive.
    v.selActive = end > begin ? 1 : 0;

    const auto first = static_cast<std::uint64_t>(std::max<std::int64_t>(v.firstSample, 0));
    // With 50 samples visible from 100, a range starting at 149 is on screen, one at 150 is not.
    const bool onScreen =
        range.first < first + geometry.visibleSamples && range.first + range.count > first;
    if (onScreen) return false;
    const auto target = static_cast<std::int64_t>(std::min<std::uint64_t>(
        range.first,
        static_cast<std::uint64_t>(std::max<std::int64_t>(geometry.maxFirstSample, 0))));
    if (target == v.firstSample) return false;
    v.firstSample = target;
    return true;
}
