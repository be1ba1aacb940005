/*
 * Checks reading and writing of capture files: exact bytes, round trips, damaged or oversized
 * input, and join, append and save. The code under test works on shared globals (the sample
 * buffer, settings, channel settings, description and last header), so a test sets them, writes a
 * file, then usually clears or resets them before opening it, so that a match must come from the
 * file. NativeFile builds input by hand, without the writer, so a mistake shared by reader and
 * writer still shows. Failures come back as a result of 1 and as message boxes, which
 * ScriptedBoxes records and answers.
 */
#include "capture_file.h"

#include "capture_document.h"
#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "temp_dir.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace {

using Bytes = std::vector<unsigned char>;
// EXPECT_EQ takes references, so the packed header and settings fields are compared as copies.

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    // Stores the value lowest byte first, whatever the machine's own order: 5000000 is 0x4C4B40
    // and becomes 40 4B 4C 00. The four bytes must already exist, since nothing is appended.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A native file assembled byte by byte, independent of the writer.
struct NativeFile {
    unsigned version = 16;
    unsigned dataType = 1;
    unsigned channels = 2;
    std::uint32_t clock = 5000000;
    std::string description;
    std::uint32_t descriptionLength = 0; // 0: the description's length + 1
    std::uint32_t sampleCount = 0;
    // Zero means one byte per sample, whatever the channel count, so samples can be listed as
    // plain bytes even for two channels.
    unsigned bits = 0;
    // False leaves out the two bytes "DB" that the reader looks for between the channel table and
    // the samples.
    bool dataMark = true;
    Bytes samples;
    // Bytes in their coded form, as they stand in the file; build takes the header's block length
    // from their number.
    Bytes remarks;

    // Fills a zeroed 60-byte header at fixed offsets, then appends the variable parts in file
    // order: description, channel table, mark, samples, remarks. The remark length starts at the
    // odd offset 41, straight after the one-byte width at 40, so the fields have no alignment
    // padding.
    Bytes build() const {
        Bytes bytes(60, 0);
        std::memcpy(bytes.data(), "KTA", 4);
        bytes[4] = static_cast<unsigned char>(version);
        bytes[6] = static_cast<unsigned char>(dataType);
        bytes[7] = static_cast<unsigned char>(channels);
        put32(bytes, 8, 0xFF);
        put32(bytes, 12, clock);
        put32(bytes, 20, 1);
        put32(bytes, 32,
              descriptionLength ? descriptionLength : std::uint32_t(description.size() + 1));
        put32(bytes, 36, sampleCount);
        bytes[40] = static_cast<unsigned char>(bits);
        put32(bytes, 41, static_cast<std::uint32_t>(remarks.size()));
        // An empty description adds no byte at all, not even its terminator, although the header
        // then gives the length as 1. The channel table starts right at offset 60 in that case.
        if (!description.empty()) {
            for (char c : description) bytes.push_back(static_cast<unsigned char>(c));
            bytes.push_back(0);
        }
        for (unsigned i = 0; i < channels; ++i) {
            std::string name = "N" + std::to_string(i);
            bytes.insert(bytes.end(), name.begin(), name.end());
            bytes.push_back(0);
            // Bit 0 means enabled and bit 1 highlighted. Even channels get 1 and odd ones 2, so
            // channel 1 is highlighted but switched off.
            Bytes flags = {static_cast<unsigned char>(i % 2 ? 2 : 1), 0, 0, 0};
            bytes.insert(bytes.end(), flags.begin(), flags.end());
        }
        if (dataMark) bytes.insert(bytes.end(), {'D', 'B'});
        bytes.insert(bytes.end(), samples.begin(), samples.end());
        bytes.insert(bytes.end(), remarks.begin(), remarks.end());
        return bytes;
    }
};

class CaptureFileTest : public FreshCapture {
protected:
    // GoogleTest makes a new fixture object for each test, so file names can be used again in
    // another test without meeting old files.
    TempDir dir;
};

