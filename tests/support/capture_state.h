// Everything an undo step may change, taken as a whole to compare byte for byte; a random
// capture with remarks to change; and the check that undo and redo of a step restore it.
#pragma once

#include "capture_file.h"
#include "edit_history.h"
#include "sample_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct CaptureState {
    std::vector<std::uint8_t> samples;
    std::vector<std::uint8_t> remarks;
    std::uint32_t length;
    std::array<ChannelSettings, kChannelCount> channels;
    std::string description;

    bool operator==(const CaptureState& o) const {
        auto sameChannel = [](const ChannelSettings& a, const ChannelSettings& b) {
            return a.name == b.name && a.enabled == b.enabled && a.highlighted == b.highlighted;
        };
        return samples == o.samples && remarks == o.remarks && length == o.length &&
               std::equal(channels.begin(), channels.end(), o.channels.begin(), sameChannel) &&
               description == o.description;
    }
};

inline CaptureState captureState() {
    const SampleBuffer& b = theSampleBuffer;
    return {{b.samples.get(), b.samples.get() + b.areaSize()},
            {b.remarks.get(), b.remarks.get() + b.areaSize()},
            b.length,
            theChannelSettings,
            captureDescription};
}

// used random bytes, the rest empty, with a few remarks (remarks must be enabled); seed makes
// it another capture.
inline void randomCapture(unsigned seed, std::uint32_t used) {
    std::mt19937 random(seed);
    theSampleBuffer.clear();
    for (std::uint32_t i = 0; i < used; ++i) theSampleBuffer.setSample(i, random() & 0xFF);
    theSampleBuffer.length = used;
    for (std::uint32_t at : {7u, 400u, used / 2, used - 20})
        theSampleBuffer.writeRemark(at, "mark" + std::to_string(at));
}

// Undo, redo and undo again of the newest step, the capture compared after each with what it
// was before and after the step.
inline testing::AssertionResult undoRedoUndoRestores(const CaptureState& before,
                                                     const CaptureState& after) {
    const std::pair<const CaptureState*, const char*> stages[] = {
        {&before, "undone"}, {&after, "redone"}, {&before, "undone again"}};
    for (std::size_t k = 0; k < std::size(stages); ++k) {
        const bool moved = (k == 1 ? theEditHistory.redo() : theEditHistory.undo()).has_value();
        if (!moved) return testing::AssertionFailure() << "not " << stages[k].second;
        if (!(captureState() == *stages[k].first))
            return testing::AssertionFailure() << "wrong when " << stages[k].second;
    }
    return testing::AssertionSuccess();
}
