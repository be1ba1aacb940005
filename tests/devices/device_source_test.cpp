// The device module's library and sources against the demo driver.
#include "acquisition_source.h"

#include "demo_reference.h"
#include "sigrok_shim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// A frame's end with the samples of its pieces, gathered.
struct Taken : AcquiredFrame {
    std::vector<std::uint8_t> samples;
    std::uint64_t clockHz = 0;
    std::size_t pieces = 0;
};

Taken take(AcquisitionSource& source, const AcquisitionRequest& request) {
    Taken taken;
    // Assigns only the base part, so the samples, clock and piece count gathered by the callback
    // are kept. The callback holds a reference to the local result, so it must not be called once
    // takeFrame has returned.
    static_cast<AcquiredFrame&>(taken) = takeFrame(source, request, [&taken](FramePiece piece) {
        taken.samples.insert(taken.samples.end(), piece.samples.begin(), piece.samples.end());
        // The last piece's clock is kept; a frame that delivers nothing leaves it 0.
        taken.clockHz = piece.clockHz;
        ++taken.pieces;
    });
    return taken;
}

class DeviceSourceTest : public ::testing::Test {
protected:
    // Each test starts from a scan that found exactly one demo device; a failed assertion here
    // keeps the test body from running with a null library.
    void SetUp() override {
        std::string error;
        library = deviceLibrary(error);
        ASSERT_NE(library, nullptr) << error;
        const std::vector<DeviceInfo> found = library->scan("demo", error);
        ASSERT_EQ(found.size(), 1u) << error;
        demo = found.front();
    }

    // The shim's settings and counts are global to the program, so a limit or failure set by one
    // test would otherwise reach the next.
    void TearDown() override { sigrokShimReset(); }

    // The defaults make a short frame: 4096 samples at 1 MHz last about 4 ms.
    AcquisitionRequest request(unsigned channels, std::uint32_t samples = 4096,
                               std::uint32_t clock = 1000000) {
        AcquisitionRequest r;
        r.channels = channels;
        r.samples = samples;
        r.clockHz = clock;
        return r;
    }

    DeviceLibrary* library = nullptr;
    DeviceInfo demo;
};

TEST_F(DeviceSourceTest, TheScanListsTheDemoDeviceWithItsLogicChannelsOnlyAndItsRates) {
    EXPECT_EQ(demo.driver, "demo");
    EXPECT_EQ(demo.name, "Demo device");
    EXPECT_EQ(demo.channels,
              (std::vector<std::string>{"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"}));
    // Its range, 1 Hz to 1 GHz in steps of 1 Hz, as its 1-2-5 rates.
    ASSERT_EQ(demo.rates.size(), 28u);
    // Nine decades of three rates and the final 1 GHz make 28. Index 22 is the second rate of the
    // eighth decade, 2 times 10 MHz.
    EXPECT_EQ(demo.rates.front(), 1u);
    EXPECT_EQ(demo.rates[22], 20000000u);
    EXPECT_EQ(demo.rates.back(), 1000000000u);
}

TEST_F(DeviceSourceTest, FramesEqualWhatSigrokCliReadsAtEveryChannelCount) {
    if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    auto source = library->openSource(demo);
    for (unsigned channels : {1u, 2u, 4u, 8u}) {
        // 3 MHz is not among the 1-2-5 rates offered, yet the device can run at it, so it must be
        // used as asked and not rounded.
        for (std::uint32_t clock : {1000000u, 3000000u}) {
            const Taken frame = take(*source, request(channels, 4096, clock));
            ASSERT_TRUE(frame.ok()) << frame.error;
            EXPECT_EQ(frame.clockHz, clock);
            EXPECT_EQ(frame.samples, demoReference(channels, 4096, clock)) << channels;
        }
    }
}

TEST_F(DeviceSourceTest, AFrameFailsAtTheStepThatFailed) {
    const Taken frame =
        take(*library->openSource(DeviceInfo{"nosuch", "", "", {}, {}}), request(8));
    EXPECT_FALSE(frame.ok());
    EXPECT_EQ(frame.failedStep, AcquisitionStep::Open);
    EXPECT_EQ(frame.error, "no driver nosuch");
    EXPECT_TRUE(frame.samples.empty());

    // The driver exists this time but has no device at that address; this too must be reported as
    // a failure to open.
    const Taken unplugged =
        take(*library->openSource(DeviceInfo{"demo", "", "usb/9.9", {}, {}}), request(8));
    EXPECT_EQ(unplugged.failedStep, AcquisitionStep::Open);
    EXPECT_EQ(unplugged.error, "device not found");
}

