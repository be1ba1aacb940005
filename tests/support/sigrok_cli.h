// The sigrok command-line tool, a peer of this program, run by the tests of interchange.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Runs a shell command with its output discarded; its exit status.
inline int runQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// The standard output of a shell command (its errors discarded).
inline std::string commandOutput(const std::string& command) {
    std::string text;
    if (std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// What sigrok-cli tells of an input ("Samplerate: 24000000", the channels, the counts).
inline std::string sigrokShow(const std::string& input) {
    return commandOutput("sigrok-cli " + input + " --show");
}

// The round trips with the peer are skipped where it is not installed.
inline bool haveSigrokCli() {
    return runQuietly("command -v sigrok-cli") == 0;
}