// Compares the whole file byte for byte, so a moved field, a changed default or an extra byte
// fails here even if the reader would still accept it.
TEST_F(CaptureFileTest, NativeLayoutIsExactForEightChannels) {
    for (std::uint32_t i = 0; i < 5; ++i) theSampleBuffer.setSample(i, 10 + i);
    theSettings.clockHz = 2000000;
    theSettings.gainIndex = 3;
    captureDescription = "probe";
    theChannelSettings[1].enabled = 0;
    theChannelSettings[2].highlighted = 1;
    ASSERT_EQ(writeCaptureFile(dir.file("a.kta"), 1), 0);

    Bytes expected(60, 0);
    // Four bytes are copied from a three-letter string, so its terminating zero is part of the
    // comparison.
    std::memcpy(expected.data(), "KTA", 4);
    expected[4] = 16;
    expected[5] = 3;
    expected[6] = 1;
    expected[7] = 8;
    put32(expected, 8, 0xFF);
    put32(expected, 12, 2000000);
    put32(expected, 20, 1);
    // The two sixes have different sources: "probe" is five letters plus a terminator, and the
    // five samples are followed by one stored fill sample.
    put32(expected, 32, 6);
    put32(expected, 36, 6);
    for (char c : std::string("probe")) expected.push_back(c);
    expected.push_back(0);
    for (unsigned i = 0; i < 8; ++i) {
        expected.push_back('C');
        expected.push_back(static_cast<unsigned char>('1' + i));
        expected.push_back(0);
        // Channel index 1 was disabled and gives 0, index 2 was highlighted and gives 1 | 2 = 3,
        // and the others give 1.
        expected.push_back(static_cast<unsigned char>((i == 1 ? 0 : 1) | (i == 2 ? 2 : 0)));
        expected.insert(expected.end(), 3, 0);
    }
    expected.insert(expected.end(), {'D', 'B', 10, 11, 12, 13, 14, 0x80});
    EXPECT_EQ(readBytes(dir.file("a.kta")), expected);
    EXPECT_EQ(std::uint32_t{lastFileHeader.sampleCount}, 6u);
}

TEST_F(CaptureFileTest, ChannelCountChoosesThePackedWidth) {
    struct Case {
        unsigned channels, version, bits;
    };
    // Packed samples take 1, 2 or 4 bits, so three channels round up to 4. Version 17 goes with
    // the packed widths, while eight channels keep version 16 and a width of 0, one byte per
    // sample.
    for (Case c :
         {Case{8, 16, 0}, Case{4, 17, 4}, Case{3, 17, 4}, Case{2, 17, 2}, Case{1, 17, 1}}) {
        SCOPED_TRACE(c.channels);
        theSettings.channelCount = c.channels;
        ASSERT_EQ(writeCaptureFile(dir.file("w.kta"), 1), 0);
        Bytes bytes = readBytes(dir.file("w.kta"));
        EXPECT_EQ(bytes[4], c.version);
        EXPECT_EQ(bytes[40], c.bits);
        EXPECT_EQ(bytes[7], c.channels);
    }
}

TEST_F(CaptureFileTest, AllEmptyCaptureStoresOneSampleAndEmptyDescription) {
    ASSERT_EQ(writeCaptureFile(dir.file("e.kta"), 1), 0);
    // Even with no data the one fill sample is stored, so the count is 1 and not 0.
    EXPECT_EQ(std::uint32_t{lastFileHeader.sampleCount}, 1u);
    EXPECT_EQ(std::uint32_t{lastFileHeader.descriptionLength}, 1u);
    // A value the file does not hold, so that an empty description afterwards shows that opening
    // replaced it.
    captureDescription = "stale";
    ASSERT_EQ(openCapture(dir.file("e.kta")), 0);
    EXPECT_EQ(captureDescription, "");
    EXPECT_EQ(theSampleBuffer.length, 1u);
}

