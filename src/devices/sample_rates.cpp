/*
 * Picks sample rates out of what a device offers, either a list or a stepped range. The list
 * search compares distances, while the stepped search computes the two neighbouring steps
 * directly. The choices for a range are built by passing round rates through that stepped search,
 * so each one offered is a rate it would also return.
 */
#include "sample_rates.h"

#include <algorithm>

namespace {
std::uint64_t distance(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : b - a;
}
} // namespace

std::uint64_t nearestListedRate(const std::vector<std::uint64_t>& rates, std::uint64_t wanted) {
    if (rates.empty()) return wanted;
    std::uint64_t best = rates.front();
    for (std::uint64_t rate : rates) {
        const std::uint64_t d = distance(rate, wanted);
        const std::uint64_t bestDistance = distance(best, wanted);
        // The second condition makes the result independent of list order: for 150, {200, 100}
        // gives 100.
        if (d < bestDistance || (d == bestDistance && rate < best)) best = rate;
    }
    return best;
}

std::vector<std::uint64_t> steppedRateChoices(std::uint64_t low, std::uint64_t high,
                                              std::uint64_t step) {
    if (high < low) return {};
    std::vector<std::uint64_t> rates{low};
    for (std::uint64_t decade = 1;; decade *= 10) {
        for (std::uint64_t factor : {1, 2, 5}) {
            // Dividing high instead of multiplying decade keeps the test from overflowing.
            if (decade > high / factor) break;
            const std::uint64_t rate = factor * decade;
            if (rate > low && rate < high)
                rates.push_back(nearestSteppedRate(low, high, step, rate));
        }
        if (decade > high / 10) break;
    }
    rates.push_back(nearestSteppedRate(low, high, step, high));
    std::sort(rates.begin(), rates.end());
    // unique drops only adjacent repeats, so the sort must come first.
    rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
    return rates;
}

std::uint64_t nearestSteppedRate(std::uint64_t low, std::uint64_t high, std::uint64_t step,
                                 std::uint64_t wanted) {
    if (high < low) return wanted;
    if (wanted <= low) return low;
    if (step == 0) return std::min(wanted, high);
    // The last step may fall short of high: 10 to 95 by 20 ends at 90.
    const std::uint64_t last = low + (high - low) / step * step;
    if (wanted >= last) return last;
    const std::uint64_t below = low + (wanted - low) / step * step;
    const std::uint64_t above = below + step;
    return above - wanted < wanted - below ? above : below;
}
