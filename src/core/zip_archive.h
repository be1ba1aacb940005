// Zip archives through libzip, as the session files need them: one built whole in memory, and
// one read entry by entry with its stated sizes distrusted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct zip;

// An entry to store: its name and its bytes, which must live until buildZip returns.
struct ZipEntry {
    std::string name;
    const void* data;
    std::size_t size;
};

// The archive of these entries, built in memory so that the file itself can go through the
// safe writer; false when libzip fails.
bool buildZip(const std::vector<ZipEntry>& entries, std::vector<std::uint8_t>& bytes);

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
    // Appends the first count bytes of the entry; false when fewer can be read. Reading the
    // whole entry also reads its end, where a wrong checksum or a longer content than stated
    // shows.
    bool read(std::uint64_t index, std::uint64_t count, bool whole,
              std::vector<std::uint8_t>& out) const;
    // A whole entry of at most limit bytes as text.
    std::optional<std::string> text(const std::string& name, std::uint64_t limit) const;

private:
    zip* archive_ = nullptr;
    Status status_ = Status::CannotOpen;
};
