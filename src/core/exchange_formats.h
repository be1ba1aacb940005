// Exchange files written from theSampleBuffer: raw bytes, comma-separated values and a text
// picture of the channels. Each replaces the extension of name with its own and returns 0 on
// success, 1 on failure after its message. Lines end in "\n".
#pragma once

#include <string>

int exportRaw(std::string name);
int exportCsv(std::string name);
int exportText(std::string name);
