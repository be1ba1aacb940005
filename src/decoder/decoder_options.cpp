/*
 * Carries the option values between the settings, where numbers stand for ticks, and a struct of
 * plain bools the dialog can edit. Debug mode is the one value kept in a variable of its own, so
 * reading and storing handle it beside the settings. The box table links each control to its bool
 * through a pointer to member.
 */
#include "decoder_options.h"

#include "settings_record.h"

#include <cstdio>

std::int32_t decoderDebugMode = 0;

// The ids do not rise with the position, as 1058 stands before 1057, so neither can be worked out
// from the other.
const std::array<DecoderOptionBox, 9> kDecoderOptionBoxes = {{
    {1049, "Hex", {25, 31, 54, 41}, &DecoderOptions::hex},
    {1050, "Dec", {25, 45, 54, 55}, &DecoderOptions::dec},
    {1051, "Bin", {25, 59, 51, 69}, &DecoderOptions::bin},
    {1052, "ASCII", {25, 73, 59, 83}, &DecoderOptions::ascii},
    {1053, "Autorun", {94, 23, 135, 33}, &DecoderOptions::autorun},
    {1058, "Dump View", {94, 37, 146, 47}, &DecoderOptions::dumpView},
    {1057, "Append new", {94, 51, 147, 61}, &DecoderOptions::appendNew},
    {1070, "Show Header", {94, 65, 153, 75}, &DecoderOptions::showHeader},
    {1071, "Debug Mode", {94, 79, 151, 89}, &DecoderOptions::debugMode},
}};

DecoderOptions currentDecoderOptions() {
    // Filled by position: the order must match the members of DecoderOptions, and as all are bools
    // a swap would still compile.
    return {theSettings.decoderHex != 0,
            theSettings.decoderDec != 0,
            theSettings.decoderBin != 0,
            theSettings.decoderAscii != 0,
            theSettings.decoderAutorun != 0,
            theSettings.decoderDumpView != 0,
            theSettings.decoderAppendNew != 0,
            theSettings.decoderShowHeader != 0,
            decoderDebugMode != 0};
}

void storeDecoderOptions(const DecoderOptions& options) {
    theSettings.decoderHex = options.hex;
    theSettings.decoderDec = options.dec;
    theSettings.decoderBin = options.bin;
    theSettings.decoderAscii = options.ascii;
    theSettings.decoderAutorun = options.autorun;
    theSettings.decoderDumpView = options.dumpView;
    theSettings.decoderAppendNew = options.appendNew;
    theSettings.decoderShowHeader = options.showHeader;
    decoderDebugMode = options.debugMode;
}

std::string autorunListing() {
    std::string listing = "Decoder run\r\n\r\n";
    for (unsigned i = 0; i < 100; ++i) {
        char line[32];
        // The second number is the index with every other bit flipped: 0 gives "READ 000, AA", 1
        // gives "READ 001, AB" and 99 gives "READ 063, C9".
        std::snprintf(line, sizeof line, "READ %03X, %02X\r\n", i, (i ^ 0xAAu) & 0xFFu);
        listing += line;
    }
    return listing;
}