TEST_F(CaptureFileTest, OneChannelKeepsBitZeroAndFillsAfterTheLastPackedByte) {
    theSettings.channelCount = 1;
    // The high bits are set on purpose: at one channel only bit 0 may survive, so 0xF1 comes back
    // as 1 and 0xF0 as 0.
    for (std::uint32_t i = 0; i < 10; ++i) theSampleBuffer.setSample(i, 0xF0 | (i % 3 == 0));
    ASSERT_EQ(writeCaptureFile(dir.file("one.kta"), 1), 0);
    theSampleBuffer.clear();
    ASSERT_EQ(openCapture(dir.file("one.kta")), 0);
    for (std::uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(theSampleBuffer.sample(i), i % 3 == 0 ? 1u : 0u);
    EXPECT_EQ(theSampleBuffer.sample(10), 0u); // 0x80 & 1 was stored
    // Ten samples and the fill sample make 11 bits, which take two bytes. Those bytes cover
    // positions 0 to 15, so 16 is the first position the file says nothing about.
    EXPECT_EQ(theSampleBuffer.sample(16), kEmptySample);
}

TEST_F(CaptureFileTest, RandomCapturesRoundTripAtEveryWidth) {
    // The fixed seed gives the same captures on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (unsigned channels : {1u, 2u, 4u, 8u}) {
        SCOPED_TRACE(channels);
        resetCaptureState();
        theSettings.remarksEnabled = 1;
        theSettings.channelCount = channels;
        const std::uint32_t count = 1000 + random() % 50000;
        // Keeps the random values within the stored width, 0x0F for four channels, because higher
        // bits would be lost in the file and the comparison would fail.
        const unsigned mask = channels == 8 ? 0xFF : (1u << channels) - 1;
        std::vector<unsigned> original(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            original[i] = random() & mask;
            theSampleBuffer.setSample(i, original[i]);
        }
        // Puts one more sample after the compared ones. At eight channels 0x7F keeps the data from
        // ending in the fill value 0x80, which the last random sample may happen to be. At smaller
        // widths flipping bit 0 makes it differ from its neighbour, so 5 is followed by 4.
        theSampleBuffer.setSample(count, mask == 0xFF ? 0x7F : (original[count - 1] ^ 1));
        for (int r = 0; r < 20; ++r) {
            std::uint32_t at = random() % count;
            std::string text(1 + random() % 20, static_cast<char>('a' + random() % 26));
            // 0x9F is the byte that the remark coding gives a special meaning, so a remark made of
            // it must be escaped to survive the round trip.
            if (r == 0) text = "\x9F\x9F";
            theSampleBuffer.writeRemark(at, text);
        }
        // A remark of up to 20 letters may start at the last sample and run past count; the 64
        // extra bytes take in that tail and its closing zero.
        std::vector<std::uint8_t> remarks(theSampleBuffer.remarks.get(),
                                          theSampleBuffer.remarks.get() + count + 64);
        theChannelSettings[0].name = std::string(32, 'x');
        theChannelSettings[0].highlighted = 1;
        captureDescription = "line 1\nline 2";
        theSettings.clockHz = 123456;
        ASSERT_EQ(writeCaptureFile(dir.file("r.kta"), 1), 0);
        // Copied now because opening a file fills lastFileHeader again, and the check below would
        // then compare the reader with itself.
        const std::uint32_t stored = lastFileHeader.sampleCount;

        resetCaptureState();
        // Must be on before the open, since remarks in a file are skipped while the setting is
        // off.
        theSettings.remarksEnabled = 1;
        ASSERT_EQ(openCapture(dir.file("r.kta")), 0);
        EXPECT_EQ(theSampleBuffer.length, stored);
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 123456u);
        EXPECT_EQ(captureDescription, "line 1\nline 2");
        EXPECT_EQ(theChannelSettings[0].name, std::string(32, 'x'));
        EXPECT_EQ(theChannelSettings[0].highlighted, 1);
        // A one-channel file has no second entry in its table, so that width checks channel 0
        // instead.
        EXPECT_EQ(theChannelSettings[channels == 1 ? 0 : 1].enabled, 1);
        for (std::uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(theSampleBuffer.sample(i), original[i]) << i;
        EXPECT_TRUE(std::equal(remarks.begin(), remarks.end(), theSampleBuffer.remarks.get()));
    }
}

