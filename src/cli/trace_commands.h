// scope-cli remarks and search: the Remarks list and the Search state command, on files.
#pragma once

#include "cli_command.h"

extern const CliCommand remarksCommand;
extern const CliCommand searchCommand;
