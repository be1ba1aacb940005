/*
 * Drives the acquisition loop without a real clock or device. The first half uses a fake timer and
 * the built-in synthesiser, whose frame is stored before the call returns. The second half swaps
 * in a source that holds its handlers until the test delivers pieces and ends the frame, so what
 * happens between request and arrival can be checked. Results are read from the global
 * theSampleBuffer and theSettings, which the loop shares with the tests, and from what the frame
 * and piece listeners recorded.
 */
#include "acquisition.h"

#include "fresh_capture.h"
#include "measure_text.h"
#include "waveform_generators.h"

#include <gtest/gtest.h>

namespace {

// Records what the loop asks of its timer. Nothing fires by itself: a test calls onTimerTick where
// a real timer would.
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
    // The timer is declared before the loop because the loop is built with it and has to be
    // destroyed first.
    FakeTimer timer;
    AcquisitionLoop loop{timer};
};

TEST_F(AcquisitionTest, ScopeStartsTheTimerOnceAndStopEndsTheRun) {
    loop.setAcquisitionMode(AcquisitionRunning);
    // Asking for a run that is already going must not start the timer again, hence the count of 1
    // below.
    loop.setAcquisitionMode(AcquisitionRunning);
    EXPECT_EQ(timer.starts, 1);
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionRunning);

    loop.stopAcquisition();
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionStopped);

    loop.setAcquisitionMode(AcquisitionRunning);
    // Setting the stopped mode ends a run just as stopAcquisition does; the count of 2 is from the
    // new run alone.
    loop.setAcquisitionMode(AcquisitionStopped);
    EXPECT_EQ(timer.starts, 2);
    EXPECT_FALSE(timer.running);
}

// The frame's frequency is about k / 1600 of the clock: a period of 32 samples at the first
// step, whatever the clock, also one a file brought far above the Clock list.
TEST_F(AcquisitionTest, TheSynthesiserKeepsItsShapeAtEveryClock) {
    // The last value is the largest 32-bit number, so frequency arithmetic that overflowed 32 bits
    // would show up here.
    for (std::uint32_t clock : {1000000u, 20000000u, 1000000000u, 4294967295u}) {
        SCOPED_TRACE(clock);
        SynthesizerSource source;
        AcquisitionRequest request;
        request.clockHz = clock;
        FramePiece frame;
        bool ended = false;
        // The synthesiser calls both handlers before requestFrame returns. That is why they may
        // capture locals by reference and why the results are checked straight away.
        source.requestFrame(
            request, [&frame](FramePiece taken) { frame = std::move(taken); },
            [&ended](AcquiredFrame end) { ended = end.ok(); });
        EXPECT_TRUE(ended);
        ASSERT_EQ(frame.samples.size(), kFrameSamples);
        EXPECT_EQ(frame.clockHz, clock);
        // Counts upward crossings of the middle level 127, one for each period. 4096 samples at 32
        // to a period give 128, and the tolerance of 2 takes in the fixed 50 Hz in the frequency
        // and a period cut off at either end.
        unsigned rises = 0;
        for (std::size_t i = 1; i < frame.samples.size(); ++i)
            rises += frame.samples[i - 1] < 127 && frame.samples[i] >= 127;
        EXPECT_NEAR(rises, kFrameSamples / 32, 2);
    }
}

TEST_F(AcquisitionTest, PauseAndResumeRestoreTheMode) {
    loop.setAcquisitionMode(AcquisitionRunning);
    loop.pauseAcquisition();
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionStopped);
    // While paused, a late tick must not produce a frame.
    EXPECT_EQ(loop.onTimerTick(), Redraw::Nothing);
    loop.resumeAcquisition();
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(timer.starts, 2);
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionRunning);

    // Pause remembers the mode it found. Here that is the stopped one, so resume has no run to
    // bring back and the start count stays at 2.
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
    // Stopping during a pause also clears the remembered mode; otherwise resume would revive a run
    // the user had ended.
    loop.stopAcquisition();
    loop.resumeAcquisition();
    EXPECT_FALSE(timer.running);
}

TEST_F(AcquisitionTest, ShootReplacesTheFirst4096Samples) {
    // A marker beyond the 4096 samples of a synthesised frame, to show that the tail of the store
    // survives while the length shrinks to the frame.
    theSampleBuffer.setSample(5000, 9);
    EXPECT_EQ(loop.frameStep(), 50);
    // With false the new samples replace the old ones; they are not blended with them.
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
    // Eight samples are a quarter of the 32-sample period, so this is the crest, 190.
    EXPECT_EQ(theSampleBuffer.sample(8), 127u + 63u); // sin(8w) ~ 1
}

