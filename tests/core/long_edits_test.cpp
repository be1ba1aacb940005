// The edits of a long capture: each reaches the end of a store past 0x80000, reports its
// progress a chunk at a time, and a stop part way leaves the capture byte for byte as it was,
// with the undo and redo lists as they were.
#include "buffer_edits.h"
#include "capture_document.h"
#include "edit_history.h"
#include "waveform_generators.h"

#include "capture_state.h"
#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "stopping_progress.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

struct LongEdit {
    const char* name;
    std::function<void()> change;
    // What the change left at the far end of the store, before being the capture before it.
    std::function<void(const CaptureState& before)> check;
    bool selfInverse = false;
    bool setsItsSpan = false; // opens its step as the Edit menu's Fill 0 does
};

class LongEditsTest : public FreshCapture, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    void SetUp() override {
        FreshCapture::SetUp();
        n = GetParam();
        // Remarks on in the shorter store, off in the longer: the steps keep them only when on.
        theSettings.remarksEnabled = n < 0x100000 ? 1 : 0;
        ASSERT_TRUE(theSampleBuffer.holdCapture(n));
        randomCapture(5, n);
        lastFileHeader.sampleCount = n;
        theEditHistory.reset();
    }
    void TearDown() override {
        theEditHistory.reset();
        FreshCapture::TearDown();
    }
    void writeRaw(const std::string& path, std::uint32_t count, std::uint8_t value) {
        std::ofstream(path, std::ios::binary) << std::string(count, static_cast<char>(value));
    }
    void run(const LongEdit& edit) {
        if (edit.selfInverse) {
            const EditScope step(edit.name, {0, editSpan()}, EditScope::SelfInverse);
            edit.change();
        } else if (std::string_view(edit.name).starts_with("Join") ||
                   std::string_view(edit.name).starts_with("Append")) {
            edit.change(); // opens its own step, around the read
        } else if (edit.setsItsSpan) {
            const EditScope step(edit.name, wholeStore(), {0, editSpan()});
            edit.change();
        } else {
            const EditScope step(edit.name, wholeStore());
            edit.change();
        }
    }

    std::uint32_t n = 0;
    StoppingProgress progress;
    TempDir dir;
};

TEST_P(LongEditsTest, EachEditReachesTheEndAndAStopPartWayLeavesTheCaptureAsItWas) {
    const std::uint32_t last = n - 1;
    const std::string other = dir.file("other.raw");
    const std::string tail = dir.file("tail.raw");
    writeRaw(other, n, 0x01);
    writeRaw(tail, 2 * kEditChunk, 0x42); // the appended part takes three chunks
    ScriptedBoxes boxes;                  // Expand asks whether to go on, in each of its runs: OK
    for (int i = 0; i < 2; ++i) boxes.answer(box::IdOk);
    const LongEdit edits[] = {
        {"Fill 0", fillZero,
         [last](const CaptureState&) { EXPECT_EQ(theSampleBuffer.sample(last), kEmptySample); },
         false, true},
        {"Fill Noise", fillNoise,
         [last](const CaptureState& b) {
             EXPECT_NE(theSampleBuffer.sample(last), b.samples[last]);
         }},
        {"Fill Triangle",
         [] {
             fillTriangle({1000, 100, 0});
         },
         [last](const CaptureState&) { EXPECT_EQ(theSampleBuffer.sample(last), last & 0xFF); }},
        {"Filter Lo-pass", lowPass,
         [last](const CaptureState& b) {
             EXPECT_EQ(theSampleBuffer.sample(last),
                       (theSampleBuffer.sample(last - 1) + b.samples[last] + b.samples[last + 1]) /
                           3);
         }},
        {"Invert", invert,
         [last](const CaptureState& b) {
             EXPECT_EQ(theSampleBuffer.sample(last), 255u - b.samples[last]);
         },
         true},
        {"Expand", expand,
         [](const CaptureState& b) {
             const std::uint32_t k = theSampleBuffer.capacity / 2 - 1; // cut to fit
             EXPECT_EQ(theSampleBuffer.sample(2 * k + 1), b.samples[k]);
         }},
        {"Compress", compress,
         [this](const CaptureState& b) {
             EXPECT_EQ(theSampleBuffer.length, n / 2);
             EXPECT_EQ(theSampleBuffer.sample(n / 2 - 1), b.samples[2 * (n / 2 - 1)]);
         }},
        {"Resample", [] { resample(500000); },
         [this](const CaptureState& b) {
             const std::uint32_t end = theSampleBuffer.length - 1; // half of it, every second kept
             EXPECT_NEAR(double(end), n / 2.0, 2);
             EXPECT_EQ(theSampleBuffer.sample(end - 2), b.samples[2 * (end - 2)]);
         }},
        {"Crop",
         [this] {
             SampleSelection selection{1, n, true};
             crop(selection);
         },
         [last](const CaptureState& b) {
             EXPECT_EQ(theSampleBuffer.length, last);
             EXPECT_EQ(theSampleBuffer.sample(last - 1), b.samples[last]);
         }},
        {"Join file", [&other] { joinCapture(other); },
         [last](const CaptureState& b) {
             EXPECT_EQ(theSampleBuffer.sample(last), b.samples[last] | 1u);
         }},
        {"Append File", [&tail] { appendCapture(tail); },
         [this](const CaptureState&) {
             EXPECT_EQ(theSampleBuffer.length, n + 2 * kEditChunk);
             EXPECT_EQ(theSampleBuffer.sample(n - 1), 0x42u);
             EXPECT_EQ(theSampleBuffer.sample(n + 2 * kEditChunk - 3), 0x42u);
         }},
    };

    const std::uint32_t capacity = theSampleBuffer.capacity;
    // In the store of 0x80000 + 1 most edits take two chunks at most: too short to stop.
    const bool stoppable = n > 2 * kEditChunk;
    for (const LongEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // A step that can be undone and one that can be redone must outlive a stopped edit.
        theEditHistory.reset();
        {
            const EditScope step("Paste", {10, 1});
            theSampleBuffer.setSample(10, theSampleBuffer.sample(10) ^ 1);
        }
        {
            const EditScope step("Remark", {20, 1});
            theSampleBuffer.setSample(20, theSampleBuffer.sample(20) ^ 1);
        }
        ASSERT_TRUE(theEditHistory.undo());
        const CaptureState before = captureState();
        if (stoppable) {
            progress.stopAt(2);
            run(edit);
            EXPECT_EQ(progress.windows, std::vector<std::string>{edit.name});
            EXPECT_EQ(progress.reports, 2);
            EXPECT_EQ(theSampleBuffer.capacity, capacity);
            ASSERT_TRUE(captureState() == before);
            EXPECT_EQ(theEditHistory.stepCount(), 2u);
            EXPECT_EQ(theEditHistory.undoName(), "Paste");
            EXPECT_EQ(theEditHistory.redoName(), "Remark");
        }
        progress.stopAt(0);
        run(edit);
        edit.check(before);
        EXPECT_EQ(theEditHistory.undoName(), edit.name);
        ASSERT_TRUE(theEditHistory.undo());
        theSampleBuffer.setCapacity(capacity); // undo leaves a store Append grew as it is
        ASSERT_TRUE(captureState() == before) << "undone";
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, LongEditsTest, ::testing::Values(kBaseCapacity + 1, 10'000'000u));

} // namespace