TEST_F(DeviceSourceTest, ASlowFrameComesInPiecesAndCancelEndsItAndTheNextFrameIsWhole) {
    auto source = library->openSource(demo);
    // Half a million samples at 1 kHz would take minutes; what came is passed on meanwhile.
    std::promise<AcquiredFrame> result;
    // Atomic because the piece callback adds to it while this thread polls it.
    std::atomic<std::size_t> came{0};
    source->requestFrame(
        request(8, 524288, 1000), [&came](FramePiece piece) { came += piece.samples.size(); },
        [&result](AcquiredFrame frame) { result.set_value(std::move(frame)); });
    // Waits up to 5 seconds for the first piece, so the cancel below hits a frame that is already
    // running and not one about to start.
    for (int k = 0; k < 500 && came == 0; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(came, 0u);
    const auto stoppedAt = std::chrono::steady_clock::now();
    source->cancel();
    std::future<AcquiredFrame> stopped = result.get_future();
    // The bounded wait turns a cancel that never ends the frame into a failed assertion; get()
    // alone would block. The elapsed time is then held to the stricter limit of one second.
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(1));
    const AcquiredFrame frame = stopped.get();
    EXPECT_EQ(frame.error, "Stopped");
    EXPECT_EQ(frame.failedStep, AcquisitionStep::Acquire);

    // The same source is used again: the cancel must end only the frame it was meant for, and no
    // leftover samples may reach this one.
    const Taken next = take(*source, request(8, 256));
    EXPECT_TRUE(next.ok()) << next.error;
    EXPECT_EQ(next.samples.size(), 256u);
}

TEST_F(DeviceSourceTest, ACancelBeforeTheFrameRunsStopsItAsItStarts) {
    auto source = library->openSource(demo);
    ASSERT_TRUE(take(*source, request(8, 64)).ok()); // the device is open
    // Cancelled while the worker has not yet started it: the session must stop at its start,
    // or half a million samples at 1 kHz would take minutes.
    std::promise<AcquiredFrame> result;
    source->requestFrame(
        request(8, 524288, 1000), [](FramePiece) {},
        [&result](AcquiredFrame frame) { result.set_value(std::move(frame)); });
    // Follows the request at once, with no wait for a piece, unlike the test above. A cancel that
    // acted only on a running session would be lost here.
    source->cancel();
    std::future<AcquiredFrame> stopped = result.get_future();
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(stopped.get().error, "Stopped");
}

TEST_F(DeviceSourceTest, AScanBetweenFramesDoesNotStrandAnOpenDevice) {
    auto source = library->openSource(demo);
    ASSERT_TRUE(take(*source, request(8, 64)).ok());
    std::string error;
    // The source still holds its device open from the first frame while the library scans; the
    // frame after it must work on the same source.
    EXPECT_EQ(library->scan({}, error).size(), 1u) << error;
    const Taken frame = take(*source, request(8, 64));
    EXPECT_TRUE(frame.ok()) << frame.error;
}

TEST_F(DeviceSourceTest, AFrameTheDeviceEndsShortFailsWithHowManySamplesCameAndPassesThemOn) {
    if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    // The device is given a limit of 1000 in place of the 4096 asked. The frame counts as failed,
    // but the samples that came are still delivered and must be the right ones.
    sigrokShimEndFramesAfter(1000);
    const Taken frame = take(*library->openSource(demo), request(8, 4096));
    EXPECT_EQ(frame.failedStep, AcquisitionStep::Acquire);
    EXPECT_EQ(frame.error, "the device sent 1000 of 4096 samples");
    EXPECT_EQ(frame.samples, demoReference(8, 1000, 1000000));
}

