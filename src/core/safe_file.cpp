#include "safe_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A symbolic link is kept: the file it points to is the one replaced.
std::string resolvedTarget(const std::string& target) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
        ::realpath(target.c_str(), resolved))
        return resolved;
    return target;
}

mode_t newFileMode(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) return (info.st_mode & 07777) | S_IWUSR;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

SafeFileWriter::SafeFileWriter(const std::string& target) : target_(resolvedTarget(target)) {
    std::string pattern = target_ + ".XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    ::fchmod(fd, newFileMode(target_));
    stream_ = ::fdopen(fd, "w+b");
    if (!stream_) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return;
    }
    temporary_ = pattern;
}

SafeFileWriter::~SafeFileWriter() {
    discard();
}

bool SafeFileWriter::write(const void* data, std::size_t size) {
    if (!stream_) return false;
    return size == 0 || std::fwrite(data, 1, size, stream_) == size;
}

bool SafeFileWriter::commit() {
    if (!stream_) return false;
    bool ok = !std::ferror(stream_) && std::fflush(stream_) == 0 && ::fsync(::fileno(stream_)) == 0;
    ok = (std::fclose(stream_) == 0) && ok;
    stream_ = nullptr;
    if (ok) ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (ok) temporary_.clear();
    discard();
    return ok;
}

void SafeFileWriter::discard() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}
