// scope-cli generate, edit, spectrum and shoot: the Edit menu's fills and edits, the spectrum
// bar's values and the synthetic source, on files.
#pragma once

#include "cli_command.h"

extern const CliCommand generateCommand;
extern const CliCommand editCommand;
extern const CliCommand spectrumCommand;
extern const CliCommand shootCommand;