TEST_F(AcquisitionTest, FrameStepWrapsAfterFiftyFrames) {
    // The step runs from 50 to 99: 49 frames take it to the last value and the fiftieth brings it
    // back to 50.
    for (int j = 0; j < 49; ++j) loop.produceFrame(false);
    EXPECT_EQ(loop.frameStep(), 99);
    loop.produceFrame(false);
    EXPECT_EQ(loop.frameStep(), 50);
}

TEST_F(AcquisitionTest, RunningTicksBlendWithTheBuffer) {
    // A tick outside a run leaves the step and the buffer alone.
    EXPECT_EQ(loop.onTimerTick(), Redraw::Nothing);
    EXPECT_EQ(loop.frameStep(), 50);
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity);

    loop.setAcquisitionMode(AcquisitionRunning);
    EXPECT_EQ(loop.onTimerTick(), Redraw::Repaint);
    const float w = sineStep(31300, 1000000);
    // Half the old sample plus half the new one. The fresh store holds 0x80, which gives 64, and
    // the first sine sample 127 gives 63 after integer division.
    EXPECT_EQ(theSampleBuffer.sample(0), 64u + 63u);
    for (std::uint32_t i = 0; i < kFrameSamples; ++i)
        ASSERT_EQ(theSampleBuffer.sample(i), 64u + sineSample(i, w, 50) / 2) << i;
    EXPECT_EQ(theSampleBuffer.length, kFrameSamples);
}

} // namespace

namespace {

// A source whose frames arrive when the test delivers them, as a device's do.
class HeldSource : public AcquisitionSource {
public:
    // Keeps the request and both handlers and returns, so the frame stays under way until the test
    // calls end.
    void requestFrame(const AcquisitionRequest& request, PieceHandler piece,
                      FrameHandler done) override {
        requests.push_back(request);
        pendingPiece = std::move(piece);
        pending = std::move(done);
    }
    // Counts the call but keeps the handlers. A test can therefore still deliver after a cancel,
    // as a slow device might, and check that the loop ignores it.
    void cancel() override { ++cancels; }
    // The handler is called in place and not moved out, since a frame may come in many pieces.
    void deliverPiece(FramePiece piece) { pendingPiece(std::move(piece)); }
    void end(AcquiredFrame frame = {}) {
        // The handler is moved out before it is called, because during a run it asks for the next
        // frame at once and requestFrame then fills pending again. Clearing pending afterwards
        // would lose that new handler.
        FrameHandler done = std::move(pending);
        pending = nullptr;
        done(std::move(frame));
    }
    // A whole frame in one piece.
    void deliver(FramePiece piece) {
        deliverPiece(std::move(piece));
        end();
    }
    std::vector<AcquisitionRequest> requests;
    PieceHandler pendingPiece;
    FrameHandler pending;
    int cancels = 0;
};

FramePiece deviceFrame(std::vector<std::uint8_t> samples, std::uint64_t clock = 1000000) {
    return FramePiece{std::move(samples), clock};
}

// An end that reports an error, with the step at which the frame failed.
AcquiredFrame failedFrame(AcquisitionStep step, const std::string& error) {
    AcquiredFrame frame;
    frame.failedStep = step;
    frame.error = error;
    return frame;
}

// The acquisition fixture with the held source in place of the synthesiser and with both listeners
// recording.
class DeviceLoopTest : public AcquisitionTest {
protected:
    void SetUp() override {
        AcquisitionTest::SetUp();
        loop.setSourceSelector([this](std::string&) { return &source; });
        // Called when a frame ends, with an empty text if it succeeded.
        loop.setFrameListener([this](const std::string& error) { heard.push_back(error); });
        loop.setPieceListener([this](std::uint32_t first, std::uint32_t end) {
            // The length must already cover a piece when its listener is told, since a listener
            // may read up to end.
            EXPECT_EQ(theSampleBuffer.length, end);
            stored.emplace_back(first, end);
        });
    }
    // samples in pieces of the sizes given in turn, the last size repeated.
    void deliverInPieces(const std::vector<std::uint8_t>& samples,
                         const std::vector<std::size_t>& sizes) {
        // The sizes must not be empty and the last must not be zero, or the loop would read out of
        // range or not finish. The final piece is cut to what is left.
        std::size_t at = 0;
        for (std::size_t k = 0; at < samples.size(); ++k) {
            const std::size_t n =
                std::min(sizes[std::min(k, sizes.size() - 1)], samples.size() - at);
            source.deliverPiece(deviceFrame({samples.begin() + at, samples.begin() + at + n}));
            at += n;
        }
    }
    HeldSource source;
    std::vector<std::string> heard;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stored; // the piece listener's ranges
};

// The store's samples and the slack cleared after them.
std::vector<std::uint8_t> storeBytes() {
    const SampleBuffer& buffer = theSampleBuffer;
    // The vector's size follows the capacity, so two stores compare equal only if capacity,
    // samples and slack all match.
    return {buffer.samples.get(), buffer.samples.get() + buffer.capacity + 1024};
}

TEST_F(DeviceLoopTest, AFrameInManyPiecesIsStoredAsTheSameFrameGivenWhole) {
    // The smallest frame that does not fit the base store, then one many times larger.
    for (std::uint32_t n : {kBaseCapacity + 1, 10'000'000u}) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> samples(n);
        for (std::uint32_t i = 0; i < n; ++i) samples[i] = static_cast<std::uint8_t>(i * 7 / 5);
        theSettings.bufferSize = n;
        loop.produceFrame(false);
        source.deliver(deviceFrame(samples));
        const std::vector<std::uint8_t> whole = storeBytes();

        stored.clear();
        theSampleBuffer.clear();
        // Brings the store back to its base size, so the second pass has to grow it again and
        // cannot profit from the room the first one made.
        theSampleBuffer.holdCapture(kBaseCapacity);
        loop.produceFrame(false);
        // Odd sizes, one sample, and pieces that each take the store past its capacity.
        deliverInPieces(samples, {1, 4095, 700001, 3, 1 << 20});
        EXPECT_EQ(theSampleBuffer.length, n) << "the length follows the pieces";
        source.end();
        EXPECT_EQ(heard.back(), "");
        EXPECT_EQ(theSampleBuffer.capacity, n);
        EXPECT_TRUE(storeBytes() == whole);
        ASSERT_FALSE(stored.empty());
        // The reported ranges have to start at 0, join without gap or overlap, and end at n.
        EXPECT_EQ(stored.front().first, 0u);
        for (std::size_t k = 1; k < stored.size(); ++k)
            ASSERT_EQ(stored[k].first, stored[k - 1].second) << k;
        EXPECT_EQ(stored.back().second, n);
    }
}