TEST_F(CaptureFileTest, RemarkCodingMatchesTheExamples) {
    theSettings.remarksEnabled = 1;
    struct Case {
        Bytes area;
        Bytes block;
    };
    Bytes threeHundred(300, 0);
    threeHundred.push_back('x');
    // A run of zeros becomes 0x9F and its length, and a 0x9F in the data becomes 0x9F 0. A single
    // zero stays as it is, because the pair would be longer. A run over 255 is split: 300 zeros
    // give 255 and 45.
    const Case cases[] = {
        {{'a', 0, 0, 0, 0x9F, 'b'}, {'a', 0x9F, 3, 0x9F, 0, 'b'}},
        {{'a', 'b', 0, 'c'}, {'a', 'b', 0, 'c'}},
        {threeHundred, {0x9F, 255, 0x9F, 45, 'x'}},
    };
    Bytes block;
    // Appends rather than assigns, so it does not matter whether the encoder hands over the block
    // in one piece or several.
    auto collect = [&block](const std::uint8_t* bytes, std::size_t size) {
        block.insert(block.end(), bytes, bytes + size);
    };
    for (const Case& c : cases) {
        theSampleBuffer.clearRemarks();
        std::copy(c.area.begin(), c.area.end(), theSampleBuffer.remarks.get());
        // The bytes were copied straight into the array, past writeRemark, so the buffer has to be
        // told which positions now hold remarks before encoding.
        theSampleBuffer.remarksWritten(0, c.area.size());
        EXPECT_EQ(encodeRemarks(collect), c.block.size());
        EXPECT_EQ(block, c.block);
        block.clear();

        writeBytes(dir.file("block"), c.block);
        theSampleBuffer.clearRemarks();
        std::FILE* in = std::fopen(dir.file("block").c_str(), "rb");
        // The result counts decoded positions, not bytes read: the five-byte block of the third
        // case gives 301.
        EXPECT_EQ(decodeRemarks(theSampleBuffer, static_cast<std::uint32_t>(c.block.size()), in),
                  c.area.size());
        std::fclose(in);
        EXPECT_TRUE(std::equal(c.area.begin(), c.area.end(), theSampleBuffer.remarks.get()));
    }
    theSampleBuffer.clearRemarks();
    EXPECT_EQ(encodeRemarks(collect), 0u);
    EXPECT_TRUE(block.empty());
}

TEST_F(CaptureFileTest, DisabledRemarksAreNeitherWrittenNorRead) {
    theSettings.remarksEnabled = 1;
    theSampleBuffer.writeRemark(3, "note");
    theSettings.remarksEnabled = 0;
    ASSERT_EQ(writeCaptureFile(dir.file("n.kta"), 1), 0);
    EXPECT_EQ(std::uint32_t{lastFileHeader.remarkBlockLength}, 0u);

    // The other direction: the file does hold a remark, "z", but with the setting still off it
    // must not reach the buffer.
    NativeFile file;
    file.sampleCount = 4;
    file.samples = {1, 2, 3, 4};
    file.remarks = {'z', 0};
    writeBytes(dir.file("m.kta"), file.build());
    ASSERT_EQ(openCapture(dir.file("m.kta")), 0);
    EXPECT_EQ(theSampleBuffer.remarkByte(0), 0u);
}

TEST_F(CaptureFileTest, NativeIsChosenByExtensionAndMagic) {
    NativeFile file;
    file.sampleCount = 3;
    file.samples = {7, 8, 9};
    Bytes bytes = file.build();
    writeBytes(dir.file("UP.KTA"), bytes);
    writeBytes(dir.file("same.dat"), bytes);
    Bytes foreign = bytes;
    // Breaks the magic while the extension stays right; same.dat is the opposite case. Native
    // reading needs both, and "UP.KTA" shows that the case of the extension does not matter.
    foreign[0] = 'X';
    writeBytes(dir.file("foreign.kta"), foreign);

    ASSERT_EQ(openCapture(dir.file("UP.KTA")), 0);
    EXPECT_EQ(theSampleBuffer.length, 3u);
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 5000000u);
    EXPECT_EQ(theChannelSettings[1].name, "N1");
    EXPECT_EQ(theChannelSettings[1].highlighted, 1);
    EXPECT_EQ(theSampleBuffer.sample(2), 9u);

    for (const char* raw : {"same.dat", "foreign.kta"}) {
        SCOPED_TRACE(raw);
        const Bytes content = readBytes(dir.file(raw));
        // The native open above left 5000000 here, so another value is set to show that a raw open
        // does not touch it.
        theSettings.clockHz = 1000000;
        ASSERT_EQ(openCapture(dir.file(raw)), 0);
        // Read as raw, the header counts as samples too: 60 header bytes, 14 for two channel
        // entries, 2 for the mark and 3 samples make 79.
        EXPECT_EQ(theSampleBuffer.length, bytes.size());
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 1000000u); // a raw file keeps the clock
        EXPECT_EQ(theSampleBuffer.sample(0), content[0]);
        EXPECT_EQ(theSampleBuffer.sample(static_cast<std::uint32_t>(bytes.size())), kEmptySample);
    }
}

