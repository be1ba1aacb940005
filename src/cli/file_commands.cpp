/*
 * Shows a capture file's header, converts a capture to another saved format, or exports it. Each
 * command checks its arguments, starts the session, reads the input into the shared capture state,
 * and then prints or writes from that state. What differs between formats comes from one table:
 * small predicates pick entries from it, and the same predicates shape the usage texts, the help
 * and the error messages. A format added to the table therefore shows up in these texts without a
 * change here.
 */
#include "file_commands.h"

#include "capture_document.h"
#include "capture_file.h"
#include "cli_session.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Counts remark texts by their first bytes: a nonzero byte at the start of the buffer or just
// after a zero. The bytes a, b, 0, 0, c give 2, so a run of zeros between texts adds nothing, and
// remarkEnd at 0 gives 0.
unsigned remarkTextCount() {
    unsigned count = 0;
    const std::uint32_t end = theSampleBuffer.remarkEnd();
    for (std::uint32_t pos = 0; pos < end; ++pos)
        if (theSampleBuffer.remarks[pos] != 0 &&
            (pos == 0 || theSampleBuffer.remarks[pos - 1] == 0))
            ++count;
    return count;
}

// A path that matches an import format is named after it whatever the header holds. Only for other
// paths do the first three magic bytes decide between native and raw.
const char* fileKind(const std::string& path, const CaptureFileHeader& header) {
    if (const FileFormat* import = importFormatOf(path)) return import->name;
    return std::memcmp(header.magic, "KTA", 3) == 0 ? "native" : "raw";
}

bool exported(const FileFormat& format) {
    return format.exportTo != nullptr;
}
bool imported(const FileFormat& format) {
    return format.read != nullptr;
}
// Saved in a format of its own, not as raw bytes.
bool savedAsItself(const FileFormat& format) {
    // The save functions are compared, not the entries, so every format that shares the fallback's
    // save function counts as raw bytes.
    return format.save != saveFormatOf("").save;
}

// A text for each format that `which` picks, joined by separator and by last before the last.
std::string listed(bool (*which)(const FileFormat&),
                   const std::function<std::string(const FileFormat&)>& text, const char* separator,
                   const char* last) {
    std::vector<std::string> items;
    for (const FileFormat& format : fileFormats())
        if (which(format)) items.push_back(text(format));
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Three items with ", " and " or " give "a, b or c". Two items get only the last
        // separator, and a single item gets none.
        if (i > 0) joined += i + 1 == items.size() ? last : separator;
        joined += items[i];
    }
    return joined;
}

std::string nameOf(const FileFormat& format) {
    return format.name;
}

std::string exportNames(const char* separator, const char* last) {
    return listed(exported, nameOf, separator, last);
}

// The formats of convert's --format: those saved as themselves, and raw bytes.
bool writtenByConvert(const FileFormat& format) {
    // The fallback entry is matched by address, so other formats that merely share its save
    // function stay out of the list. This needs saveFormatOf to return a reference into the table
    // fileFormats walks, not a copy.
    return savedAsItself(format) || &format == &saveFormatOf("");
}

std::string convertNames(const char* separator, const char* last) {
    return listed(writtenByConvert, nameOf, separator, last);
}

int runInfo(const CliArgs& args) {
    expectPositional(args, 1);
    startSession(args);
    const std::string& path = args.positional()[0];
    // The file is opened directly, not through openInput as in the other two commands, because
    // info accepts none of the options that change a capture after the read. The header printed
    // below is the one this read left in lastFileHeader.
    if (openCapture(path) != 0) return kExitFailed;
    const CaptureFileHeader& header = lastFileHeader;
    std::printf("file: %s\n", fileKind(path, header));
    std::printf("version: %u\n", header.version);
    std::printf("channels: %u\n", header.channelCount);
    std::printf("bits: %u\n", header.bitsPerSample);
    std::printf("clock: %u\n", header.clockHz);
    std::printf("samples: %u\n", theSampleBuffer.length);
    std::printf("description: %s\n", escapedText(captureDescription).c_str());
    if (args.flag("--remarks")) std::printf("remarks: %u\n", remarkTextCount());
    // The count comes from the file's header, so it is also held to kChannelCount to keep the
    // index inside theChannelSettings.
    for (unsigned i = 0; i < header.channelCount && i < kChannelCount; ++i) {
        const ChannelSettings& channel = theChannelSettings[i];
        std::printf("channel %u: %s enabled=%d highlighted=%d\n", i + 1,
                    escapedText(channel.name).c_str(), channel.enabled ? 1 : 0,
                    channel.highlighted ? 1 : 0);
    }
    return kExitOk;
}

