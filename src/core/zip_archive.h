// Zip archives through libzip, as the session files need them: one written entry by entry
// straight into a file, and one read entry by entry, a piece at a time, with its stated sizes
// distrusted. Neither holds an entry or the archive in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct zip;
struct zip_file;

// An entry to store: its name and its bytes, which must live until writeZip returns.
struct ZipEntry {
    std::string name;
    const void* data;
    std::size_t size;
};

// The archive of these entries, written to file from its current position on (the caller
// syncs and closes it); false when libzip or a write fails.
bool writeZip(const std::vector<ZipEntry>& entries, std::FILE* file);

class ZipArchive {
public:
    enum class Status { Ok, CannotOpen, NotZip };

    explicit ZipArchive(const std::string& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    Status status() const { return status_; }

    // The index of an entry of exactly this name.
    std::optional<std::uint64_t> locate(const std::string& name) const;
    // The uncompressed size the directory states; nothing when it states none.
    std::optional<std::uint64_t> size(std::uint64_t index) const;
    // A whole entry of at most limit bytes as text.
    std::optional<std::string> text(const std::string& name, std::uint64_t limit) const;

    // One entry read from its start.
    class Reader {
    public:
        Reader(const ZipArchive& archive, std::uint64_t index);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        // Fills out with the next size bytes; false when fewer can be read.
        bool read(void* out, std::uint64_t size);
        // True when no byte follows: reading past the last one is where a wrong checksum or a
        // longer content than stated shows.
        bool ended();

    private:
        zip_file* entry_ = nullptr;
    };

private:
    zip* archive_ = nullptr;
    Status status_ = Status::CannotOpen;
};
