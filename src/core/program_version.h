// The program's version, from the build (the project version).
#pragma once

#include <string>
#include <string_view>

std::string_view programVersion();

// What --version prints: "scope 1.1".
std::string versionLine();
