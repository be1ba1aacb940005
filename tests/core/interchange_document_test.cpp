// Open and Export with the interchange formats: what the capture looks like after an import,
// that a failed import leaves it as it was, and which files are not imports at all.
#include "capture_document.h"
#include "capture_file.h"
#include "fresh_capture.h"
#include "measure_text.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "scripted_boxes.h"
#include "settings_record.h"
#include "sigrok_cli.h"
#include "sigrok_session.h"
#include "temp_dir.h"
#include "vcd_reader.h"
#include "vcd_writer.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Binary mode keeps newlines as given, and the temporary stream closes at the end of the
// statement, so the file is complete on return.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Builds a session archive by hand, so that tests can leave out entries a real one would have. The
// ASSERT macros return only from this helper; the calling test runs on after a failure here.
void writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, text] : entries) {
        // The 0 tells libzip not to take ownership of the text. It reads the buffer only in
        // zip_close, so the entries must live until then, which the caller's reference ensures.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Ten samples on four channels at 4 MHz, named channels, a description and a remark.
void fillSmallCapture() {
    // Every setting differs from what the tests put in between, so a value seen after an open
    // shows where it came from. It does not reset the other channels' names or flags; callers that
    // need a known state call resetCaptureState first.
    theSettings.clockHz = 4000000;
    theSettings.channelCount = 4;
    theSettings.remarksEnabled = 1;
    theSampleBuffer.clear();
    const std::uint8_t values[] = {0, 1, 2, 3, 15, 14, 8, 8, 0, 5};
    for (std::uint32_t i = 0; i < std::size(values); ++i) theSampleBuffer.setSample(i, values[i]);
    // The stored length is set by hand to ten, the last value being 5 at index 9. All values fit
    // in four bits, to match the four channels.
    theSampleBuffer.length = std::size(values);
    theChannelSettings[0].name = "Clock";
    theChannelSettings[1].name = "Data";
    // The interchange formats do not bring the description and the remark back, so tests use them
    // to tell a replaced capture from an untouched one.
    captureDescription = "bench run";
    theSampleBuffer.writeRemark(3, "edge");
}

// Asking for more than the length is intended: 12 samples of the ten-sample capture include two
// from the tail, which shows whether the fill was disturbed.
std::vector<unsigned> firstSamples(std::uint32_t count) {
    std::vector<unsigned> values;
    for (std::uint32_t i = 0; i < count; ++i) values.push_back(theSampleBuffer.sample(i));
    return values;
}

// The scripted boxes record the messages raised, so a test can require that there were none or
// check the exact text.
class InterchangeDocument : public FreshCapture {
protected:
    TempDir dir;
    ScriptedBoxes boxes;
};

TEST_F(InterchangeDocument, ExportedCaptureImportsWithItsSamplesClockAndNames) {
    // Export indexes 4 and 5 are VCD and sigrok session. The .dat extension given below is
    // replaced by the format's own.
    for (int filter : {4, 5}) {
        resetCaptureState();
        fillSmallCapture();
        const std::vector<unsigned> written = firstSamples(10);
        ASSERT_EQ(exportCapture(dir.file("run.dat"), filter), 0) << filter;
        const std::string path = dir.file(filter == 4 ? "run.vcd" : "run.sr");
        EXPECT_EQ(importFormatOf(path), formatNamed(filter == 4 ? "vcd" : "sr"));

        // A different capture in between, so that nothing survives by accident.
        resetCaptureState();
        theSettings.channelCount = 2;
        // Index 12 lies past the ten imported samples, so it returns to the fill value only if the
        // import clears the tail. The two channels set above must likewise be raised to the file's
        // count.
        theSampleBuffer.setSample(12, 0x55);
        ASSERT_EQ(openCapture(path), 0) << filter;
        EXPECT_EQ(firstSamples(10), written) << filter;
        EXPECT_EQ(theSampleBuffer.length, 10u);
        EXPECT_EQ(theSampleBuffer.sample(10), kEmptySample) << "tail filled";
        EXPECT_EQ(theSampleBuffer.sample(12), kEmptySample);
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 4000000u);
        EXPECT_EQ(std::uint32_t{lastFileHeader.clockHz}, 4000000u);
        // A dump has a wire per channel of the capture, a session always eight probes.
        EXPECT_EQ(std::uint32_t{theSettings.channelCount}, filter == 4 ? 4u : 8u)
            << "raised to the file's";
        EXPECT_EQ(theChannelSettings[0].name, "Clock");
        EXPECT_EQ(theChannelSettings[1].name, "Data");
        EXPECT_EQ(captureDescription, "");
        EXPECT_EQ(theSampleBuffer.remarkByte(3), 0u);
        // An imported file has no header of the native kind, so these fields read 0 while the
        // clock rate is filled in.
        EXPECT_EQ(lastFileHeader.version, 0u);
        EXPECT_EQ(lastFileHeader.bitsPerSample, 0u);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(InterchangeDocument, FailedImportLeavesTheCaptureAsItWas) {
    // Both start as their format does and break later: a VCD cut inside its definitions, a
    // session whose metadata names a sample file it does not hold.
    writeText(dir.file("cut.vcd"), "$timescale 1 ns $end\n$var wire 1 ! a");
    // The archive itself is valid and its metadata parses, so the failure comes only when the
    // samples of logic-1 are looked for.
    writeZip(dir.file("cut.sr"), {{"version", "2"},
                                  {"metadata", "[device 1]\ncapturefile=logic-1\n"
                                               "total probes=8\nprobe1=a\nunitsize=1\n"}});
    for (const char* name : {"cut.vcd", "cut.sr"}) {
        resetCaptureState();
        fillSmallCapture();
        // 3000 Hz matches neither the small capture's usual 4 MHz nor the 1 ns timescale of the
        // cut dump, so a rate taken over before the failure would show.
        theSettings.clockHz = 3000;
        const std::vector<unsigned> before = firstSamples(12);
        boxes.shown.clear();
        EXPECT_EQ(openCapture(dir.file(name)), 1) << name;
        // Stops here if no box was raised, as back() on an empty list below would be undefined.
        ASSERT_FALSE(boxes.shown.empty()) << name;
        EXPECT_NE(boxes.texts().back().find("Error read file"), std::string::npos)
            << name << ": " << boxes.texts().back();
        EXPECT_EQ(firstSamples(12), before) << name;
        EXPECT_EQ(theSampleBuffer.length, 10u);
        EXPECT_EQ(theSampleBuffer.remarkText(3), "edge");
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 3000u);
        EXPECT_EQ(theChannelSettings[0].name, "Clock");
        EXPECT_EQ(captureDescription, "bench run");
    }
}

TEST_F(InterchangeDocument, ImportedClockIsKeptAtAnyRate) {
    // One sample per nanosecond: 1 GHz, far above the Clock list.
    writeText(dir.file("fast.VCD"), "$timescale 1 ns $end\n$var wire 1 ! a $end\n"
                                    "$enddefinitions $end\n#0 0!\n#1 1!\n#2 0!\n#3\n");
    // Each timestamp opens a sample that lasts until the next one. The final #3 has no values and
    // only closes the third sample, giving length 3 and not 4. One sample per 1 ns is 1000000000
    // Hz.
    ASSERT_EQ(openCapture(dir.file("fast.VCD")), 0);
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 1000000000u);
    EXPECT_EQ(std::uint32_t{lastFileHeader.clockHz}, 1000000000u);
    EXPECT_EQ(firstSamples(3), (std::vector<unsigned>{0, 1, 0}));
    EXPECT_EQ(theSampleBuffer.length, 3u);
}

