// scope-cli print: the pages Print would print, as a PDF.
#pragma once

#include "cli_command.h"

extern const CliCommand printCommand;

#ifdef SCOPE_CLI_PRINT_PROGRAM
// Runs the whole command line in the companion program, which has the PDF writer; returns
// only when it could not be started.
int runPrintProgram(char** argv);
#endif
