// The sigrok command-line tool, a peer of this program, run by the tests of interchange.
#pragma once

#include <cstdlib>
#include <string>

// Runs a shell command with its output discarded; its exit status.
inline int runQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// The round trips with the peer are skipped where it is not installed.
inline bool haveSigrokCli() {
    return runQuietly("command -v sigrok-cli") == 0;
}
