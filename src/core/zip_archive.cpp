#include "zip_archive.h"

#include "input_file.h"

#include <cstdio>
#include <zip.h>

namespace {
// The buffers must outlive the archive: libzip reads them only when it is closed.
bool addEntry(zip_t* archive, const ZipEntry& entry) {
    zip_source_t* source = zip_source_buffer(archive, entry.data, entry.size, 0);
    if (!source) return false;
    if (zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}
} // namespace

bool buildZip(const std::vector<ZipEntry>& entries, std::vector<std::uint8_t>& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!memory) return false;
    zip_source_keep(memory);
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(memory);
        return false;
    }
    bool ok = true;
    for (const ZipEntry& entry : entries) ok = ok && addEntry(archive, entry);
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(memory);
        return false;
    }
    zip_stat_t info;
    zip_stat_init(&info);
    ok = zip_source_stat(memory, &info) == 0 && (info.valid & ZIP_STAT_SIZE) &&
         zip_source_open(memory) == 0;
    if (ok) {
        bytes.resize(info.size);
        ok =
            zip_source_read(memory, bytes.data(), info.size) == static_cast<zip_int64_t>(info.size);
        zip_source_close(memory);
    }
    zip_source_free(memory);
    return ok;
}

ZipArchive::ZipArchive(const std::string& path) {
    InputFile in(path);
    if (!in.get()) return;
    std::FILE* file = in.release();
    status_ = Status::NotZip;
    zip_error_t error;
    zip_error_init(&error);
    // The source owns the file from here on.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    if (!source) {
        std::fclose(file);
    } else if (!(archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error))) {
        zip_source_free(source);
    } else {
        status_ = Status::Ok;
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
    if (archive_) zip_discard(archive_);
}

std::optional<std::uint64_t> ZipArchive::locate(const std::string& name) const {
    zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

std::optional<std::uint64_t> ZipArchive::size(std::uint64_t index) const {
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(archive_, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    return info.size;
}

bool ZipArchive::read(std::uint64_t index, std::uint64_t count, bool whole,
                      std::vector<std::uint8_t>& out) const {
    zip_file_t* entry = zip_fopen_index(archive_, index, 0);
    if (!entry) return false;
    const std::size_t start = out.size();
    out.resize(start + count);
    std::uint64_t done = 0;
    while (done < count) {
        zip_int64_t n = zip_fread(entry, out.data() + start + done, count - done);
        if (n <= 0) break;
        done += static_cast<std::uint64_t>(n);
    }
    char beyond = 0;
    const bool ended = !whole || (done == count && zip_fread(entry, &beyond, 1) == 0);
    zip_fclose(entry);
    out.resize(start + done);
    return done == count && ended;
}

std::optional<std::string> ZipArchive::text(const std::string& name, std::uint64_t limit) const {
    std::optional<std::uint64_t> index = locate(name);
    if (!index) return std::nullopt;
    std::optional<std::uint64_t> bytes = size(*index);
    std::vector<std::uint8_t> content;
    if (!bytes || *bytes > limit || !read(*index, *bytes, true, content)) return std::nullopt;
    return std::string(content.begin(), content.end());
}
