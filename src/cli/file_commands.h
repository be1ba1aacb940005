// scope-cli info, convert and export.
#pragma once

#include "cli_command.h"

extern const CliCommand infoCommand;
extern const CliCommand convertCommand;
extern const CliCommand exportCommand;
