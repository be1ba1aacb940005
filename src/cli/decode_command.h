// scope-cli decode: runs a decoder stack over a capture file and prints the log's listing.
#pragma once

#include "cli_command.h"

extern const CliCommand decodeCommand;

#include "decoder_run.h"

#include <optional>

// For the commands that draw the capture with its annotation rows: with --stack, the decode of
// the whole capture keeping every decoder's annotations, the pins as --pin gives them; nothing
// without --stack. Throws UsageError for a bad --pin; a failed decode comes back not ok.
std::optional<CaptureDecode> decodeForRows(const CliArgs& args);
