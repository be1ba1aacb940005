/*
 * Builds the two About texts by putting fixed words before a version string.
 */
#include "about_box.h"

#include "program_version.h"

std::string aboutTitle() {
    return "Scope Version " + std::string(programVersion());
}

std::string aboutInfo(std::string_view qtVersion) {
    return "Running on Qt " + std::string(qtVersion);
}