TEST_F(DeviceLoopTest, TheFrameAskedForAndTheSamplesStoredStopAtTheCaptureLimit) {
    // The base capacity is 524288, so the limit is 524388.
    const std::uint32_t limit = kBaseCapacity + 100;
    fixCaptureLimit(limit);
    // Memory may have shrunk since Buffer setup took the size.
    theSettings.bufferSize = limit + 1000;
    loop.produceFrame(false);
    EXPECT_EQ(source.requests.back().samples, limit);
    // The first two pieces reach 524387, one below the limit. The third has room for one sample of
    // its 4000, and the last falls wholly beyond it.
    deliverInPieces(std::vector<std::uint8_t>(limit + 5000, 3), {kBaseCapacity, 99, 4000});
    source.end();
    // The limit is global and would otherwise carry over into later tests.
    fixCaptureLimit(std::nullopt);
    // Surplus samples are dropped quietly; the frame still counts as a success.
    EXPECT_EQ(heard, std::vector<std::string>{""});
    EXPECT_EQ(theSampleBuffer.length, limit);
    EXPECT_EQ(theSampleBuffer.capacity, limit);
    EXPECT_EQ(theSampleBuffer.sample(limit - 1), 3u);
    EXPECT_EQ(theSampleBuffer.sample(limit), kEmptySample);
    EXPECT_EQ(stored.back().second, limit);
}

