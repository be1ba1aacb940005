/*
 * Reads and writes captures, either as the native format or as bare sample bytes, and codes the
 * remark area as runs. Reading works out a header first, takes description and channel table in
 * file order, then sizes the buffer by the bytes present before it loads samples and remarks.
 * Writing puts the same parts down in the same order, so a change to one side needs its match on
 * the other. The description, the channel settings and the last written header are globals shared
 * with the rest of the program, while the reader fills the buffer and header its caller passes.
 */
#include "capture_file.h"

#include "input_file.h"
#include "path_text.h"
#include "report_box.h"
#include "safe_file.h"
#include "settings_record.h"

#include <algorithm>
#include <array>
#include <cstring>

CaptureFileHeader lastFileHeader{};
std::string captureDescription;

namespace {

// Written with all four bytes, but the reader compares just the first three.
constexpr char kMagic[4] = {'K', 'T', 'A', '\0'};
constexpr char kDataMark[2] = {'D', 'B'};
constexpr std::uint32_t kReadChunk = 4096;
constexpr std::size_t kWritePiece = 64 * 1024;

// A lying description length is read only as far as the file goes. A description longer than
// kMaxDescription keeps that much, after a warning; the rest is skipped, so the samples open.
std::string readDescription(InputFile& in, std::uint32_t length) {
    // Bounded by what is left in the file, so a huge stored length costs neither memory nor time.
    const std::uint64_t present = std::min<std::uint64_t>(length, in.remaining());
    // One byte over the maximum leaves room for the NUL: exactly 1 MiB of text plus its NUL passes
    // without a warning, while a longer text shows itself by a size above the maximum.
    std::uint64_t wanted = std::min<std::uint64_t>(present, kMaxDescription + 1);
    const std::uint64_t skipped = present - wanted;
    std::string bytes;
    char chunk[kReadChunk];
    while (wanted > 0) {
        std::size_t n =
            std::fread(chunk, 1, std::min<std::uint64_t>(wanted, sizeof chunk), in.get());
        if (n == 0) break;
        bytes.append(chunk, n);
        wanted -= n;
    }
    // Cuts at the first NUL; without one, find gives npos, the largest value, and the size stays
    // as it is.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    if (bytes.size() > kMaxDescription) {
        ReportBox(box::IconWarning,
                  "The description is longer than 1 MiB: its first 1 MiB is kept");
        bytes.resize(kMaxDescription);
    }
    // The channel table starts after the whole stored description, so the unread rest must be
    // stepped over.
    if (skipped > 0) std::fseek(in.get(), static_cast<long>(skipped), SEEK_CUR);
    return bytes;
}

// The caller has checked that count is at most 8. Each entry is a NUL-terminated name followed by
// four flag bytes: bit 0 of the first is enabled, bit 1 highlighted.
void readChannelTable(std::FILE* file, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        ChannelSettings& channel = theChannelSettings[i];
        channel.name.clear();
        // Reads one byte more than the longest name, so that the NUL of a full-length name is
        // consumed too and the flags that follow stay aligned.
        for (std::size_t read = 0; read < kMaxChannelName + 1; ++read) {
            int c = std::fgetc(file);
            if (c == EOF || c == 0) break;
            if (channel.name.size() < kMaxChannelName) channel.name.push_back(static_cast<char>(c));
        }
        // Zeroed first: if the file ends here, the channel comes out disabled and not highlighted.
        std::uint8_t flags[4] = {};
        std::fread(flags, 1, sizeof flags, file);
        channel.enabled = flags[0] & 1;
        channel.highlighted = (flags[0] >> 1) & 1;
    }
}

int failRead(std::string& description) {
    description.clear();
    return 1;
}

// Widths must divide a byte evenly, so three channels take 4 bits, not 3.
unsigned packedBitsFor(unsigned channels) {
    if (channels <= 1) return 1;
    if (channels == 2) return 2;
    return 4;
}

} // namespace

