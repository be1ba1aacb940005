/*
 * Supplies SCOPE_VERSION, bare or behind the program's name.
 */
#include "program_version.h"

std::string_view programVersion() {
    return SCOPE_VERSION;
}

std::string versionLine() {
    return "scope " + std::string(programVersion());
}