TEST_F(DeviceLoopTest, StopOrAFailureMidwayKeepsTheSamplesThatCame) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failure" : "stop");
        heard.clear();
        theSampleBuffer.clear();
        theSettings.bufferSize = 10'000'000;
        loop.setAcquisitionMode(AcquisitionRunning);
        loop.onTimerTick();
        // Eight pieces of 65536 fill the base store exactly, and a ninth with the remaining 3000
        // makes it grow.
        deliverInPieces(std::vector<std::uint8_t>(kBaseCapacity + 3000, 5), {1 << 16});
        if (fails)
            source.end(failedFrame(AcquisitionStep::Acquire, "the device is gone"));
        else
            loop.stopAcquisition();
        EXPECT_EQ(loop.acquisitionMode(), AcquisitionStopped);
        EXPECT_FALSE(loop.frameUnderWay());
        // What the store grew for the rest is given back.
        EXPECT_EQ(theSampleBuffer.capacity, kBaseCapacity + 3000);
        EXPECT_EQ(theSampleBuffer.length, kBaseCapacity + 3000);
        EXPECT_EQ(theSampleBuffer.sample(kBaseCapacity + 2999), 5u);
        // A failure names the step, the size asked for and the 524288 + 3000 samples kept. A stop
        // by the user reports nothing.
        EXPECT_EQ(heard, fails ? std::vector<std::string>{"Acquisition failed (Acquire 10000000 "
                                                          "samples): the device is gone; the "
                                                          "527288 samples that came are kept"}
                               : std::vector<std::string>{});
        if (!fails) {
            // A stopped frame's stragglers are dropped.
            source.deliver(deviceFrame({9, 9}));
            EXPECT_EQ(theSampleBuffer.sample(0), 5u);
            EXPECT_TRUE(heard.empty());
        }
    }
}

TEST_F(DeviceLoopTest, TheStoreFollowsAFrameLongerThanTheBaseAndShrinksAfterIt) {
    for (std::uint32_t n : {kBaseCapacity + 1, 10'000'000u}) {
        SCOPED_TRACE(n);
        theSettings.bufferSize = n;
        EXPECT_EQ(loop.produceFrame(false), 0);
        EXPECT_EQ(source.requests.back().samples, n);
        std::vector<std::uint8_t> samples(n, 1);
        // A different last value shows that the frame was stored to its very end.
        samples.back() = 2;
        source.deliver(deviceFrame(std::move(samples)));
        EXPECT_EQ(theSampleBuffer.capacity, n);
        EXPECT_EQ(theSampleBuffer.length, n);
        EXPECT_EQ(theSampleBuffer.sample(n - 1), 2u);
        EXPECT_EQ(theSampleBuffer.sample(n), kEmptySample);
    }
    // After a long frame the store shrinks to the base capacity and no further, while the length
    // follows the three samples.
    theSettings.bufferSize = 3;
    EXPECT_EQ(loop.produceFrame(false), 0);
    source.deliver(deviceFrame({1, 2, 3}));
    EXPECT_EQ(theSampleBuffer.capacity, kBaseCapacity);
    EXPECT_EQ(theSampleBuffer.length, 3u);
}

TEST_F(DeviceLoopTest, ShootAsksForTheSettingsFrameAndStoresItWhenItArrives) {
    theSettings.bufferSize = 5000;
    theSettings.channelCount = 2;
    theSettings.triggerIndex = 2;
    theSettings.clockHz = 5000000;
    EXPECT_EQ(loop.produceFrame(false), 0);
    ASSERT_EQ(source.requests.size(), 1u);
    // The request is a snapshot of the settings at the time of the call; trigger index 2 comes out
    // as the falling edge.
    const AcquisitionRequest& asked = source.requests[0];
    EXPECT_EQ(asked.samples, 5000u);
    EXPECT_EQ(asked.channels, 2u);
    EXPECT_EQ(asked.clockHz, 5000000u);
    EXPECT_EQ(asked.trigger, TriggerEdge::Fall);
    EXPECT_TRUE(loop.frameUnderWay());
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity) << "nothing stored yet";
    EXPECT_TRUE(heard.empty());

    // Placed just past the three samples about to arrive, to prove that nothing behind them is
    // overwritten.
    theSampleBuffer.setSample(3, 77);
    source.deliver(deviceFrame({1, 2, 3}, 4000000));
    EXPECT_EQ(heard, std::vector<std::string>{""});
    EXPECT_EQ(theSampleBuffer.length, 3u);
    EXPECT_EQ(theSampleBuffer.sample(2), 3u);
    EXPECT_EQ(theSampleBuffer.sample(3), 77u) << "the tail is kept";
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 4000000u) << "the capture has the device's rate";
    EXPECT_EQ(source.requests.size(), 1u) << "a shoot is one frame";
}

