// scope-cli decode: runs a decoder stack over a capture file and prints the log's listing.
#pragma once

#include "cli_command.h"

extern const CliCommand decodeCommand;
