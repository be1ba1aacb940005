// scope-cli catalogue: loads a chip catalogue and lists what the chip selection would show.
#pragma once

#include "cli_command.h"

extern const CliCommand catalogueCommand;