int runConvert(const CliArgs& args) {
    expectPositional(args, 2);
    const FileFormat* format = nullptr;
    // The name is checked before the session starts, so a wrong one ends as a usage error without
    // reading the input.
    if (std::optional<std::string> name = args.value("--format")) {
        format = formatNamed(*name);
        if (!format || !writtenByConvert(*format))
            throw UsageError("--format must be " + convertNames(", ", " or "));
    }
    startSession(args);
    // A nonzero status from openInput is passed on as the exit code, and the output is not
    // written.
    if (int status = openInput(args.positional()[0], args)) return status;
    const std::string& output = args.positional()[1];
    // A format given by name saves directly whatever OUTPUT is called; without one, saveCapture
    // chooses by the path.
    return (format ? format->save(output) : saveCapture(output)) == 0 ? kExitOk : kExitFailed;
}

int runExport(const CliArgs& args) {
    expectPositional(args, 2);
    std::optional<std::string> name = args.value("--format");
    if (!name) throw UsageError("--format " + exportNames("|", "|") + " is required");
    const FileFormat* format = formatNamed(*name);
    // formatNamed can also find formats that are only read or saved, so a known name still has to
    // have an export function.
    if (!format || !format->exportTo)
        throw UsageError("--format must be " + exportNames(", ", " or "));
    startSession(args);
    if (int status = openInput(args.positional()[0], args)) return status;
    return exportCaptureAs(args.positional()[1], *format) == 0 ? kExitOk : kExitFailed;
}

const char* const kCaptureOptionsHelp =
    "  --remarks           read (and write) remark texts\n"
    "  --channels N        channels per sample after the read: 1, 2, 4 or 8\n"
    "  --clock HZ          sample clock after the read, 1..4294967295\n"
    "  --description TEXT  capture description after the read\n"
    "  --yes               answer OK to \"File too large,continue?\"";

} // namespace

// This text and the two below are put together before main runs, so fileFormats and saveFormatOf
// are called during static initialisation. They must not rely on objects in other source files
// that may not be constructed yet.
const CliCommand infoCommand{
    "info",
    "info FILE [--remarks] [--yes]",
    "show the header, channels and length of a capture file",
    "Reads FILE as the windowed program's Open does and prints its header as key: value lines.\n"
    "A " +
        listed(
            imported, [](const FileFormat& f) { return std::string(".") + f.extension; }, ", ",
            " or ") +
        " file is imported and shows " +
        listed(
            imported, [](const FileFormat& f) { return "\"file: " + nameOf(f) + "\""; }, ", ",
            " or ") +
        ".\n"
        "  --remarks  read the remark block and print the number of remark texts\n"
        "  --yes      answer OK to \"File too large,continue?\"",
    {{}, {"--remarks", "--yes"}},
    runInfo,
};

const CliCommand convertCommand{
    "convert",
    "convert INPUT OUTPUT [--format " + convertNames("|", "|") +
        "] [--channels N] [--clock HZ] [--remarks] [--description TEXT] [--yes]",
    "read a capture and save it in the format its extension names",
    "Reads INPUT as Open does, then writes OUTPUT as Save does, in the format its extension\n"
    "names: " +
        listed(
            savedAsItself,
            [](const FileFormat& f) { return std::string(".") + f.extension + " " + f.summary; },
            ", ", ", ") +
        ";\nany other name gets " + saveFormatOf("").summary + ".\n" +
        "  --format F          write format F whatever the extension: " +
        convertNames(", ", " or ") + "\n" + kCaptureOptionsHelp,
    captureOptions({"--format"}),
    runConvert,
};

const CliCommand exportCommand{
    "export",
    "export INPUT OUTPUT --format " + exportNames("|", "|") +
        " [--channels N] [--clock HZ] [--remarks] [--description TEXT] [--yes]",
    "export a capture as " + exportNames(", ", " or "),
    "Reads INPUT as Open does, then exports it as Export does; the extension of OUTPUT\n"
    "is replaced by the format's own.\n"
    "  --format F          the format:\n" +
        listed(
            exported,
            [](const FileFormat& f) {
                std::string name = f.name;
                // Pads the name to six characters so that the summaries line up. A longer name
                // would be cut to six.
                name.resize(6, ' ');
                return "                        " + name + f.summary + " (." + f.extension + ")";
            },
            "\n", "\n") +
        "\n" + kCaptureOptionsHelp,
    captureOptions({"--format"}),
    runExport,
};
