// Writing a file without ever destroying the previous one: the data goes to a temporary file in
// the target's folder, which replaces the target only after a complete, flushed write.
#pragma once

#include <cstdio>
#include <string>

class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::string& target);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // The stream to write to; null when the temporary file could not be created.
    std::FILE* stream() const { return stream_; }
    bool isOpen() const { return stream_ != nullptr; }
    bool write(const void* data, std::size_t size);

    // Flushes, syncs and closes the temporary file and renames it over the target. False when
    // any write failed or the file could not be completed; the target is then untouched.
    bool commit();

private:
    void discard();

    std::string target_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};