// Every writer stores the exact rate and every reader gives it back, also where the Clock list
// has no entry for it.
TEST_F(InterchangeDocument, EveryFormatKeepsTheCapturesRate) {
    // 24 MHz is the hard case: its period is 41.67 ns, and a rate worked back from 42 whole
    // nanoseconds would be about 23.8 MHz. The other rates have periods of 40, 20, 10 and 1 ns.
    for (std::uint32_t hz : {24000000u, 25000000u, 50000000u, 100000000u, 1000000000u}) {
        for (const char* name : {"rate.kta", "rate.sr", "rate.vcd"}) {
            SCOPED_TRACE(std::to_string(hz) + " " + name);
            fillSmallCapture();
            theSettings.clockHz = hz;
            const std::vector<unsigned> written = firstSamples(10);
            // Saving picks the format from the extension, so the one call covers the native file
            // and both interchange formats.
            ASSERT_EQ(saveCapture(dir.file(name)), 0);
            // 1 MHz is none of the tested rates, so the check below passes only if the rate came
            // from the file.
            theSettings.clockHz = 1000000;
            theSampleBuffer.clear();
            ASSERT_EQ(openCapture(dir.file(name)), 0);
            EXPECT_EQ(std::uint32_t{theSettings.clockHz}, hz);
            EXPECT_EQ(std::uint32_t{lastFileHeader.clockHz}, hz);
            EXPECT_EQ(firstSamples(10), written);
        }
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// Sessions of an analyser at 24 and 50 MHz (sigrok's demo device, which also records analog
// channels) open at their rate and are saved with it.
TEST_F(InterchangeDocument, DemoDeviceSessionsOpenAndSaveAtTheirRate) {
    if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    for (const auto& [option, hz] : {std::pair{"24m", 24000000u}, {"50m", 50000000u}}) {
        SCOPED_TRACE(hz);
        const std::string demo = dir.file(std::string("demo") + option + ".sr");
        ASSERT_EQ(runQuietly("sigrok-cli -d demo --config samplerate=" + std::string(option) +
                             " --samples 3000 -o " + demo),
                  0);
        resetCaptureState();
        ASSERT_EQ(openCapture(demo), 0);
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, hz);
        EXPECT_EQ(theSampleBuffer.length, 3000u);
        EXPECT_EQ(theChannelSettings[0].name, "D0");
        for (int filter : {4, 5}) {
            ASSERT_EQ(exportCapture(dir.file("again"), filter), 0);
            // sigrok-cli is told the format of the dump explicitly, while the session is passed
            // without one.
            const std::string input =
                filter == 4 ? "-I vcd -i " + dir.file("again.vcd") : "-i " + dir.file("again.sr");
            if (filter == 4 && hz % 100000000 != 0) continue; // their reader: a sample per unit
            EXPECT_NE(sigrokShow(input).find("Samplerate: " + std::to_string(hz) + "\n"),
                      std::string::npos)
                << filter;
        }
        const std::vector<unsigned> opened = firstSamples(3000);
        ASSERT_EQ(saveCapture(dir.file("again.sr")), 0);
        // The saved session is turned into plain bytes by sigrok itself, so the check does not
        // depend on this program's own reader. With eight probes a sample is one byte, and
        // comparing the vectors also checks that there are 3000 of them.
        ASSERT_EQ(runQuietly("sigrok-cli -i " + dir.file("again.sr") + " -O binary -o " +
                             dir.file("ours.bin")),
                  0);
        const std::vector<unsigned char> back = readBytes(dir.file("ours.bin"));
        EXPECT_EQ(std::vector<unsigned>(back.begin(), back.end()), opened);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(InterchangeDocument, OnlyTheNameMakesAFileAnImport) {
    fillSmallCapture();
    ASSERT_EQ(exportCapture(dir.file("real"), 4), 0);
    ASSERT_EQ(exportCapture(dir.file("real"), 5), 0);
    // The contents stay a valid dump and a valid session; only the extension changes, so it alone
    // must decide how they are opened.
    std::filesystem::copy_file(dir.file("real.vcd"), dir.file("dump.txt"));
    std::filesystem::copy_file(dir.file("real.sr"), dir.file("session.zip"));
    for (const char* name : {"dump.txt", "session.zip"}) {
        resetCaptureState();
        theSettings.clockHz = 3000;
        EXPECT_EQ(importFormatOf(dir.file(name)), nullptr) << name;
        ASSERT_EQ(openCapture(dir.file(name)), 0) << name;
        EXPECT_EQ(theSampleBuffer.length, readBytes(dir.file(name)).size())
            << name << ": read as raw bytes";
        // Raw reading makes the first byte of the file the first sample: a dump starts with the $
        // of a keyword, a zip archive with the P of its PK signature.
        EXPECT_EQ(theSampleBuffer.sample(0), static_cast<unsigned>(name[0] == 'd' ? '$' : 'P'));
        // Raw bytes carry no rate, so the clock set before the open stays.
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 3000u) << name;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(InterchangeDocument, AnInterchangeNameWithOtherContentIsAnErrorNotRawBytes) {
    std::string random(3000, '\0');
    // The bytes are scrambled from the index, so they are the same in every run.
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 2654435761u) >> 13);
    writeText(dir.file("plain.vcd"), "abc");
    writeText(dir.file("random.VCD"), random);
    writeText(dir.file("plain.sr"), "$timescale");
    writeText(dir.file("random.SR"), random);
    // A readable zip with a version and samples but no metadata entry, so the failure is not one
    // of opening the archive.
    writeZip(dir.file("nometa.sr"), {{"version", "2"}, {"logic-1-1", "x"}});
    fillSmallCapture();
    ASSERT_EQ(exportCapture(dir.file("real"), 5), 0);
    std::vector<unsigned char> damaged = readBytes(dir.file("real.sr"));
    // A zip is found through the end record in its last 22 bytes when it has no comment. Cutting
    // 20 of them leaves the samples in place but the archive unreadable.
    damaged.resize(damaged.size() - 20);
    writeBytes(dir.file("damaged.sr"), damaged);
    for (const char* name :
         {"plain.vcd", "random.VCD", "plain.sr", "random.SR", "nometa.sr", "damaged.sr"}) {
        SCOPED_TRACE(name);
        resetCaptureState();
        fillSmallCapture();
        theSettings.clockHz = 3000;
        const std::vector<unsigned> before = firstSamples(12);
        boxes.shown.clear();
        // The name still selects an import format. The open must then fail and not fall back to
        // raw bytes, which would succeed with any content.
        EXPECT_NE(importFormatOf(dir.file(name)), nullptr);
        EXPECT_EQ(openCapture(dir.file(name)), 1);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error read file"});
        EXPECT_EQ(firstSamples(12), before);
        EXPECT_EQ(theSampleBuffer.length, 10u);
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 3000u);
        EXPECT_EQ(captureDescription, "bench run");
    }
}

TEST_F(InterchangeDocument, ExportFiltersKeepTheirIndexesAndReplaceTheExtension) {
    fillSmallCapture();
    ASSERT_EQ(exportCapture(dir.file("out.raw"), 4), 0);
    ASSERT_EQ(exportCapture(dir.file("out.raw"), 5), 0);
    // This writes out.raw although the name says .vcd. The next check would fail if it had
    // overwritten the dump exported two lines earlier, whose first character is $.
    ASSERT_EQ(exportCapture(dir.file("out.vcd"), 1), 0);
    EXPECT_EQ(readText(dir.file("out.vcd")).substr(0, 1), "$");
    EXPECT_FALSE(readSession(dir.file("out.sr"), kBaseCapacity).failure);
    EXPECT_EQ(readBytes(dir.file("out.raw")).size(), theSampleBuffer.usedLength());
    // Checked before the next call, which raises a box on purpose.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(exportCapture(dir.file("out"), 6), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unknown file type!"});
}

} // namespace

