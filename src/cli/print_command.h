// scope-cli print: the pages Print would print, as a PDF.
#pragma once

#include "cli_command.h"

extern const CliCommand printCommand;
