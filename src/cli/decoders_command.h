// scope-cli decoders: the decoders the library has, or one of them in full.
#pragma once

#include "cli_command.h"

extern const CliCommand decodersCommand;
