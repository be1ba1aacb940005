// Shared by the fuzz targets: the invariant check, the scratch folder for their files, writing
// an input there, and a message-box sink that records the boxes and answers their questions.
#pragma once

#include "report_box.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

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

inline bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// The boxes shown since the last clear; questions are answered OK or Cancel as answerOk says.
struct RecordedBoxes {
    std::vector<std::string> shown;
    bool answerOk = false;
};

inline RecordedBoxes& boxes() {
    static RecordedBoxes instance;
    return instance;
}

// Installs the sink that fills boxes(); from LLVMFuzzerInitialize.
inline void recordBoxes() {
    setBoxSink([](const BoxRequest& request) {
        boxes().shown.push_back(request.text);
        if (!box::isQuestion(request.type)) return box::IdOk;
        return boxes().answerOk ? box::IdOk : box::IdCancel;
    });
}