TEST_F(CaptureFileTest, OpenRaisesTheChannelCountAndKeepsTheFilesClock) {
    NativeFile file;
    file.channels = 4;
    // A clock of 0 is raised to 1, in the settings and in the kept header alike, so neither holds
    // a zero rate.
    file.clock = 0;
    file.sampleCount = 1;
    file.samples = {1};
    writeBytes(dir.file("c.kta"), file.build());
    theSettings.channelCount = 2;
    ASSERT_EQ(openCapture(dir.file("c.kta")), 0);
    EXPECT_EQ(std::uint32_t{theSettings.channelCount}, 4u);
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 1u);
    EXPECT_EQ(std::uint32_t{lastFileHeader.clockHz}, 1u);

    // The second value is the largest that 32 bits hold; both must arrive unchanged, with no upper
    // limit applied.
    for (std::uint32_t clock : {25000000u, 0xFFFFFFFFu}) {
        file.clock = clock;
        writeBytes(dir.file("c.kta"), file.build());
        // More channels than the file's four: opening raises the count from 2 to 4 but does not
        // lower it from 8.
        theSettings.channelCount = 8;
        ASSERT_EQ(openCapture(dir.file("c.kta")), 0);
        EXPECT_EQ(std::uint32_t{theSettings.channelCount}, 8u);
        EXPECT_EQ(std::uint32_t{theSettings.clockHz}, clock);
    }
}

TEST_F(CaptureFileTest, BadHeadersFailWithTheirMessages) {
    struct Case {
        const char* what;
        NativeFile file;
        const char* message;
        unsigned icon;
        int result;
    };
    NativeFile version;
    // One past 17, the highest version the writer is seen to use; the nine channels below are
    // likewise one past the eight allowed.
    version.version = 18;
    NativeFile channels;
    channels.channels = 9;
    NativeFile noMark;
    noMark.dataMark = false;
    NativeFile dataType;
    dataType.dataType = 2;
    // The unknown data type is the odd one out: it only warns, and the read still reports success
    // with 0.
    const Case cases[] = {
        {"version", version, "Unsupported file version", box::IconError, 1},
        {"channels", channels, "Too many channels unsupported!", box::IconError, 1},
        {"no mark", noMark, "Header size error!", box::IconError, 1},
        {"data type", dataType, "Unknown data type", box::IconWarning, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theSampleBuffer.setSample(0, 5);
        captureDescription = "kept?";
        writeBytes(dir.file("bad.kta"), c.file.build());
        // Made anew for each case, so the count of one box below covers this read alone.
        ScriptedBoxes boxes;
        EXPECT_EQ(
            readCaptureFile(dir.file("bad.kta"), theSampleBuffer, lastFileHeader, kBaseCapacity),
            c.result);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.message);
        // The type also carries the button choice, so only the icon bits are compared.
        EXPECT_EQ(boxes.shown[0].type & box::IconMask, c.icon);
    }
    // A missing mark empties the current capture even when reading into another buffer.
    theSampleBuffer.setSample(0, 5);
    // A length that the failed read must visibly change, as it is expected to be 0 afterwards.
    theSampleBuffer.length = 100;
    SampleBuffer other(kBaseCapacity);
    writeBytes(dir.file("bad.kta"), noMark.build());
    ScriptedBoxes boxes;
    CaptureFileHeader header{};
    EXPECT_EQ(readCaptureFile(dir.file("bad.kta"), other, header, kBaseCapacity), 1);
    EXPECT_EQ(theSampleBuffer.length, 0u);
    EXPECT_EQ(theSampleBuffer.sample(0), kEmptySample);
}

