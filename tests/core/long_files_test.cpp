// Captures longer than the base store through every reader and writer: just past it and at ten
// million samples, written and read back whole, and a failed or refused read of a long file
// that leaves the capture before it as it was.
#include "capture_document.h"
#include "capture_file.h"
#include "fresh_capture.h"
#include "sample_buffer.h"
#include "scripted_boxes.h"
#include "settings_record.h"
#include "temp_dir.h"
#include "vcd_reader.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kLengths[] = {kBaseCapacity + 1, 10'000'000};

// Runs of 1 to 64 samples, so that the dumps stay small, with the last sample a change of its
// own: every writer then keeps all n.
std::vector<std::uint8_t> pattern(std::uint32_t n, unsigned channels) {
    const unsigned mask = (1u << channels) - 1;
    std::vector<std::uint8_t> samples(n);
    std::uint32_t state = 12345;
    for (std::uint32_t i = 0; i < n;) {
        state = state * 1103515245 + 12345;
        const std::uint8_t value = static_cast<std::uint8_t>((state >> 16) & mask);
        for (std::uint32_t run = 1 + (state >> 26); run > 0 && i < n; --run) samples[i++] = value;
    }
    samples[n - 1] = static_cast<std::uint8_t>(samples[n - 2] ^ 1);
    return samples;
}

void setCapture(const std::vector<std::uint8_t>& samples, unsigned channels) {
    const auto n = static_cast<std::uint32_t>(samples.size());
    ASSERT_TRUE(theSampleBuffer.holdCapture(n));
    std::memcpy(theSampleBuffer.samples.get(), samples.data(), n);
    theSampleBuffer.fillTail(n);
    theSampleBuffer.length = n;
    theSettings.channelCount = channels;
    theSettings.clockHz = 10000000;
}

bool storeHolds(const std::vector<std::uint8_t>& samples) {
    return theSampleBuffer.length == samples.size() &&
           std::memcmp(theSampleBuffer.samples.get(), samples.data(), samples.size()) == 0;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class LongFilesTest : public FreshCapture {
protected:
    TempDir dir;
};

TEST_F(LongFilesTest, EveryFormatWritesAndReadsLongCapturesWhole) {
    const std::pair<const char*, unsigned> formats[] = {
        {"kta", 8}, {"kta", 4}, {"kta", 2}, {"kta", 1}, {"sr", 8}, {"vcd", 8}, {"raw", 8},
    };
    for (std::uint32_t n : kLengths) {
        for (const auto& [extension, channels] : formats) {
            SCOPED_TRACE(std::to_string(n) + " " + extension + " " + std::to_string(channels));
            const std::vector<std::uint8_t> samples = pattern(n, channels);
            setCapture(samples, channels);
            const std::string path = dir.file(std::string("long.") + extension);
            ASSERT_EQ(saveCapture(path), 0);
            resetCaptureState();
            ScriptedBoxes boxes;
            ASSERT_EQ(openCapture(path), 0);
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_TRUE(storeHolds(samples));
            EXPECT_EQ(theSampleBuffer.sample(n), kEmptySample);
            if (std::string(extension) != "raw") // raw bytes name no clock
                EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 10000000u);
        }
    }
}

// The remark block codes the long runs of zeros between remarks far apart.
TEST_F(LongFilesTest, RemarksFarApartRoundTripInANativeFile) {
    theSettings.remarksEnabled = 1;
    for (std::uint32_t n : kLengths) {
        SCOPED_TRACE(n);
        const std::vector<std::uint8_t> samples = pattern(n, 8);
        setCapture(samples, 8);
        theSampleBuffer.clearRemarks();
        theSampleBuffer.writeRemark(5, "start");
        theSampleBuffer.writeRemark(n - 10, "end");
        ASSERT_EQ(saveCapture(dir.file("remarks.kta")), 0);
        theSampleBuffer.clearRemarks();
        ASSERT_EQ(openCapture(dir.file("remarks.kta")), 0);
        EXPECT_TRUE(storeHolds(samples));
        EXPECT_EQ(theSampleBuffer.remarkText(5), "start");
        EXPECT_EQ(theSampleBuffer.remarkText(n - 10), "end");
        EXPECT_EQ(theSampleBuffer.nextRemarkByte(6 + 5, n), n - 10);
        EXPECT_EQ(theSampleBuffer.remarkEnd(), n - 10 + 3);
    }
}

