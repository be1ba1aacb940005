// scope-cli decode: runs a decoder stack over a capture file and prints the log's listing.
#pragma once

#include "cli_command.h"

extern const CliCommand decodeCommand;

#include "annotation_rows.h"
#include "decoder_run.h"

#include <memory>

#include <optional>

// For the commands that draw the capture with its annotation rows: with --stack, the decode of
// the whole capture keeping every decoder's annotations (the pins as --pin gives them) and
// every row of it to show. Nothing without --stack. Throws UsageError for a bad --pin.
struct DecodedRows {
    CaptureDecode decode;
    ShownAnnotations shown; // of decode, which therefore stays where it is
};
// False, with the reason on stderr after "scope-cli COMMAND: ", when the decode failed.
bool decodeForRows(const CliArgs& args, const char* command, std::unique_ptr<DecodedRows>& rows);
