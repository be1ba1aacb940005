/*
 * Prints either a line for each protocol decoder or the full description of one, as the decoding
 * engine reports them. Surplus arguments and a build without decoding are turned away before the
 * engine is asked for. Engine calls share one error text, so a failed lookup, description or
 * listing falls through to the same message at the end. The text of a single decoder is built
 * whole before any of it reaches stdout.
 */
#include "decoders_command.h"

#include "cli_session.h"
#include "decoding_engine.h"

#include <cstdio>
#include <string>

namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    // The separator goes in only once text holds something, so no parts give an empty string and
    // "a" and "b" give "a, b".
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::string description(const DecoderInfo& decoder) {
    std::string text = decoder.id + ": " + decoder.longName + '\n';
    if (!decoder.description.empty()) text += decoder.description + '\n';
    text += "Takes: " + joined(decoder.inputs) + '\n';
    text += "Gives: " + joined(decoder.outputs) + '\n';
    text += "Channels:\n";
    for (const DecoderChannel& channel : decoder.channels)
        text += "  " + channel.id + " (" + channel.name + ")" +
                (channel.optional ? ", optional" : ", required") + '\n';
    text += "Options:\n";
    for (const DecoderOptionInfo& option : decoder.options) {
        text += "  " + option.id + ": " + option.description + ", default " + option.defaultValue;
        if (!option.values.empty()) text += ", one of " + joined(option.values);
        text += '\n';
    }
    text += "Annotation classes:\n";
    for (const AnnotationClassInfo& annotationClass : decoder.classes)
        text += "  " + annotationClass.id + ": " + annotationClass.description + '\n';
    text += "Annotation rows:\n";
    for (const AnnotationRowInfo& row : decoder.rows) {
        std::vector<std::string> classes;
        // A row refers to its classes by index into decoder.classes. An index past the end is
        // skipped: with three classes, a row holding 0, 2 and 9 lists the first and the third.
        for (std::uint16_t c : row.classes)
            if (c < decoder.classes.size()) classes.push_back(decoder.classes[c].id);
        text += "  " + row.id + " (" + row.description + "): " + joined(classes) + '\n';
    }
    // What decode's listing and dump read when the annotations carry no byte.
    text += "Binary classes: " + joined(decoder.binaryClasses) + '\n';
    return text;
}

int runDecoders(const CliArgs& args) {
    if (args.positional().size() > 1) throw UsageError("decoders takes at most one ID");
    if (!decodingBuiltIn()) {
        std::fprintf(stderr, "scope-cli decoders: decoding is not built in\n");
        return kExitFailed;
    }
    std::string error;
    DecodingEngine* engine = decodingEngine(error);
    // A null engine passes both branches and reaches the message below with the text
    // decodingEngine left in error. With no ID every decoder is fetched before the first line is
    // printed, so a failed listing prints nothing to stdout.
    if (engine && args.positional().size() == 1) {
        DecoderInfo decoder;
        if (engine->describe(args.positional()[0], decoder, error)) {
            std::fputs(description(decoder).c_str(), stdout);
            return kExitOk;
        }
    } else if (engine) {
        std::vector<DecoderInfo> decoders;
        if (engine->decoders(decoders, error)) {
            for (const DecoderInfo& decoder : decoders)
                std::printf("%s: %s\n", decoder.id.c_str(), decoder.longName.c_str());
            return kExitOk;
        }
    }
    std::fprintf(stderr, "scope-cli decoders: %s\n", error.c_str());
    return kExitFailed;
}

} // namespace

const CliCommand decodersCommand{
    "decoders",
    "decoders [ID]",
    "list the protocol decoders, or show one",
    "Without ID, lists every decoder the library has as \"ID: long name\". With ID, shows that\n"
    "decoder: what it takes and gives (for stacking), its channels, its options with their\n"
    "defaults and allowed values, its annotation classes and rows, as --stack and\n"
    "decode --annotations name them, and its binary classes.",
    {},
    runDecoders,
};