bool isNativeFileName(const std::string& path) {
    return equalsIgnoreCase(extensionOf(path), "kta");
}

int readCaptureFile(const std::string& path, SampleBuffer& buffer, CaptureFileHeader& header,
                    std::uint32_t limit) {
    const bool nativeName = isNativeFileName(path);
    InputFile in(path);
    if (!in.get()) {
        ReportBox(box::IconError, "Error open file:\n%s", path.c_str());
        return 1;
    }
    std::FILE* file = in.get();
    // Reached once the file is open, so a path that can't be opened leaves the old description and
    // the caller's header as they were.
    captureDescription.clear();
    header = {};
    header.clockHz = theSettings.clockHz;
    // The raw reading is the default: each byte is one sample, so the count is the file size, held
    // to 32 bits.
    header.sampleCount =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(in.size(), 0xFFFFFFFFu));
    header.bitsPerSample = 0;
    header.channelCount = 8;
    header.valueMask = 0xFF;
    header.remarkBlockLength = 0;

    bool native = false;
    if (nativeName) {
        char first[4] = {};
        std::size_t n = std::fread(first, 1, sizeof first, file);
        std::rewind(file);
        // Both the extension and the magic must match; a .kta file without the magic is read as
        // raw bytes.
        native = n >= 3 && std::memcmp(first, kMagic, 3) == 0;
    }
    if (native) {
        // Starts from the defaults above, so a file shorter than the header keeps them in the
        // bytes it doesn't reach.
        CaptureFileHeader stored = header;
        std::fread(&stored, 1, sizeof stored, file);
        header = stored;
        // Version 16 is plain whatever its width byte says; from here on a width of 0 means one
        // byte a sample.
        if (header.version == 16) {
            header.bitsPerSample = 0;
        } else if (header.version != 17) {
            ReportBox(box::IconError, "Unsupported file version");
            return failRead(captureDescription);
        }
        if (header.dataType != 1) ReportBox(box::IconWarning, "Unknown data type");
        if (header.channelCount > 8) {
            ReportBox(box::IconError, "Too many channels unsupported!");
            return 1;
        }
        // The length counts the NUL, so 1 means an empty description, for which the writer puts no
        // bytes at all.
        if (header.descriptionLength > 1)
            captureDescription = readDescription(in, header.descriptionLength);
        readChannelTable(file, header.channelCount);
        char mark[2] = {};
        // The mark directly follows two parts of variable length, so finding it here confirms that
        // they were read to their right end.
        if (std::fread(mark, 1, sizeof mark, file) != sizeof mark ||
            std::memcmp(mark, kDataMark, sizeof mark) != 0) {
            ReportBox(box::IconError, "Header size error!");
            theSampleBuffer.length = 0;
            theSampleBuffer.clear();
            return failRead(captureDescription);
        }
    }

    // Rounded up to whole bytes when packed: 10 samples of 2 bits are 20 bits, (20 + 7) / 8 = 3
    // bytes.
    std::uint64_t bytes = header.sampleCount;
    if (header.bitsPerSample != 0)
        bytes = (static_cast<std::uint64_t>(header.bitsPerSample) * header.sampleCount + 7) / 8;
    // The store grows to the samples the bytes present hold, however many the header claims.
    const long at = std::ftell(file);
    const std::uint64_t present =
        at < 0 ? 0 : in.size() - std::min<std::uint64_t>(in.size(), static_cast<std::uint64_t>(at));
    bytes = std::min(bytes, present);
    const unsigned bits = header.bitsPerSample; // packed: a copy
    // A width above 8 would make 8 / bits zero, so it counts as one sample a byte.
    const unsigned perByte = bits == 0 || bits > 8 ? 1 : 8 / bits;
    // The last byte may be partly used: 3 bytes at 2 bits could hold 12 samples, but a count of 10
    // keeps it at 10.
    const std::uint64_t held = std::min<std::uint64_t>(bytes * perByte, header.sampleCount);
    if (!buffer.holdCapture(static_cast<std::uint32_t>(std::min<std::uint64_t>(held, limit))))
        return failRead(captureDescription);
    bytes = std::min<std::uint64_t>(bytes, buffer.capacity);
    // Packed bytes go to the front of the sample memory first and are then unpacked within the
    // same buffer.
    if (bytes > 0) std::fread(buffer.samples.get(), 1, bytes, file);
    if (header.bitsPerSample != 0) buffer.unpack(header.bitsPerSample, 0, header.sampleCount);
    if (native && header.remarkBlockLength > 0 && theSettings.remarksEnabled)
        decodeRemarks(buffer, header.remarkBlockLength, file);

    // Catches failed reads from any step above; merely reaching the end of the file does not set
    // this.
    if (std::ferror(file)) {
        ReportBox(box::Ok, "Error read file");
        return 1;
    }
    return 0;
}

