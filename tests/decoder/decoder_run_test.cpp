// A decode of the capture made ready on one thread and run on another, through the engine
// module, over more samples than the engine hands the library at a time.
#include "decoder_pins.h"
#include "decoder_run.h"

#include "bus_capture.h"
#include "fresh_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr const char* kStack = "uart:baudrate=100000";

class DecoderRunTest : public FreshCapture {
protected:
    void SetUp() override {
        if (!decodingBuiltIn()) GTEST_SKIP() << "decoding is not built in";
        FreshCapture::SetUp();
        // Just past 0x80000 samples of every byte value in turn, 100 samples a byte.
        std::vector<std::uint8_t> bytes(5243);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
        const std::vector<std::uint8_t> samples = uartCapture(bytes, 10);
        ASSERT_GT(samples.size(), 0x80000u);
        ASSERT_TRUE(theSampleBuffer.setCapacity(static_cast<std::uint32_t>(samples.size())));
        std::memcpy(theSampleBuffer.samples.get(), samples.data(), samples.size());
        theSampleBuffer.length = static_cast<std::uint32_t>(samples.size());
    }
    void TearDown() override {
        theDecodedAnnotations.reset();
        theDecoderPins = {};
        FreshCapture::TearDown();
    }
    const ListingOptions options{{}, true, false, false};
};

TEST_F(DecoderRunTest, AListingRunOnAnotherThreadIsTheOneRunHereAndReadsNoSettingsOnceReady) {
    const DecoderRun here = runDecoder("Serial", kStack, 0, options, {});
    ASSERT_TRUE(here.ok) << here.error;
    EXPECT_EQ(here.listing.substr(0, here.listing.find('\n')),
              "Serial: uart:baudrate=100000, 524380 samples at 1 MHz");
    EXPECT_EQ(std::count(here.listing.begin(), here.listing.end(), '\n'), 1 + 5243);
    EXPECT_NE(here.listing.find("\n524250 rx-data 7A\n"), std::string::npos); // the last byte

    // Once made ready, the clock and the pins may change: the run keeps what it was given.
    const PreparedListing prepared = prepareListing("Serial", kStack, 0, options);
    theSettings.clockHz = 2000000;
    theDecoderPins[0].channel = 3;
    DecoderRun aside;
    std::thread([&] { aside = runPreparedListing(prepared, {}); }).join();
    ASSERT_TRUE(aside.ok) << aside.error;
    EXPECT_EQ(aside.listing, here.listing);
    EXPECT_EQ(aside.annotations->annotations().size(), here.annotations->annotations().size());
}

TEST_F(DecoderRunTest, AStopKeepsNothingOfTheRun) {
    const auto before = std::make_shared<const AnnotationStore>();
    theDecodedAnnotations = before;
    std::uint64_t asked = 0, lastDone = 0;
    const DecoderRun run =
        runDecoder("Serial", kStack, 0, options, [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_EQ(total, theSampleBuffer.length);
            lastDone = done;
            return ++asked < 3;
        });
    EXPECT_EQ(asked, 3u);
    EXPECT_GT(lastDone, 0u);
    EXPECT_LT(lastDone, theSampleBuffer.length);
    EXPECT_FALSE(run.ok);
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.listing, "");
    EXPECT_EQ(run.annotations, nullptr);
    EXPECT_EQ(theDecodedAnnotations, before);
}

} // namespace
