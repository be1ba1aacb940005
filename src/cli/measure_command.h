// scope-cli measure: the edges, pulse lengths, period, frequency and duty cycle of channels.
#pragma once

#include "cli_command.h"

extern const CliCommand measureCommand;
