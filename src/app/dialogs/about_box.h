// The texts of the "About Scope" box.
#pragma once

#include <string>
#include <string_view>

// The line beside the icon: the program's name and version.
std::string aboutTitle();
// The "Info" box: the toolkit version the program runs on.
std::string aboutInfo(std::string_view qtVersion);
