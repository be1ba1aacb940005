/*
 * Opens a file through stdio and checks the open stream with fstat, which rejects folders and
 * supplies the size that remaining() measures against.
 */
#include "input_file.h"

#include <sys/stat.h>

InputFile::InputFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    struct stat info {};
    if (!file_) return;
    if (::fstat(::fileno(file_), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
    } else if (S_ISREG(info.st_mode)) {
        size_ = static_cast<std::uint64_t>(info.st_size);
    }
}

InputFile::~InputFile() {
    if (file_) std::fclose(file_);
}

std::uint64_t InputFile::remaining() const {
    long at = std::ftell(file_);
    // A failed ftell, or a position past the size, gives 0.
    return at < 0 || static_cast<std::uint64_t>(at) > size_ ? 0 : size_ - at;
}

std::FILE* InputFile::release() {
    std::FILE* file = file_;
    file_ = nullptr;
    return file;
}
