#include "safe_file.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed before giving up, as the kernel does for a path.
constexpr int kMaxLinks = 40;

#ifdef SCOPE_SAFE_FILE_NO_SYNC
// Fuzzing only: syncing every file written would slow the targets to a crawl, and a fuzz run
// does not care whether its files survive a power cut.
constexpr bool kSyncFiles = false;
#else
constexpr bool kSyncFiles = true;
#endif

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links names, which need not exist yet: replacing the link
// itself would cut it from its file. None for a loop or an unreadable link.
std::optional<std::string> resolvedTarget(std::string path) {
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string link(PATH_MAX, '\0');
        ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) == link.size()) return std::nullopt;
        link.resize(static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    return std::nullopt;
}

mode_t modeForNewFiles() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// By default a file size limit ends the process in the middle of the write, leaving the
// temporary behind; ignored, the write fails with EFBIG and is cleaned up. A handler the
// program installed itself is left alone.
void ignoreFileSizeSignal() {
    static const bool ignored = [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return false;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) return false;
        return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    }();
    static_cast<void>(ignored);
}

} // namespace

SafeFileWriter::SafeFileWriter(const std::string& target, ReadOnly readOnly) {
    ignoreFileSizeSignal();
    std::optional<std::string> resolved = resolvedTarget(target);
    if (!resolved) return;
    target_ = *resolved;

    struct stat info {};
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) return;
    mode_t mode = modeForNewFiles();
    if (exists) {
        mode = info.st_mode & 07777;
        // The mode bits decide as well as access(2), which grants root everything.
        bool writable = (mode & 0222) != 0 && ::access(target_.c_str(), W_OK) == 0;
        if (!writable) {
            if (readOnly == ReadOnly::Refuse) return;
            mode |= S_IWUSR;
        }
    }

    std::string pattern = folderOf(target_) + "/." + nameOf(target_) + ".scope-tmp-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    // The owner is kept where the system allows it (root replacing a user's file); otherwise
    // the replacement belongs to the writer.
    if (exists) static_cast<void>(::fchown(fd, info.st_uid, info.st_gid) == 0);
    ::fchmod(fd, mode);
    stream_ = ::fdopen(fd, "wb");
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
    bool ok = !std::ferror(stream_) && std::fflush(stream_) == 0 &&
              (!kSyncFiles || ::fsync(::fileno(stream_)) == 0);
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