namespace {

// A capture opened from one of these files and saved again must keep its format: saving raw
// bytes under the name would destroy the file the user opened.
TEST_F(InterchangeDocument, SavingUnderAnInterchangeNameKeepsThatFormat) {
    TempDir dir;
    for (const char* name : {"run.vcd", "run.sr"}) {
        fillSmallCapture();
        const std::vector<unsigned> before = firstSamples(10);
        ASSERT_EQ(saveCapture(dir.file(name)), 0) << name;
        EXPECT_NE(importFormatOf(dir.file(name)), nullptr) << name;
        // With the samples wiped, they can match below only if the open brings them back from the
        // saved file.
        theSampleBuffer.clear();
        ASSERT_EQ(openCapture(dir.file(name)), 0) << name;
        EXPECT_EQ(firstSamples(10), before) << name;
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 4000000u) << name;
    }
}

} // namespace

namespace {

// Join and Append read their second file as Open does, so an interchange file brings its
// samples, not the bytes of its text or zip.
TEST_F(InterchangeDocument, JoinAndAppendReadInterchangeFilesAsOpenDoes) {
    TempDir dir;
    for (const char* name : {"part.vcd", "part.sr"}) {
        fillSmallCapture();
        ASSERT_EQ(exportCapture(dir.file("part"), std::string(name).ends_with(".vcd") ? 4 : 5), 0);
        // Opening the part first makes the capture equal to the file, so joining it must leave the
        // samples as they are. It also replaces the description, which is why "mine" is set only
        // afterwards.
        ASSERT_EQ(openCapture(dir.file(name)), 0) << name;
        const std::vector<unsigned> part = firstSamples(10);
        captureDescription = "mine";
        ASSERT_EQ(joinCapture(dir.file(name)), 0) << name;
        EXPECT_EQ(firstSamples(10), part) << name << ": OR with itself changes nothing";
        EXPECT_EQ(captureDescription, "mine") << name << ": the capture's, not the file's";
        // As for any file, the appended samples start over the capture's last stored sample.
        const std::uint32_t length = theSampleBuffer.length;
        // With ten samples, part[0], a 0, replaces the 5 at index 9 and part[1] lands on index 10.
        // The length still counts both parts in full, 20 and not 19.
        ASSERT_EQ(appendCapture(dir.file(name)), 0) << name;
        EXPECT_EQ(theSampleBuffer.length, 2 * length) << name;
        EXPECT_EQ(theSampleBuffer.sample(length - 1), part[0]) << name;
        EXPECT_EQ(theSampleBuffer.sample(length), part[1]) << name;
    }
}

} // namespace
