// A file opened for reading by the program's readers. A folder opens for reading on Linux but
// holds no bytes: it counts as a file that cannot be opened, not as an empty one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Null when the file could not be opened or is a folder.
    std::FILE* get() const { return file_; }
    // The size of a regular file; 0 for a device or pipe, whose size is not known.
    std::uint64_t size() const { return size_; }
    // Bytes left after the read position, as far as the size tells.
    std::uint64_t remaining() const;
    // Hands the stream to a new owner, which closes it.
    std::FILE* release();

private:
    std::FILE* file_;
    std::uint64_t size_ = 0;
};
