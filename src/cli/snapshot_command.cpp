/*
 * Checks the picture's options, opens the capture, decodes it when asked and hands a
 * SnapshotRequest to writeSnapshot. The option checks sit outside the SCOPE_CLI_PDF blocks, so a
 * bad option is reported alike with and without Qt. Drawing reads the global capture state that
 * openInput leaves, so opening must come before decoding and writing.
 */
#include "snapshot_command.h"

#include "cli_session.h"
#include "decode_command.h"

#include <cstdio>

#ifdef SCOPE_CLI_PDF
#include "snapshot_image.h"
#endif

namespace {

// The side limits are repeated as text in the error message and the help; change them together.
constexpr std::uint32_t kMinSide = 64;
constexpr std::uint32_t kMaxSide = 16384;

// The fallback goes through the same range check as a given value. The upper limit of 16384 makes
// the cast to signed lossless.
std::int32_t side(const CliArgs& args, const char* name, std::uint32_t fallback) {
    const std::uint32_t value = args.number(name).value_or(fallback);
    if (value < kMinSide || value > kMaxSide)
        throw UsageError(std::string(name) + " must be 64..16384");
    return static_cast<std::int32_t>(value);
}

// Everything that can throw UsageError here is read before startSession, so a wrong option is
// reported without opening the capture.
int runSnapshot(const CliArgs& args) {
    expectPositional(args, 2);
    const std::int32_t width = side(args, "--width", 1280);
    const std::int32_t height = side(args, "--height", 720);
    const std::string lanes = args.value("--lanes").value_or("on");
    if (lanes != "on" && lanes != "off") throw UsageError("--lanes must be on or off");
    // Kept optional, since a sample number of 0 is a valid choice and must differ from an option
    // that was not given.
    const std::optional<std::uint32_t> from = args.number("--from");
    const std::optional<std::uint32_t> to = args.number("--to");
#ifdef SCOPE_CLI_PDF
    startSession(args);
    if (int status = openInput(args.positional()[0], args)) return status;
    // Owns the decoded rows. The request holds just a pointer into them, so this must outlive the
    // writeSnapshot call.
    std::unique_ptr<DecodedRows> rows;
    // False means decoding failed and ends the command. Success may still leave rows null, and the
    // picture is then drawn without annotation rows.
    if (!decodeForRows(args, "snapshot", rows)) return kExitFailed;
    SnapshotRequest request;
    request.annotations = rows ? &rows->shown : nullptr;
    request.width = width;
    request.height = height;
    request.from = from.value_or(0);
    // -1 stands for no --to. The 64-bit type keeps it apart from real values: --to 4294967295
    // stays positive, where 32 signed bits would make it -1.
    request.to = to ? std::int64_t{*to} : -1;
    request.lanes = lanes == "on";
    const std::string& output = args.positional()[1];
    const SnapshotResult result = writeSnapshot(output, request);
    if (!result.ok) {
        std::fprintf(stderr, "scope-cli snapshot: cannot write %s: %s\n", output.c_str(),
                     result.error.c_str());
        return kExitFailed;
    }
    return kExitOk;
#else
    (void)width, (void)height, (void)from, (void)to;
    std::fprintf(stderr,
                 "scope-cli snapshot: needs Qt 6, and this scope-cli was built without it\n");
    // In a build without Qt the command ends here with a failure, after the options were checked
    // and before any capture is read.
    return kExitFailed;
#endif
}

} // namespace

// Options read by runSnapshot must be named in captureOptions below as well. --stack and --pin are
// not read there; they travel in args to decodeForRows.
const CliCommand snapshotCommand{
    "snapshot",
    "snapshot INPUT OUT.png [--width W] [--height H] [--from S] [--to S] [--lanes on|off] "
    "[--stack STACK [--pin NAME=CHANNEL]...] [convert's options]",
    "draw the view of a capture as a PNG or SVG picture",
    "Reads INPUT as Open does and draws what a view of W x H pixels shows from sample S to\n"
    "sample S': the lanes (or with --lanes off the trace of the sample values), at the\n"
    "largest zoom that shows the stretch whole, with the grid, time scale and remarks of the\n"
    "default view options. OUT ending in .svg gives an SVG picture, any other name a PNG.\n"
    "With --stack the capture is decoded first and every decoder's annotation rows show\n"
    "beneath the lanes. No display is needed.\n"
    "  --width W       picture width, 64..16384 (default 1280)\n"
    "  --height H      picture height, 64..16384 (default 720)\n"
    "  --from S        first sample shown (default 0)\n"
    "  --to S          the sample after the last one to show (default the capture's length)\n"
    "  --lanes on|off  the channels in lanes (default on) or the trace of the sample values\n"
    "  --stack STACK   decode with these decoders, as scope-cli decode does\n"
    "  --pin NAME=CHANNEL  a channel of the first decoder, as for decode; repeatable\n"
    "  --channels N, --clock HZ, --description TEXT, --remarks, --yes  as for convert",
    captureOptions({"--width", "--height", "--from", "--to", "--lanes", "--stack", "--pin"}),
    runSnapshot,
};