int writeCaptureFile(const std::string& path, int mode) {
    const std::uint32_t n = theSampleBuffer.usedLength();
    SafeFileWriter out(path);
    if (!out.isOpen()) {
        ReportBox(box::IconError, "Error open file");
        return 1;
    }
    // Zeroed for raw mode as well: the zero width then selects the plain write below, and the zero
    // remark length leaves the remarks out.
    lastFileHeader = {};
    CaptureFileHeader& header = lastFileHeader;
    bool ok = true;
    if (mode == 1) {
        // Counted first, written after the samples: the block never is in memory whole.
        if (theSettings.remarksEnabled)
            header.remarkBlockLength = encodeRemarks([](const std::uint8_t*, std::size_t) {});
        std::memcpy(header.magic, kMagic, sizeof kMagic);
        header.channelCount = static_cast<std::uint8_t>(theSettings.channelCount);
        if (theSettings.channelCount <= 4) {
            header.version = 17;
            header.bitsPerSample =
                static_cast<std::uint8_t>(packedBitsFor(theSettings.channelCount));
        } else {
            header.version = 16;
            header.bitsPerSample = 0;
        }
        header.valueMask = 0xFF;
        header.sampleCount = n;
        header.descriptionLength = static_cast<std::uint32_t>(captureDescription.size() + 1);
        header.gain = static_cast<std::uint8_t>(theSettings.gainIndex);
        header.dataType = 1;
        header.reserved20 = 1;
        header.clockHz = theSettings.clockHz;

        ok = out.write(&header, sizeof header);
        // In each of these lines the write stands before "&& ok", so it still runs after a failure
        // and the failure is remembered to the end.
        if (header.descriptionLength > 1)
            ok = out.write(captureDescription.c_str(), header.descriptionLength) && ok;
        unsigned channels = std::min<unsigned>(header.channelCount, kChannelCount);
        for (unsigned i = 0; i < channels; ++i) {
            const ChannelSettings& channel = theChannelSettings[i];
            // Cut to the length the reader accepts, since a longer name would shift its reading of
            // the flags.
            std::string name = channel.name.substr(0, kMaxChannelName);
            const std::uint8_t flags[4] = {static_cast<std::uint8_t>((channel.enabled ? 1 : 0) |
                                                                     (channel.highlighted ? 2 : 0)),
                                           0, 0, 0};
            ok = out.write(name.c_str(), name.size() + 1) && ok;
            ok = out.write(flags, sizeof flags) && ok;
        }
        ok = out.write(kDataMark, sizeof kDataMark) && ok;
    }

    if (header.bitsPerSample == 0) {
        ok = out.write(theSampleBuffer.samples.get(), n) && ok;
    } else {
        // Packed a piece at a time.
        std::array<std::uint8_t, kWritePiece> piece;
        // Samples that fill one piece: at 2 bits, 65536 * 4 = 262144. Each piece but the last ends
        // on a whole byte, so the pieces join without a gap.
        const std::uint32_t perPiece = kWritePiece * (8 / header.bitsPerSample);
        for (std::uint32_t first = 0; first < n; first += perPiece) {
            const std::uint32_t bytes = theSampleBuffer.pack(
                header.bitsPerSample, first, std::min(perPiece, n - first), piece.data());
            ok = out.write(piece.data(), bytes) && ok;
        }
    }
    // This second pass must yield as many bytes as the counting pass stored in the header, so the
    // remarks may not change in between.
    if (header.remarkBlockLength > 0)
        encodeRemarks([&](const std::uint8_t* bytes, std::size_t size) {
            ok = out.write(bytes, size) && ok;
        });

    if (!out.commit() || !ok) {
        ReportBox(box::Ok, "Error write file");
        return 1;
    }
    return 0;
}

