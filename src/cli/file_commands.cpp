#include "file_commands.h"

#include "capture_document.h"
#include "capture_file.h"
#include "cli_session.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

unsigned remarkTextCount() {
    unsigned count = 0;
    const std::uint32_t end = theSampleBuffer.remarkEnd();
    for (std::uint32_t pos = 0; pos < end; ++pos)
        if (theSampleBuffer.remarks[pos] != 0 &&
            (pos == 0 || theSampleBuffer.remarks[pos - 1] == 0))
            ++count;
    return count;
}

const char* fileKind(const std::string& path, const CaptureFileHeader& header) {
    switch (importFormatOf(path)) {
    case ImportFormat::Vcd:
        return "vcd";
    case ImportFormat::Session:
        return "sr";
    case ImportFormat::None:
        break;
    }
    return std::memcmp(header.magic, "KTA", 3) == 0 ? "native" : "raw";
}

int runInfo(const CliArgs& args) {
    expectPositional(args, 1);
    startSession(args);
    const std::string& path = args.positional()[0];
    if (openCapture(path) != 0) return kExitFailed;
    const CaptureFileHeader& header = lastFileHeader;
    std::printf("file: %s\n", fileKind(path, header));
    std::printf("version: %u\n", header.version);
    std::printf("channels: %u\n", header.channelCount);
    std::printf("bits: %u\n", header.bitsPerSample);
    std::printf("clock: %u\n", header.clockHz);
    std::printf("samples: %u\n", theSampleBuffer.length);
    std::printf("description: %s\n", escapedNewlines(captureDescription).c_str());
    if (args.flag("--remarks")) std::printf("remarks: %u\n", remarkTextCount());
    for (unsigned i = 0; i < header.channelCount && i < kChannelCount; ++i) {
        const ChannelSettings& channel = theChannelSettings[i];
        std::printf("channel %u: %s enabled=%d highlighted=%d\n", i + 1, channel.name.c_str(),
                    channel.enabled ? 1 : 0, channel.highlighted ? 1 : 0);
    }
    return kExitOk;
}

int runConvert(const CliArgs& args) {
    expectPositional(args, 2);
    startSession(args);
    if (int status = openInput(args.positional()[0], args)) return status;
    return saveCapture(args.positional()[1]) == 0 ? kExitOk : kExitFailed;
}

int runExport(const CliArgs& args) {
    expectPositional(args, 2);
    std::optional<std::string> format = args.value("--format");
    if (!format) throw UsageError("--format raw|csv|txt|vcd|sr is required");
    // In the order of the Export dialog's filters.
    static constexpr const char* formats[] = {"raw", "csv", "txt", "vcd", "sr"};
    const auto found = std::find(std::begin(formats), std::end(formats), *format);
    if (found == std::end(formats)) throw UsageError("--format must be raw, csv, txt, vcd or sr");
    const int filter = static_cast<int>(found - std::begin(formats)) + 1;
    startSession(args);
    if (int status = openInput(args.positional()[0], args)) return status;
    return exportCapture(args.positional()[1], filter) == 0 ? kExitOk : kExitFailed;
}

const char* const kCaptureOptionsHelp =
    "  --remarks           read (and write) remark texts\n"
    "  --channels N        channels per sample after the read: 1, 2, 4 or 8\n"
    "  --clock HZ          sample clock after the read, 1..20000000\n"
    "  --description TEXT  capture description after the read\n"
    "  --yes               answer OK to \"File too large,continue?\"";

} // namespace

const CliCommand infoCommand{
    "info",
    "info FILE [--remarks] [--yes]",
    "show the header, channels and length of a capture file",
    "Reads FILE as the windowed program's Open does and prints its header as key: value lines.\n"
    "A .vcd or .sr file is imported and shows \"file: vcd\" or \"file: sr\".\n"
    "  --remarks  read the remark block and print the number of remark texts\n"
    "  --yes      answer OK to \"File too large,continue?\"",
    {{}, {"--remarks", "--yes"}},
    runInfo,
};

const CliCommand convertCommand{
    "convert",
    "convert INPUT OUTPUT [--channels N] [--clock HZ] [--remarks] [--description TEXT] [--yes]",
    "read a capture and save it (.kta native, any other extension raw bytes)",
    std::string(
        "Reads INPUT as Open does, then writes OUTPUT as Save does: a \".kta\" name gives a\n"
        "native file, any other name raw sample bytes.\n") +
        kCaptureOptionsHelp,
    captureOptions(),
    runConvert,
};

const CliCommand exportCommand{
    "export",
    "export INPUT OUTPUT --format raw|csv|txt|vcd|sr [--channels N] [--clock HZ] [--remarks] "
    "[--description TEXT] [--yes]",
    "export a capture as raw bytes, CSV values, a text picture, VCD or a sigrok session",
    std::string(
        "Reads INPUT as Open does, then exports it as Export does; the extension of OUTPUT\n"
        "is replaced by the format's own (.raw, .csv, .txt, .vcd, .sr).\n"
        "  --format F          raw, csv, txt, vcd (value change dump) or sr (sigrok session)\n") +
        kCaptureOptionsHelp,
    captureOptions({"--format"}),
    runExport,
};
