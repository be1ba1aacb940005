// The native capture file (".kta"): a 60-byte header, the description, the channel table,
// "DB", plain or packed samples and the run-length coded remark block. Any other file is read
// and written as raw sample bytes.
#pragma once

#include "sample_buffer.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#pragma pack(push, 1)
struct CaptureFileHeader {
    char magic[4];                   // "KTA" and a NUL
    std::uint8_t version;            // 16 plain samples, 17 packed
    std::uint8_t gain;               // low byte of the gain index
    std::uint8_t dataType;           // 1
    std::uint8_t channelCount;       // at most 8
    std::uint32_t valueMask;         // 0xFF
    std::uint32_t clockHz;           // 12
    std::uint32_t reserved16;        // 0
    std::uint32_t reserved20;        // 1
    std::uint8_t reserved24[8];      //
    std::uint32_t descriptionLength; // 32: description bytes with the NUL
    std::uint32_t sampleCount;       // 36
    std::uint8_t bitsPerSample;      // 40: version 17: 1, 2 or 4
    std::uint32_t remarkBlockLength; // 41
    std::uint8_t reserved45[15];     //
};
#pragma pack(pop)

static_assert(sizeof(CaptureFileHeader) == 60);
static_assert(offsetof(CaptureFileHeader, version) == 4);
static_assert(offsetof(CaptureFileHeader, channelCount) == 7);
static_assert(offsetof(CaptureFileHeader, valueMask) == 8);
static_assert(offsetof(CaptureFileHeader, clockHz) == 12);
static_assert(offsetof(CaptureFileHeader, reserved20) == 20);
static_assert(offsetof(CaptureFileHeader, descriptionLength) == 32);
static_assert(offsetof(CaptureFileHeader, sampleCount) == 36);
static_assert(offsetof(CaptureFileHeader, bitsPerSample) == 40);
static_assert(offsetof(CaptureFileHeader, remarkBlockLength) == 41);

inline constexpr std::uint8_t kRemarkEscape = 0x9F;
// Far beyond any description a user writes; a longer one is cut to it when read.
inline constexpr std::uint32_t kMaxDescription = 1 << 20;

extern CaptureFileHeader lastFileHeader;
extern std::string captureDescription;

// True when the last component's extension is "kta" in any letter case.
bool isNativeFileName(const std::string& path);

// Reads path into buffer and header (channel table and description go to the globals): the
// buffer's capacity follows the samples the file really holds, up to limit, and
// header.sampleCount is the file's count, which the caller checks ("File too large,continue?");
// 0 on success, 1 on failure after its message. The caller sets buffer.length afterwards.
int readCaptureFile(const std::string& path, SampleBuffer& buffer, CaptureFileHeader& header,
                    std::uint32_t limit);
// Writes theSampleBuffer: mode 1 native, any other mode raw bytes. 0 on success, 1 on failure.
int writeCaptureFile(const std::string& path, int mode);

// Run-length codes the remark area of theSampleBuffer up to remarkEnd(), handing the block to
// put a piece at a time; its length.
std::uint32_t encodeRemarks(const std::function<void(const std::uint8_t*, std::size_t)>& put);
// Reads up to length block bytes from stream into the buffer's remark area; returns the
// number of positions written.
std::uint32_t decodeRemarks(SampleBuffer& buffer, std::uint32_t length, std::FILE* stream);
