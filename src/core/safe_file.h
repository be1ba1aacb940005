// Writing a file without ever destroying the previous one: the data goes to a temporary file in
// the target's folder, which replaces the target only after a complete, flushed write.
//
// The target is the file a symbolic link names (followed even when it does not exist yet); it
// must be a regular file or absent. A replaced file keeps its mode and, where the system allows,
// its owner. Temporaries are named ".NAME.scope-tmp-XXXXXX"; a save holds a lock on its own, and
// each save removes the temporaries of its target that no running save holds, the ones that
// saves killed midway left. After the rename the folder is synced too. The first writer ignores
// SIGXFSZ, unless the program handles it, so that a file size limit makes the write fail
// instead of ending the process.
#pragma once

#include <cstdio>
#include <string>

class SafeFileWriter {
public:
    // What to do with a target the user may not write: one whose mode has no write bit at all
    // (so even root leaves it alone) or that access(2) refuses.
    enum class ReadOnly {
        Refuse,       // do not open; the caller reports it as an open failure
        MakeWritable, // replace it and add the owner's write bit
    };

    explicit SafeFileWriter(const std::string& target, ReadOnly readOnly = ReadOnly::Refuse);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // The stream to write to; null when the target may not be replaced or the temporary file
    // could not be created.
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
    int lock_ = -1; // holds the temporary's lock while it exists
};
