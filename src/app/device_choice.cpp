/*
 * Turns the source choice into INI text and back, and decides which clock rates may be offered. On
 * reading, the Rates text passes through storedRates for parsing and then clockRates for
 * filtering, so theDeviceChoice ends up with a sorted list even when the file was edited by hand.
 * Writing joins the same list with commas.
 */
#include "device_choice.h"

#include "measure_text.h"
#include "profile_file.h"

#include <algorithm>
#include <charconv>

DeviceChoice theDeviceChoice;

namespace {
constexpr const char* kSection = "Device";
// Far more than any device lists; a longer list in the INI file is cut.
constexpr std::size_t kMaxRates = 256;

// "1000,2000,5000": the numbers of a Rates entry, whatever else it holds.
std::vector<std::uint64_t> storedRates(const std::string& text) {
    std::vector<std::uint64_t> rates;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end && rates.size() < kMaxRates) {
        std::uint64_t rate = 0;
        const auto [next, error] = std::from_chars(at, end, rate);
        // An entry without leading digits, or too large for 64 bits, is dropped, and the search
        // for the next comma goes on from where parsing stopped. "1000,x,50k" gives 1000 and 50.
        if (error == std::errc()) rates.push_back(rate);
        at = std::find(next, end, ',');
        if (at < end) ++at;
    }
    return rates;
}

std::string ratesText(const std::vector<std::uint32_t>& rates) {
    std::string text;
    for (std::uint32_t rate : rates) text += (text.empty() ? "" : ",") + std::to_string(rate);
    return text;
}
} // namespace

// The range is tested on the 64-bit value, before narrowing: 4294967296 would otherwise turn into
// 0.
std::vector<std::uint32_t> clockRates(const std::vector<std::uint64_t>& rates) {
    std::vector<std::uint32_t> kept;
    for (std::uint64_t rate : rates)
        if (rate >= 1 && rate <= kMaxClockHz) kept.push_back(static_cast<std::uint32_t>(rate));
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    // The list is ascending by now, so a cut drops the highest rates.
    if (kept.size() > kMaxRates) kept.resize(kMaxRates);
    return kept;
}

std::vector<std::uint32_t> clockChoices(const DeviceChoice& choice) {
    if (choice.builtIn() || choice.rates.empty()) return {clockTable.begin(), clockTable.end()};
    return choice.rates;
}

void readDeviceChoice(const ProfileFile& profile) {
    theDeviceChoice = {profile.getString(kSection, "Driver"),
                       profile.getString(kSection, "Connection"),
                       profile.getString(kSection, "Name"),
                       clockRates(storedRates(profile.getString(kSection, "Rates")))};
}

void writeDeviceChoice(ProfileFile& profile) {
    profile.setString(kSection, "Driver", theDeviceChoice.driver);
    profile.setString(kSection, "Connection", theDeviceChoice.connection);
    profile.setString(kSection, "Name", theDeviceChoice.name);
    profile.setString(kSection, "Rates", ratesText(theDeviceChoice.rates));
}
