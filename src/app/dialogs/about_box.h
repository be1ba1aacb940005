// The texts of the "About Scope" box and the README its icon opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program's version, from the build.
std::string_view programVersion();

// The line beside the icon: the program's name and version.
std::string aboutTitle();
// The "Info" box: the toolkit version the program runs on.
std::string aboutInfo(std::string_view qtVersion);

// The README beside the executable (a build tree), else in the documentation folder of the
// installation the executable belongs to; nothing when neither exists.
std::optional<std::string> findReadme(const std::string& programDirectory);