// A run of 2 to 255 zeros becomes the escape and its length, a single zero stays a plain 0, and a
// remark byte equal to the escape is followed by 0, which no run length uses. Other bytes stand
// for themselves.
std::uint32_t encodeRemarks(const std::function<void(const std::uint8_t*, std::size_t)>& put) {
    std::array<std::uint8_t, kWritePiece> block;
    std::size_t used = 0;
    std::uint32_t length = 0;
    // Flushes a full block before storing the next byte; length counts coded bytes over all
    // blocks.
    auto push = [&](std::uint8_t b) {
        if (used == block.size()) {
            put(block.data(), used);
            used = 0;
        }
        block[used++] = b;
        ++length;
    };
    // Runs of zeros between remark bytes are measured through the remark index, not read.
    auto zeros = [&](std::uint64_t n) {
        // Long runs are split: 600 zeros give two pairs of 255 and one of 90, while exactly 255
        // leave n at 0 and add nothing more.
        for (; n >= 255; n -= 255) {
            push(kRemarkEscape);
            push(255);
        }
        if (n == 1) {
            push(0);
        } else if (n > 1) {
            push(kRemarkEscape);
            push(static_cast<std::uint8_t>(n));
        }
    };
    const std::uint32_t end = theSampleBuffer.remarkEnd();
    for (std::uint64_t pos = 0; pos < end;) {
        const std::uint64_t next = theSampleBuffer.nextRemarkByte(pos, end);
        zeros(next - pos);
        // Reaching end means no remark byte is left, and the zeros before it are already coded.
        if (next == end) break;
        const std::uint8_t b = theSampleBuffer.remarks[next];
        push(b);
        if (b == kRemarkEscape) push(0);
        pos = next + 1;
    }
    if (used > 0) put(block.data(), used);
    return length;
}

// Undoes encodeRemarks: i counts coded bytes taken from the block, pos the remark positions they
// expand to.
std::uint32_t decodeRemarks(SampleBuffer& buffer, std::uint32_t length, std::FILE* stream) {
    std::uint32_t pos = 0;
    // Past the capacity nothing can be stored, so a lying block ends there.
    for (std::uint32_t i = 0; i < length && pos <= buffer.capacity; ++i) {
        int b = std::fgetc(stream);
        if (b == EOF) break;
        if (b != kRemarkEscape) {
            buffer.setRemarkByte(pos++, static_cast<unsigned>(b));
            continue;
        }
        int n = std::fgetc(stream);
        // The escape's second byte belongs to the block length too; without this step the loop
        // would read past the block's end.
        ++i;
        if (n == EOF) break;
        if (n == 0) {
            buffer.setRemarkByte(pos++, kRemarkEscape);
            continue;
        }
        // The zeros are written out, not skipped: an escape followed by 5 clears five positions
        // and moves pos on by 5.
        for (int k = 0; k < n; ++k) buffer.setRemarkByte(pos + k, 0);
        pos += static_cast<std::uint32_t>(n);
    }
    return pos;
}
