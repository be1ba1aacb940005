/*
 * Writes an archive into a stream its caller opened and reads one back from a path, both through
 * libzip's sources. On writing, entries are only registered at first; closing the archive then
 * pulls their bytes and drives a callback that turns libzip's write, seek and tell commands into
 * stdio calls. On reading, the constructor sets the handle that lookups and readers use, and only
 * together with status Ok. A whole-text read goes from name to index to stated size, then through
 * a reader that checks that size against the content.
 */
#include "zip_archive.h"

#include "input_file.h"

#include <cerrno>
#include <cstdio>
#include <zip.h>

namespace {

// Where libzip writes an archive: the caller's stream, positions counted from where it stood.
struct StreamTarget {
    std::FILE* file;
    // Added to absolute seeks and subtracted from told positions. With base 100, libzip's seek to
    // 0 lands on byte 100 and is told back as 0.
    off_t base;
    zip_error_t error;
};

// Reads errno for write and seek codes, so it has to run right after the failed stdio call. The -1
// lets callback branches return it directly.
zip_int64_t fail(StreamTarget& target, int code) {
    zip_error_set(&target.error, code, code == ZIP_ER_WRITE || code == ZIP_ER_SEEK ? errno : 0);
    return -1;
}

zip_int64_t seekTarget(StreamTarget& target, void* data, zip_uint64_t length) {
    auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &target.error);
    if (!args) return -1;
    // Only SEEK_SET counts from the archive's start and needs the base: with base 100, offset 20
    // becomes 120. The other origins are already relative to the stream.
    const off_t offset =
        static_cast<off_t>(args->offset) + (args->whence == SEEK_SET ? target.base : 0);
    return fseeko(target.file, offset, args->whence) == 0 ? 0 : fail(target, ZIP_ER_SEEK);
}

zip_int64_t writeTarget(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    StreamTarget& target = *static_cast<StreamTarget*>(state);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        // libzip asks this first to learn which commands it may send; -1 ends the list.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
            ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS,
            -1);
    case ZIP_SOURCE_STAT: {
        // An empty file, which the archive replaces.
        auto* info = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &target.error);
        if (!info) return -1;
        zip_stat_init(info);
        info->size = 0;
        // libzip heeds only the fields whose bit is set in valid.
        info->valid |= ZIP_STAT_SIZE;
        return sizeof *info;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&target.error, data, length);
    case ZIP_SOURCE_WRITE:
        // With an item size of 1 the result counts bytes, so a short count is a failed write.
        if (std::fwrite(data, 1, length, target.file) != length) return fail(target, ZIP_ER_WRITE);
        return static_cast<zip_int64_t>(length);
    case ZIP_SOURCE_SEEK_WRITE:
        return seekTarget(target, data, length);
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ftello(target.file);
        return at < 0 ? fail(target, ZIP_ER_TELL) : static_cast<zip_int64_t>(at - target.base);
    }
    // Nothing is ever read back.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_BEGIN_WRITE:
    // The bytes have already gone to the stream, so a commit has nothing left to do and a rollback
    // leaves them there.
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        return 0;
    default:
        return fail(target, ZIP_ER_OPNOTSUPP);
    }
}

// The bytes are read only while the archive is closed, a piece at a time.
bool addEntry(zip_t* archive, const ZipEntry& entry) {
    // The final 0 keeps libzip from freeing the bytes, which stay the caller's.
    zip_source_t* source = zip_source_buffer(archive, entry.data, entry.size, 0);
    if (!source) return false;
    // A successful add hands the source to the archive; after a failure, such as a duplicate name,
    // it is still ours to free.
    if (zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

} // namespace

bool writeZip(const std::vector<ZipEntry>& entries, std::FILE* file) {
    StreamTarget target{file, ftello(file), {}};
    // A stream without a position, such as a pipe, is refused before anything is written.
    if (target.base < 0) return false;
    zip_error_init(&target.error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* sink = zip_source_function_create(writeTarget, &target, &error);
    zip_t* archive = sink ? zip_open_from_source(sink, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // The archive takes over the sink only when it opens.
        if (sink) zip_source_free(sink);
        zip_error_fini(&target.error);
        return false;
    }
    bool ok = true;
    for (const ZipEntry& entry : entries) ok = ok && addEntry(archive, entry);
    // The writing happens in zip_close, which frees the archive only on success; otherwise the
    // discard has to.
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        ok = false;
    }
    // Released last, because closing or discarding can still call back into target.
    zip_error_fini(&target.error);
    return ok;
}

ZipArchive::ZipArchive(const std::string& path) {
    InputFile in(path);
    if (!in.get()) return;
    std::FILE* file = in.release();
    // Holds for each failure below, until the archive has opened.
    status_ = Status::NotZip;
    zip_error_t error;
    zip_error_init(&error);
    // The source owns the file from here on.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    if (!source) {
        std::fclose(file);
    } else if (!(archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error))) {
        // Also reached when ZIP_CHECKCONS finds the archive inconsistent. Freeing the source
        // closes the file with it.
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
    // Raw matching compares the stored name bytes without converting their encoding.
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

std::optional<std::string> ZipArchive::text(const std::string& name, std::uint64_t limit) const {
    std::optional<std::uint64_t> index = locate(name);
    if (!index) return std::nullopt;
    std::optional<std::uint64_t> bytes = size(*index);
    // Checked before the string is allocated, so an entry stating 10 bytes under a limit of 8
    // costs no memory.
    if (!bytes || *bytes > limit) return std::nullopt;
    std::string content(*bytes, '\0');
    Reader reader(*this, *index);
    if (!reader.read(content.data(), *bytes) || !reader.ended()) return std::nullopt;
    return content;
}

// A failed open leaves entry_ null, which makes both read and ended answer false.
ZipArchive::Reader::Reader(const ZipArchive& archive, std::uint64_t index)
    : entry_(zip_fopen_index(archive.archive_, index, 0)) {}

ZipArchive::Reader::~Reader() {
    if (entry_) zip_fclose(entry_);
}

bool ZipArchive::Reader::read(void* out, std::uint64_t size) {
    if (!entry_) return false;
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::uint64_t done = 0;
    while (done < size) {
        const zip_int64_t n = zip_fread(entry_, bytes + done, size - done);
        // zip_fread may deliver less than asked, hence the loop; 0 is an early end and a negative
        // value an error.
        if (n <= 0) return false;
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool ZipArchive::Reader::ended() {
    char beyond = 0;
    // Only 0 is a clean end: an extra byte gives 1 and a failed checksum gives -1.
    return entry_ && zip_fread(entry_, &beyond, 1) == 0;
}
