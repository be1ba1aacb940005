/*
 * Puts the global settings, sample buffer and message box handling into a known state, and applies
 * the options the subcommands share. startSession() has to run before openInput(), because it
 * clears what reading a file fills in. openInput() applies the options after the read, so that
 * they win over values from the file.
 */
#include "cli_session.h"

#include "capture_document.h"
#include "capture_file.h"
#include "cli_command.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <cstdio>

OptionSpec captureOptions(std::vector<std::string> extraValues,
                          std::vector<std::string> extraFlags) {
    OptionSpec spec{{"--channels", "--clock", "--description"}, {"--remarks", "--yes"}};
    spec.valueOptions.insert(spec.valueOptions.end(), extraValues.begin(), extraValues.end());
    spec.flags.insert(spec.flags.end(), extraFlags.begin(), extraFlags.end());
    return spec;
}

void startSession(const CliArgs& args) {
    setDefaultSettings(theSettings);
    theSettings.bufferSize = kBaseCapacity;
    theSettings.remarksEnabled = args.flag("--remarks") ? 1 : 0;
    resetChannelSettings();
    theSampleBuffer.clear();
    theSampleBuffer.length = theSettings.bufferSize;
    captureDescription.clear();
    lastFileHeader = {};
    const bool yes = args.flag("--yes");
    // The flag is captured by value because the sink is called after this function has returned.
    setBoxSink([yes](const BoxRequest& request) {
        std::fprintf(stderr, "scope-cli: %s\n", request.text.c_str());
        if (!box::isQuestion(request.type)) return box::IdOk;
        if (!yes) return defaultAnswer(request.type);
        // A Yes/No box has no OK button, so its consent has to be Yes.
        return (request.type & box::ButtonMask) == box::YesNo ? box::IdYes : box::IdOk;
    });
}

void applyCaptureOptions(const CliArgs& args) {
    if (auto channels = args.number("--channels")) {
        if (*channels != 1 && *channels != 2 && *channels != 4 && *channels != 8)
            throw UsageError("--channels must be 1, 2, 4 or 8");
        // The settings take the count the buffer returns, which keeps the two in agreement.
        theSettings.channelCount = theSampleBuffer.setChannels(*channels);
    }
    if (auto clock = args.number("--clock")) {
        // Only zero is left to refuse: number() has already rejected anything above 32 bits.
        if (*clock < 1) throw UsageError("--clock must be 1..4294967295");
        theSettings.clockHz = *clock;
    }
    if (auto description = args.value("--description")) captureDescription = *description;
}

int openInput(const std::string& path, const CliArgs& args) {
    if (openCapture(path) != 0) return kExitFailed;
    applyCaptureOptions(args);
    return kExitOk;
}

void expectPositional(const CliArgs& args, std::size_t count) {
    if (args.positional().size() < count) throw UsageError("missing arguments");
    // Names the first surplus word: with a count of 1 and the words a b c, that is b.
    if (args.positional().size() > count)
        throw UsageError("unexpected argument '" + args.positional()[count] + "'");
}

std::string escapedText(const std::string& text) {
    std::string shown;
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; as unsigned they are copied unchanged, which keeps UTF-8 text readable.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            // Doubled so that a backslash followed by n in the text differs from a real line feed.
            shown += "\\\\";
            break;
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        case '\t':
            shown += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                // Holds a backslash, x, two hex digits and the terminating zero; byte 0x1B gives
                // \x1b.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", byte);
                shown += hex;
            } else {
                shown += c;
            }
        }
    }
    return shown;
}
