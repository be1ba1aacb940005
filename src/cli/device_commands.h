// scope-cli devices and acquire: instruments through the device module.
#pragma once

#include "cli_command.h"

extern const CliCommand devicesCommand;
extern const CliCommand acquireCommand;