// A session of unitsize-byte units in chunks of chunk bytes, stored as they are: fast to write,
// and a byte of them can be damaged in the file.
void writeStoredSession(const std::string& path, const std::string& units, unsigned unitSize = 1,
                        std::size_t chunk = std::string::npos) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    const std::string metadata =
        "[device 1]\ncapturefile=logic-1\ntotal probes=" + std::to_string(8 * unitSize) +
        "\nsamplerate=1 MHz\nunitsize=" + std::to_string(unitSize) + "\n";
    std::vector<std::pair<std::string, std::string_view>> entries = {{"version", "2"},
                                                                     {"metadata", metadata}};
    for (std::size_t at = 0, i = 1; at < units.size(); at += chunk, ++i)
        entries.emplace_back("logic-1-" + std::to_string(i),
                             std::string_view(units).substr(at, chunk));
    for (const auto& [name, text] : entries) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(archive, index, ZIP_CM_STORE, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Units of two bytes whose chunks have an odd length: units span chunks, and only the low byte
// of each is kept.
TEST_F(LongFilesTest, WideUnitsAreReadAcrossTheirChunks) {
    for (std::uint32_t n : kLengths) {
        SCOPED_TRACE(n);
        const std::vector<std::uint8_t> samples = pattern(n, 8);
        std::string units;
        for (std::uint8_t sample : samples) units += {static_cast<char>(sample), '\xEE'};
        writeStoredSession(dir.file("wide.sr"), units, 2, (1 << 20) + 1);
        ScriptedBoxes boxes;
        ASSERT_EQ(openCapture(dir.file("wide.sr")), 0);
        EXPECT_EQ(boxes.texts(),
                  std::vector<std::string>{"The file has 16 channels: channels 1 to 8 are kept"});
        EXPECT_TRUE(storeHolds(samples));
    }
}

// The byte at offset from the file's end is flipped.
void damage(const std::string& path, long fromEnd) {
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, -fromEnd, SEEK_END);
    const int byte = std::fgetc(file);
    std::fseek(file, -fromEnd, SEEK_END);
    std::fputc(byte ^ 0xFF, file);
    std::fclose(file);
}

TEST_F(LongFilesTest, AFailedOrRefusedReadOfALongFileLeavesTheCaptureAsItWas) {
    const std::vector<std::uint8_t> mine = pattern(kLengths[1], 8);
    setCapture(mine, 8);
    theChannelSettings[0].name = "mine";
    for (std::uint32_t n : kLengths) {
        SCOPED_TRACE(n);
        // The session's samples end in a damaged byte: only their checksum shows it, at the end.
        std::string samples(n, '\x01');
        const std::string session = dir.file("damaged.sr");
        writeStoredSession(session, samples);
        // Past the central directory (three entries of about 60 bytes and its end record).
        damage(session, 300);
        // The dump's last word is no dump's.
        const std::string dump = dir.file("damaged.vcd");
        writeText(dump, "$timescale 1 us $end $var wire 1 ! a $end $enddefinitions $end #0 1! #" +
                            std::to_string(n - 1) + " 0! #" + std::to_string(n) + " q!");
        for (const std::string& path : {session, dump}) {
            SCOPED_TRACE(path);
            ScriptedBoxes boxes;
            EXPECT_EQ(openCapture(path), 1);
            EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error read file"});
            EXPECT_TRUE(storeHolds(mine));
            EXPECT_EQ(theChannelSettings[0].name, "mine");
        }
        // Longer than the store may grow: "File too large,continue?" answered Cancel.
        writeStoredSession(session, samples);
        fixCaptureLimit(kBaseCapacity);
        ScriptedBoxes boxes;
        boxes.answer(box::IdCancel);
        EXPECT_EQ(openCapture(session), 1);
        fixCaptureLimit(std::nullopt);
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(storeHolds(mine));
    }
}

// Without a named clock the step is the greatest common divisor of the times, which the last
// time makes finer here: the samples read so far are spread out to it, also past a limit.
TEST_F(LongFilesTest, ADumpWithoutAClockIsSpreadWhenALateTimeMakesItsStepFiner) {
    for (std::uint32_t n : kLengths) {
        SCOPED_TRACE(n);
        // Channel 1 toggles every 64 ns for (n - 1) / 32 runs; the last time is 2 ns later.
        const std::uint32_t runs = (n - 1) / 32;
        std::string text = "$timescale 1 ns $end $var wire 1 ! a $end $enddefinitions $end\n";
        for (std::uint32_t run = 0; run < runs; ++run)
            text += "#" + std::to_string(run * 64ull) + (run % 2 ? " 0!\n" : " 1!\n");
        text += "#" + std::to_string(runs * 64ull + 2) + "\n";
        writeText(dir.file("fine.vcd"), text);
        const std::uint64_t total = runs * 32ull + 1;
        // The last run holds through the last sample.
        auto expected = [runs](std::uint64_t i) {
            return static_cast<unsigned>(std::min<std::uint64_t>(i / 32, runs - 1) % 2 == 0);
        };

        for (const std::uint64_t limit : {total, std::uint64_t{1000}}) {
            SCOPED_TRACE(limit);
            const CaptureRead read = readVcd(dir.file("fine.vcd"), limit);
            ASSERT_FALSE(read.failure);
            EXPECT_EQ(read.totalSamples, total);
            EXPECT_EQ(read.clockHz, 500000000u);
            ASSERT_EQ(read.samples.count, limit);
            const std::uint8_t* samples = read.samples.data();
            std::uint64_t wrong = 0;
            for (std::uint64_t i = 0; i < limit; ++i) wrong += samples[i] != expected(i);
            EXPECT_EQ(wrong, 0u);
        }
    }
}

} // namespace
