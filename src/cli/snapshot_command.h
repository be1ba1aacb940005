// scope-cli snapshot: the view of a capture as a PNG or SVG picture.
#pragma once

#include "cli_command.h"

extern const CliCommand snapshotCommand;
