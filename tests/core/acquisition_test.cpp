#include "acquisition.h"

#include "fresh_capture.h"
#include "waveform_generators.h"

#include <gtest/gtest.h>

namespace {

class FakeTimer : public AcquisitionTimer {
public:
    void start() override {
        ++starts;
        running = true;
    }
    void stop() override { running = false; }
    int starts = 0;
    bool running = false;
};

class AcquisitionTest : public FreshCapture {
protected:
    FakeTimer timer;
    AcquisitionLoop loop{timer};
};

TEST_F(AcquisitionTest, ScopeStartsTheTimerOnceAndStopEndsTheRun) {
    loop.setAcquisitionMode(AcquisitionRunning);
    loop.setAcquisitionMode(AcquisitionRunning);
    EXPECT_EQ(timer.starts, 1);
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionRunning);

    loop.stopAcquisition();
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionStopped);

    loop.setAcquisitionMode(AcquisitionRunning);
    loop.setAcquisitionMode(AcquisitionStopped);
    EXPECT_EQ(timer.starts, 2);
    EXPECT_FALSE(timer.running);
}

TEST_F(AcquisitionTest, PauseAndResumeRestoreTheMode) {
    loop.setAcquisitionMode(AcquisitionRunning);
    loop.pauseAcquisition();
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionStopped);
    EXPECT_EQ(loop.onTimerTick(), Redraw::Nothing);
    loop.resumeAcquisition();
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(timer.starts, 2);
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionRunning);

    loop.stopAcquisition();
    loop.pauseAcquisition();
    loop.resumeAcquisition();
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(timer.starts, 2);
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionStopped);
}

TEST_F(AcquisitionTest, StopAfterPauseForgetsTheRun) {
    loop.setAcquisitionMode(AcquisitionRunning);
    loop.pauseAcquisition();
    loop.stopAcquisition();
    loop.resumeAcquisition();
    EXPECT_FALSE(timer.running);
}

TEST_F(AcquisitionTest, ShootReplacesTheFirst4096Samples) {
    theSampleBuffer.setSample(5000, 9);
    EXPECT_EQ(loop.frameStep(), 50);
    EXPECT_EQ(loop.produceFrame(false), 0);
    EXPECT_EQ(loop.frameStep(), 51);
    EXPECT_EQ(theSampleBuffer.length, kFrameSamples);
    EXPECT_EQ(theSampleBuffer.sample(5000), 9u);
    EXPECT_EQ(theSampleBuffer.sample(kFrameSamples), kEmptySample);

    // k = 50 at 1 MHz: F = 50 + 50 x 1000000 / 1600 = 31300, w ~ 0.19667, amplitude 50%.
    const float w = sineStep(31300, 1000000);
    EXPECT_NEAR(w, 0.19667, 1e-5);
    EXPECT_EQ(theSampleBuffer.sample(0), 127u);
    for (std::uint32_t i = 0; i < kFrameSamples; ++i)
        ASSERT_EQ(theSampleBuffer.sample(i), sineSample(i, w, 50)) << i;
    EXPECT_EQ(theSampleBuffer.sample(8), 127u + 63u); // sin(8w) ~ 1
}

TEST_F(AcquisitionTest, FrameStepWrapsAfterFiftyFrames) {
    for (int j = 0; j < 49; ++j) loop.produceFrame(false);
    EXPECT_EQ(loop.frameStep(), 99);
    loop.produceFrame(false);
    EXPECT_EQ(loop.frameStep(), 50);
}

TEST_F(AcquisitionTest, RunningTicksBlendWithTheBuffer) {
    EXPECT_EQ(loop.onTimerTick(), Redraw::Nothing);
    EXPECT_EQ(loop.frameStep(), 50);
    EXPECT_EQ(theSampleBuffer.length, kMaxSamples);

    loop.setAcquisitionMode(AcquisitionRunning);
    EXPECT_EQ(loop.onTimerTick(), Redraw::Repaint);
    const float w = sineStep(31300, 1000000);
    EXPECT_EQ(theSampleBuffer.sample(0), 64u + 63u);
    for (std::uint32_t i = 0; i < kFrameSamples; ++i)
        ASSERT_EQ(theSampleBuffer.sample(i), 64u + sineSample(i, w, 50) / 2) << i;
    EXPECT_EQ(theSampleBuffer.length, kFrameSamples);
}

} // namespace