TEST_F(DeviceSourceTest, ALongFrameComesInPiecesThatAddUpToWhatSigrokCliReads) {
    if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    auto source = library->openSource(demo);
    // Past several pieces' worth, and 3 channels, which are not a whole byte of the unit.
    const std::uint32_t n = 3 * 1048576 + 12345;
    for (unsigned channels : {8u, 3u}) {
        const Taken frame = take(*source, request(channels, n, 50000000));
        ASSERT_TRUE(frame.ok()) << frame.error;
        EXPECT_GT(frame.pieces, 3u);
        EXPECT_EQ(frame.clockHz, 50000000u);
        EXPECT_TRUE(frame.samples == demoReference(channels, n, 50000000)) << channels;
    }
}

TEST_F(DeviceSourceTest, ADeviceThatSendsMoreThanAskedIsCutAtTheSamplesAsked) {
    if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    // Here the shim's end lies beyond the request, so the device sends up to 100000 samples. The
    // surplus is dropped and the frame succeeds, unlike one that ends short.
    sigrokShimEndFramesAfter(100000);
    const Taken frame = take(*library->openSource(demo), request(8, 4096));
    ASSERT_TRUE(frame.ok()) << frame.error;
    EXPECT_EQ(frame.samples, demoReference(8, 4096, 1000000));
}

TEST_F(DeviceSourceTest, AFrameTakesNoMoreSamplesThanTheDevicesLimitRangeAllows) {
    sigrokShimListSampleLimit(1000);
    auto source = library->openSource(demo);
    // 4096 is lowered to the listed maximum of 1000 and still succeeds, because the limit was
    // known before the frame began; 500 lies within the range and is kept.
    for (const auto& [asked, taken] : {std::pair{4096u, 1000u}, std::pair{500u, 500u}}) {
        const Taken frame = take(*source, request(8, asked));
        ASSERT_TRUE(frame.ok()) << frame.error;
        EXPECT_EQ(frame.samples.size(), taken) << asked;
    }
}

TEST_F(DeviceSourceTest, AFailedFrameClosesTheDeviceAndTheNextFrameOpensItAgain) {
    auto source = library->openSource(demo);
    ASSERT_TRUE(take(*source, request(8, 64)).ok());
    // Taken after the first frame has opened the device, so the checks below count only what the
    // failure causes.
    const unsigned opens = sigrokShimOpens(), closes = sigrokShimCloses();
    sigrokShimFailNextSetting();
    const Taken failed = take(*source, request(8, 64));
    EXPECT_EQ(failed.failedStep, AcquisitionStep::Configure);
    EXPECT_EQ(sigrokShimCloses(), closes + 1);

    const Taken next = take(*source, request(8, 64));
    EXPECT_TRUE(next.ok()) << next.error;
    // One open for both later frames together: the failed one used the device already open, and
    // this one had to open it again.
    EXPECT_EQ(sigrokShimOpens(), opens + 1);
}

TEST_F(DeviceSourceTest, ATriggeredFrameStartsAtARisingOrFallingEdgeOfChannelOne) {
    if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    auto source = library->openSource(demo);
    // The demo's pattern, which every frame starts afresh: both edges of channel 1 come within
    // its first samples, so a frame that is not triggered, or triggered on the other edge,
    // starts elsewhere.
    const std::vector<std::uint8_t> pattern = demoReference(8, 2000, 1000000);
    ASSERT_EQ(pattern.size(), 2000u);
    for (TriggerEdge edge : {TriggerEdge::Rise, TriggerEdge::Fall}) {
        SCOPED_TRACE(edge == TriggerEdge::Rise ? "rise" : "fall");
        // The level of channel 1, which is bit 0, just after the edge.
        const unsigned after = edge == TriggerEdge::Rise ? 1 : 0;
        // Starts at 1 because each sample is compared with the one before. It stops at the first
        // sample with the new level: for bits 0, 0, 1 a rising edge gives 2, and the triggered
        // frame must begin with that sample.
        std::size_t at = 1;
        while ((pattern[at] & 1) != after || (pattern[at - 1] & 1) == after) ++at;
        ASSERT_LT(at, 1000u);
        AcquisitionRequest r = request(8, 1000);
        r.trigger = edge;
        const Taken frame = take(*source, r);
        ASSERT_TRUE(frame.ok()) << frame.error;
        EXPECT_EQ(frame.samples,
                  std::vector<std::uint8_t>(pattern.begin() + at, pattern.begin() + at + 1000));
    }
}

} // namespace
