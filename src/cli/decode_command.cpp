/*
 * Decodes a capture with a decoder stack and prints either the log's listing or a selection of
 * annotations. runDecode() first refuses option combinations that do not fit the format, then
 * resets the session, reads the capture, declares the stack's pins and applies each --pin before
 * it decodes. decodeForRows() does the pin and decoding part for a caller that has its capture
 * ready and wants the annotations as rows. Results go to standard output and messages to standard
 * error, so the output can be piped.
 */
#include "decode_command.h"

#include "annotation_filter.h"
#include "cli_session.h"
#include "decoded_export.h"
#include "decoder_pins.h"
#include "decoder_run.h"
#include "decoding_engine.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <cstdio>
#include <string>
#include <strings.h>

namespace {

// --pin NAME=CHANNEL: NAME a channel id or name of the first decoder in any case, CHANNEL
// the capture's channel 1 to 8.
void assignPin(const std::string& text, const std::vector<DecoderChannel>& channels) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        throw UsageError("--pin needs NAME=CHANNEL, not '" + text + "'");
    const std::string name = text.substr(0, equals);
    // The label passed along makes a bad number read as "--pin SCL needs an unsigned decimal
    // number".
    const std::uint32_t channel = parseUnsigned(text.substr(equals + 1), "--pin " + name);
    if (channel < 1 || channel > kChannelCount)
        throw UsageError("--pin " + name + ": channel must be 1..8");
    // Entry i of the channel list belongs to entry i of theDecoderPins, so the search also stops
    // at the size of that table.
    for (std::size_t i = 0; i < channels.size() && i < kDecoderPinCount; ++i) {
        if (strcasecmp(channels[i].id.c_str(), name.c_str()) == 0 ||
            strcasecmp(channels[i].name.c_str(), name.c_str()) == 0) {
            // Users count channels from 1, the table from 0: "SCL=3" stores 2.
            theDecoderPins[i].channel = channel - 1;
            return;
        }
    }
    std::string known;
    for (const DecoderChannel& c : channels) known += (known.empty() ? "" : ", ") + c.id;
    throw UsageError("--pin " + name + ": the first decoder has no such channel (" + known + ")");
}

int runDecode(const CliArgs& args) {
    expectPositional(args, 1);
    const std::optional<std::string> param = args.value("--stack");
    if (!param) throw UsageError("--stack is needed");
    const std::optional<std::uint32_t> from = args.number("--from");
    const std::string format = args.value("--format").value_or("text");
    if (format != "text" && format != "csv" && format != "json")
        throw UsageError("--format must be text, csv or json, not '" + format + "'");
    const bool viewData =
        args.flag("--hex") || args.flag("--dec") || args.flag("--bin") || args.flag("--ascii");
    // This tests whether the options were given, not their text, so an empty --match is refused
    // with the text format as well.
    if (format == "text" && (args.value("--annotations") || args.value("--match")))
        throw UsageError("--annotations and --match go with --format csv or json");
    if (format != "text" && (viewData || args.flag("--dump")))
        throw UsageError("--hex, --dec, --bin, --ascii and --dump go with --format text");
    std::string selectionError;
    // Parsed before the session starts, so a bad selection is reported without reading the
    // capture. Without the option the text is "last", also for the text format, which does not use
    // the result.
    const std::optional<AnnotationSelection> keep =
        parseAnnotationSelection(args.value("--annotations").value_or("last"), selectionError);
    if (!keep) throw UsageError("--annotations: " + selectionError);
    startSession(args);
    if (!decodingBuiltIn()) {
        std::fprintf(stderr, "scope-cli decode: decoding is not built in\n");
        return kExitFailed;
    }
    if (openInput(args.positional()[0], args) != kExitOk) return kExitFailed;

    std::string error;
    std::vector<DecoderChannel> channels;
    // Fills the channel list that assignPin() searches, so it has to come before the --pin
    // options. These are applied in the order given, and for a pin named twice the later one
    // counts.
    if (!declareStackPins(*param, channels, error)) {
        std::fprintf(stderr, "scope-cli decode: %s\n", error.c_str());
        return kExitFailed;
    }
    for (const std::string& pin : args.values("--pin")) assignPin(pin, channels);

    if (format == "text") {
        ListingOptions options = currentListingOptions();
        if (viewData)
            options.forms = {args.flag("--hex"), args.flag("--dec"), args.flag("--bin"),
                             args.flag("--ascii")};
        options.dump = args.flag("--dump");
        // Nothing views the annotations after the listing, so the decode keeps only what it
        // lists; the dump and the debug lines read them all.
        AnnotationSelection keep;
        // This selection belongs to the listing and hides the outer one of the same name, which
        // serves csv and json.
        keep.listedOnly = !options.dump && !options.debug;
        const DecoderRun run = runDecoder("", *param, from.value_or(0), options, {}, keep);
        if (!run.ok) {
            std::fprintf(stderr, "scope-cli decode: %s\n", run.error.c_str());
            return kExitFailed;
        }
        std::fputs(run.listing.c_str(), stdout);
        return kExitOk;
    }
    const CaptureDecode decode = decodeCapture(*param, from.value_or(0), *keep, {});
    if (!decode.ok) {
        std::fprintf(stderr, "scope-cli decode: %s\n", decode.error.c_str());
        return kExitFailed;
    }
    // The store is part of decode and the chosen rows refer to it, so decode has to live until the
    // text is built.
    const AnnotationStore& store = decode.result.annotations;
    const std::vector<std::uint32_t> shown =
        matchingAnnotations(store, args.value("--match").value_or(""));
    // JSON needs the clock because it also gives times in seconds: at 1000000 Hz, sample 500 is at
    // 0.0005 s. CSV carries sample numbers only.
    const std::string text =
        format == "csv" ? decodedCsv(store, shown) : decodedJson(store, shown, theSettings.clockHz);
    std::fputs(text.c_str(), stdout);
    // Kept off standard output, where the line would break the csv or json. Errors found in the
    // decoded signal do not change the exit status; the command itself succeeded.
    if (const std::string totals = problemTotals(store); !totals.empty())
        std::fprintf(stderr, "%s\n", totals.c_str());
    return kExitOk;
}

} // namespace

