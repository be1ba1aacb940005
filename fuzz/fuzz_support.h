// Shared by the fuzz targets: the invariant check and the scratch folder for their files.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A failed check names itself and ends the run as a crash, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// A fresh folder in $TMPDIR (else /tmp), made once per process; scripts/fuzz.sh points TMPDIR
// at a memory file system so that the many small files cost no disk writes.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/scope-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}