TEST_F(CaptureFileTest, MissingFileReportsItsPath) {
    ScriptedBoxes boxes;
    std::string path = dir.file("none.kta");
    EXPECT_EQ(openCapture(path), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file:\n" + path});
}

TEST_F(CaptureFileTest, FolderIsNoCaptureForAnyReader) {
    writeBytes(dir.file("main.raw"), {1, 2, 3});
    ASSERT_EQ(openCapture(dir.file("main.raw")), 0);
    // The two names lead to different readers, raw for "caps" and native for "caps.kta", and both
    // must refuse a folder with the same message.
    for (const char* name : {"caps", "caps.kta"}) {
        std::string folder = dir.file(name);
        std::filesystem::create_directory(folder);
        struct Reader {
            const char* what;
            int (*read)(const std::string&);
        };
        for (Reader reader : {Reader{"open", openCapture}, Reader{"join", joinCapture},
                              Reader{"append", appendCapture}}) {
            SCOPED_TRACE(std::string(reader.what) + " " + name);
            ScriptedBoxes boxes;
            EXPECT_EQ(reader.read(folder), 1);
            EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file:\n" + folder});
        }
    }
}

TEST_F(CaptureFileTest, AFilePastTheLimitAsksAndReadsOnlyTheLimit) {
    // Ten samples over the limit that is set below. The base capacity is 524288, which gives the
    // 524288 and 524298 in the expected question.
    Bytes big(kBaseCapacity + 10, 3);
    writeBytes(dir.file("big.raw"), big);
    fixCaptureLimit(kBaseCapacity);
    {
        // No answer is scripted here, and the open ends with 1 as if declined; the second round
        // answers OK and goes on.
        ScriptedBoxes boxes;
        EXPECT_EQ(openCapture(dir.file("big.raw")), 1);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"File too large,continue?\n524288 of "
                                                          "its 524298 samples are kept."});
        EXPECT_EQ(boxes.shown[0].type, box::OkCancel);
    }
    ScriptedBoxes boxes;
    boxes.answer(box::IdOk);
    EXPECT_EQ(openCapture(dir.file("big.raw")), 0);
    // The limit is global, so it is lifted as soon as the open is done.
    fixCaptureLimit(std::nullopt);
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity);
    EXPECT_EQ(theSampleBuffer.sample(kBaseCapacity - 1), 3u);
    EXPECT_EQ(theSampleBuffer.sample(kBaseCapacity), kEmptySample);
}

TEST_F(CaptureFileTest, LongRawAndNativeFilesOpenWholeAndTheStoreShrinksAfterThem) {
    // The first size is the smallest that no longer fits the base capacity, the second is far
    // beyond it.
    for (std::uint32_t n : {kBaseCapacity + 1, 10'000'000u}) {
        SCOPED_TRACE(n);
        Bytes raw(n, 5);
        // A different last byte shows whether the end of the file really arrived, since a cut file
        // would end in 5.
        raw.back() = 6;
        writeBytes(dir.file("long.raw"), raw);
        expectOpenedWhole(dir.file("long.raw"), n, 5, 6);
        EXPECT_EQ(theSampleBuffer.capacity, n);
        EXPECT_EQ(theSampleBuffer.sample(n), kEmptySample);

        // Saved as .kta (its 32-bit count holds it) and read back whole.
        ASSERT_EQ(saveCapture(dir.file("long.kta")), 0);
        {
            ScriptedBoxes boxes;
            ASSERT_EQ(openCapture(dir.file("small.raw")), 1); // missing: the store is left base
        }
        // Empties the buffer, so the samples checked next can only come from the .kta file.
        theSampleBuffer.clear();
        expectOpenedWhole(dir.file("long.kta"), n, 5, 6);
    }
    writeBytes(dir.file("small.raw"), Bytes(100, 1));
    ASSERT_EQ(openCapture(dir.file("small.raw")), 0);
    // Opening a small file gives the large store back; the capacity falls to the base size, not to
    // the 100 samples.
    EXPECT_EQ(theSampleBuffer.capacity, kBaseCapacity);
    EXPECT_EQ(theSampleBuffer.length, 100u);
}