// Returns true with rows left untouched when no --stack was given, so the caller must check the
// pointer before using it. False means that the decode failed and the message has been printed.
bool decodeForRows(const CliArgs& args, const char* command, std::unique_ptr<DecodedRows>& rows) {
    const std::optional<std::string> param = args.value("--stack");
    if (!param) {
        if (!args.values("--pin").empty()) throw UsageError("--pin goes with --stack");
        return true;
    }
    // Preset for the case where decoding is not built in: the condition below then stops before
    // declareStackPins() can supply a text of its own.
    std::string error = "decoding is not built in";
    std::vector<DecoderChannel> channels;
    if (decodingBuiltIn() && declareStackPins(*param, channels, error)) {
        for (const std::string& pin : args.values("--pin")) assignPin(pin, channels);
        rows = std::make_unique<DecodedRows>();
        // Decodes from sample 0 with the scope All; --from and --annotations are not consulted
        // here.
        rows->decode = decodeCapture(*param, 0, {AnnotationSelection::Scope::All, {}, true}, {});
        error = rows->decode.error;
    }
    // After a failed decode rows is already set, so the return value and not the pointer tells the
    // caller about the failure.
    if (!rows || !rows->decode.ok) {
        std::fprintf(stderr, "scope-cli %s: %s\n", command, error.c_str());
        return false;
    }
    // The pointer leads into the same DecodedRows object. Moving the unique_ptr keeps it valid,
    // but a copy of the object would still point into the original.
    rows->shown.store = &rows->decode.result.annotations;
    rows->shown.rows = annotationRows(*rows->shown.store, {});
    return true;
}

// An option that runDecode() looks up must also be named in the captureOptions() call below, or
// CliArgs refuses it as unknown. Options whose values are read go in the first list, and those
// that stand alone in the second.
const CliCommand decodeCommand{
    "decode",
    "decode INPUT --stack STACK [--pin NAME=CHANNEL]... [--format text|csv|json] "
    "[--annotations last|all|DECODER[=CLASS[:CLASS]...][,...]] [--match TEXT] [--hex] [--dec] "
    "[--bin] [--ascii] [--dump] [--from N] [--clock HZ] [--yes]",
    "decode a capture with a decoder stack and print the listing or the annotations",
    "Reads INPUT as Open does and runs the decoder stack over it at the capture's clock, as\n"
    "Decode does with a chip whose catalogue entry names STACK, then prints the log's listing:\n"
    "one \"SAMPLE CLASS VALUES\" line per byte the last decoder reports, \"SAMPLE CLASS TEXT\"\n"
    "for errors and warnings, and \"N errors, M warnings\" last when there were any.\n"
    "  --format FORMAT      text (the listing, the default), csv (start,end,decoder,class,text)\n"
    "                       or json (the same fields and start_s, end_s in seconds); with csv\n"
    "                       and json the totals line goes to the error stream\n"
    "  --annotations WHICH  with csv or json, the annotations printed: last (the last decoder's,\n"
    "                       the default), all, or decoders with their classes, as\n"
    "                       \"i2c=data-read:data-write,eeprom24xx\"\n"
    "  --match TEXT         with csv or json, only annotations whose text or class contains\n"
    "                       TEXT, in any case\n"
    "  --stack STACK        decoders and their options, as \"i2c>eeprom24xx:chip=generic\"\n"
    "  --pin NAME=CHANNEL   the capture channel (1..8) of a channel of the first decoder, named\n"
    "                       by its id or name in any case (SCL, sda); repeatable. One not\n"
    "                       given goes to the capture channel named as it, else the i-th\n"
    "                       to channel i\n"
    "  --hex --dec --bin --ascii  with text, the forms of each byte (default: the settings',\n"
    "                       Hex)\n"
    "  --dump               add the hex dump of the memory an EEPROM or flash stack shows\n"
    "  --from N             start at sample N, as Run from point does\n"
    "  --clock HZ           the sample clock, for raw files that carry none\n"
    "  --yes                answer OK to \"File too large,continue?\"",
    captureOptions({"--stack", "--pin", "--from", "--format", "--annotations", "--match"},
                   {"--hex", "--dec", "--bin", "--ascii", "--dump"}),
    runDecode,
};