TEST_F(DeviceLoopTest, ADeviceIsAskedForTheCapturesOwnClockAndItsRateIsKept) {
    // Rates that no Clock list entry holds, such as a 24 MHz analyser's, are asked for as they
    // are, and the rate the device took is the capture's, however high.
    for (std::uint32_t hz : {24000000u, 3000000u, 1000000000u, 0xFFFFFFFFu}) {
        theSettings.clockHz = hz;
        loop.stopAcquisition();
        source.requests.clear();
        loop.produceFrame(false);
        ASSERT_EQ(source.requests.size(), 1u);
        EXPECT_EQ(source.requests[0].clockHz, hz);
        // A wrong value put in between request and arrival, so the check below passes only if the
        // rate is taken from the frame.
        theSettings.clockHz = 5;
        source.deliver(deviceFrame({1, 2}, hz));
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, hz);
    }
    // Rates outside the setting's range are clamped: 0 becomes 1, and 2^33, whose low 32 bits are
    // all zero, becomes kMaxClockHz.
    for (auto [rate, kept] :
         {std::pair<std::uint64_t, std::uint32_t>{0, 1}, {1ull << 33, kMaxClockHz}}) {
        loop.produceFrame(false);
        source.deliver(deviceFrame({1}, rate));
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, kept) << rate;
    }
}

TEST_F(DeviceLoopTest, ARunTakesFramesBackToBackWithoutAveragingThem) {
    loop.setAcquisitionMode(AcquisitionRunning);
    EXPECT_EQ(loop.onTimerTick(), Redraw::Nothing) << "the frame is still on its way";
    // A second tick while a frame is pending must not ask for another.
    EXPECT_EQ(loop.onTimerTick(), Redraw::Nothing);
    EXPECT_EQ(source.requests.size(), 1u) << "one frame at a time";

    // Blending would give 200 / 2 + 15 / 2 = 107 in place of 0x0F. Each bit is a channel, so an
    // average of two samples means nothing.
    theSampleBuffer.setSample(0, 200);
    source.deliver(deviceFrame({0x0F, 0xF0}));
    EXPECT_EQ(theSampleBuffer.sample(0), 0x0Fu) << "logic samples are not blended";
    EXPECT_EQ(source.requests.size(), 2u) << "the next frame is asked for on arrival";
    EXPECT_EQ(loop.frameStep(), kFirstFrameStep) << "the synthesiser is not used";
}

TEST_F(DeviceLoopTest, AFailedFrameStopsTheRunAndLeavesTheCaptureAlone) {
    theSampleBuffer.setSample(0, 42);
    loop.setAcquisitionMode(AcquisitionRunning);
    loop.onTimerTick();
    source.end(failedFrame(AcquisitionStep::Acquire, "the device sent 10 of 4096 samples"));
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionStopped);
    EXPECT_FALSE(timer.running);
    // No piece came before the failure, so the message has no part about kept samples and the old
    // capture stays whole.
    EXPECT_EQ(heard, std::vector<std::string>{"Acquisition failed (Acquire 524288 samples): the "
                                              "device sent 10 of 4096 samples"});
    EXPECT_EQ(theSampleBuffer.sample(0), 42u);
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity);
    EXPECT_EQ(source.requests.size(), 1u);
}

TEST_F(DeviceLoopTest, StopAndPauseEndTheFrameUnderWayAndDropItIfItStillComes) {
    for (bool pause : {false, true}) {
        loop.setAcquisitionMode(AcquisitionRunning);
        loop.onTimerTick();
        pause ? loop.pauseAcquisition() : loop.stopAcquisition();
        EXPECT_FALSE(loop.frameUnderWay());
        // The source still holds the handlers of the ended frame. Both calls must leave the buffer
        // and the listener untouched.
        source.deliver(deviceFrame({9}));
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(theSampleBuffer.length, kBaseCapacity);
    }
    // One cancel for the stop and one for the pause.
    EXPECT_EQ(source.cancels, 2);
    // Shoot stops first, so its frame is the one stored.
    loop.produceFrame(false);
    source.deliver(deviceFrame({9}));
    EXPECT_EQ(theSampleBuffer.length, 1u);
}

TEST_F(DeviceLoopTest, ASourceThatCannotBeHadFailsTheFrameAtOnce) {
    // A selector that returns null explains itself through error. No request was made, so the
    // message names neither a step nor a sample count.
    loop.setSourceSelector([](std::string& error) -> AcquisitionSource* {
        error = "no device support is built";
        return nullptr;
    });
    loop.setAcquisitionMode(AcquisitionRunning);
    EXPECT_EQ(loop.onTimerTick(), Redraw::Nothing);
    // The run has to end here, or each later tick would fail in the same way.
    EXPECT_EQ(loop.acquisitionMode(), AcquisitionStopped);
    EXPECT_EQ(heard, std::vector<std::string>{"Acquisition failed: no device support is built"});
}

} // namespace