TEST_F(CaptureFileTest, LyingLengthsAreReadOnlyAsFarAsTheFileGoes) {
    theSettings.remarksEnabled = 1;
    NativeFile claims;
    claims.sampleCount = 4000; // only 4 present
    claims.samples = {1, 2, 3, 4};
    claims.remarks = {0x9F, 255, 0x9F, 255, 'q', 0x9F};
    Bytes bytes = claims.build();
    // Overwritten after build, which derives this field from the remarks present and so cannot
    // produce a false length itself.
    put32(bytes, 41, 0xFFFFFFF0u); // remark block far longer than the file
    writeBytes(dir.file("lie.kta"), bytes);
    ScriptedBoxes boxes;
    ASSERT_EQ(openCapture(dir.file("lie.kta")), 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(theSampleBuffer.sample(3), 4u);

    NativeFile description;
    description.description = "abc";
    // The claimed length reaches over the channel table and the mark to the end of the file, so
    // the open fails with the same message as a missing mark.
    description.descriptionLength = 0x7FFFFFFF;
    writeBytes(dir.file("desc.kta"), description.build());
    EXPECT_EQ(openCapture(dir.file("desc.kta")), 1);
    EXPECT_EQ(boxes.texts().back(), "Header size error!");
    EXPECT_EQ(captureDescription, "");

    // Truncated inside the header and the channel table.
    Bytes truncated = claims.build();
    // The cuts fall in the magic, in the 60-byte header and in the channel table. At 64 the file
    // ends after "N0", its terminator and the first of four flag bytes.
    for (std::size_t size : {std::size_t(3), std::size_t(30), std::size_t(64)}) {
        writeBytes(dir.file("cut.kta"), Bytes(truncated.begin(), truncated.begin() + size));
        EXPECT_EQ(openCapture(dir.file("cut.kta")), 1) << size;
    }
}

// No real description comes near 1 MiB; one longer keeps its first 1 MiB, with a warning, and
// the rest of the file is read as usual.
TEST_F(CaptureFileTest, DescriptionsAreReadUpTo1MiB) {
    // The sizes are exactly the limit, one byte over it and far over it; the terminator is not
    // counted.
    for (std::size_t size :
         {std::size_t{1} << 20, (std::size_t{1} << 20) + 1, std::size_t{5} << 20}) {
        SCOPED_TRACE(size);
        NativeFile file;
        // Only the very last letter is "e", so the last kept letter tells whether the text was
        // cut.
        file.description = std::string(size - 1, 'd') + "e";
        file.sampleCount = 2;
        file.samples = {7, 9};
        writeBytes(dir.file("long.kta"), file.build());
        ScriptedBoxes boxes;
        ASSERT_EQ(openCapture(dir.file("long.kta")), 0);
        const bool whole = size <= (std::size_t{1} << 20);
        EXPECT_EQ(boxes.texts(),
                  whole ? std::vector<std::string>{}
                        : std::vector<std::string>{"The description is longer than 1 MiB: its "
                                                   "first 1 MiB is kept"});
        EXPECT_EQ(captureDescription.size(), std::min<std::size_t>(size, 1 << 20));
        EXPECT_EQ(captureDescription.back(), whole ? 'e' : 'd');
        // The table and samples lie behind the description, so right values here show that the
        // part not kept was skipped, not read as channel entries.
        EXPECT_EQ(theChannelSettings[1].name, "N1");
        EXPECT_EQ(theSampleBuffer.sample(1), 9u);
    }
}

TEST_F(CaptureFileTest, HostileRemarkRunsStopAtTheCapacity) {
    theSettings.remarksEnabled = 1;
    NativeFile file;
    file.sampleCount = 1;
    file.samples = {1};
    // Each pair stands for 255 zeros, so 20000 of them reach position 5100000, far past the store.
    // The "w" after them has no place to go, and the remark end stays 0.
    for (int i = 0; i < 20000; ++i) file.remarks.insert(file.remarks.end(), {0x9F, 255});
    file.remarks.push_back('w');
    writeBytes(dir.file("runs.kta"), file.build());
    ASSERT_EQ(openCapture(dir.file("runs.kta")), 0);
    EXPECT_EQ(theSampleBuffer.remarkEnd(), 0u);
}

TEST_F(CaptureFileTest, UncreatableFileIsAnOpenError) {
    ScriptedBoxes boxes;
    // The parent folder does not exist and the writer does not create it. Unlike the message for
    // reading, this one carries no path.
    EXPECT_EQ(writeCaptureFile(dir.file("missing/x.kta"), 1), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file"});
}

TEST_F(CaptureFileTest, SaveFormatFollowsTheExtension) {
    // An unknown extension falls back to raw, and a dot in a folder name does not count as one, so
    // "dir.kta/a" is raw too.
    for (auto [path, format] : {std::pair{"a.KTA", "kta"},
                                {"a.raw", "raw"},
                                {"a.Txt", "txt"},
                                {"a.bin", "raw"},
                                {"dir.kta/a", "raw"},
                                {"a.SR", "sr"}})
        EXPECT_STREQ(saveFormatOf(path).name, format) << path;
    // The second argument decides what a bare name gets: 2 adds ".raw" and 4 adds nothing. A name
    // that already has an extension keeps it.
    EXPECT_EQ(saveAsName("run1", 2), "run1.raw");
    EXPECT_EQ(saveAsName("run1", 4), "run1");
    EXPECT_EQ(saveAsName("run1.x", 1), "run1.x");

    theSampleBuffer.setSample(0, 9);
    ASSERT_EQ(saveCapture(dir.file(saveAsName("run1", 2))), 0);
    // Saving stops after the first fill sample, so one sample makes a two-byte file.
    EXPECT_EQ(readBytes(dir.file("run1.raw")), (Bytes{9, 0x80}));
    ASSERT_EQ(saveCapture(dir.file("run1.txt")), 0);
    EXPECT_EQ(readBytes(dir.file("run1.txt")), (Bytes{9, 0x80}));
}

// A raw capture as the writer stores it: count samples of value, then the first fill byte.
Bytes storedRun(std::size_t count, unsigned char value) {
    Bytes bytes(count, value);
    bytes.push_back(kEmptySample);
    return bytes;
}

TEST_F(CaptureFileTest, JoinOrsAndAppendContinuesAfterTheStoredData) {
    // A capture of 1000 stored samples and a file of 500.
    writeBytes(dir.file("main.raw"), storedRun(999, 1));
    writeBytes(dir.file("half.raw"), storedRun(499, 2));
    ASSERT_EQ(openCapture(dir.file("main.raw")), 0);
    ASSERT_EQ(joinCapture(dir.file("half.raw")), 0);
    EXPECT_EQ(theSampleBuffer.length, 1000u);
    EXPECT_EQ(theSampleBuffer.sample(0), 3u);
    // Position 600 lies beyond the joined file, where its samples count as the fill value: 1 |
    // 0x80 = 0x81. In the overlap 1 | 2 gives 3.
    EXPECT_EQ(theSampleBuffer.sample(600), 0x81u);

    // A file stored with 101 samples appended to a capture stored with 201.
    writeBytes(dir.file("a.raw"), storedRun(200, 1));
    writeBytes(dir.file("b.raw"), storedRun(100, 2));
    ASSERT_EQ(openCapture(dir.file("a.raw")), 0);
    ASSERT_EQ(appendCapture(dir.file("b.raw")), 0);
    // The length is the sum of both stored lengths, 201 + 101. The data itself closes up: the
    // appended samples start at 200, over the first capture's fill sample, so two fill positions
    // are left at the end.
    EXPECT_EQ(theSampleBuffer.length, 302u);
    EXPECT_EQ(theSampleBuffer.sample(199), 1u);
    EXPECT_EQ(theSampleBuffer.sample(200), 2u);
    EXPECT_EQ(theSampleBuffer.sample(299), 2u);
    EXPECT_EQ(theSampleBuffer.sample(300), kEmptySample);
}

TEST_F(CaptureFileTest, AppendBeyondTheLimitIsCut) {
    writeBytes(dir.file("big.raw"), Bytes(kBaseCapacity - 10, 1));
    ASSERT_EQ(openCapture(dir.file("big.raw")), 0);
    fixCaptureLimit(kBaseCapacity + 1000);
    ScriptedBoxes boxes;
    // Kept in a variable so that the global limit is lifted before the ASSERT, which would leave
    // the test at once on a failure.
    const int appended = appendCapture(dir.file("big.raw"));
    fixCaptureLimit(std::nullopt);
    ASSERT_EQ(appended, 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"File size too large for append!"});
    // Twice 524278 samples would be 1048556, so the second copy is cut where the limit of 525288
    // is reached.
    EXPECT_EQ(theSampleBuffer.length, kBaseCapacity + 1000);
    EXPECT_EQ(theSampleBuffer.sample(kBaseCapacity + 500), 1u);
}

TEST_F(CaptureFileTest, NewKeepsNamesAndEnablesEveryChannel) {
    // Name, enabled and highlighted. Only the middle value should change, from 0 to 1.
    theChannelSettings[2] = {"Clock", 0, 1};
    captureDescription = "old";
    theSettings.bufferSize = 4096;
    theSampleBuffer.setSample(1, 1);
    newCapture();
    EXPECT_EQ(theChannelSettings[2].name, "Clock");
    EXPECT_EQ(theChannelSettings[2].enabled, 1);
    EXPECT_EQ(theChannelSettings[2].highlighted, 1);
    // The new length comes from the bufferSize setting, not from the old capture.
    EXPECT_EQ(theSampleBuffer.length, 4096u);
    EXPECT_EQ(theSampleBuffer.sample(1), kEmptySample);
    EXPECT_EQ(captureDescription, "");
}

} // namespace
