#include "safe_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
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

constexpr const char* kTemporaryMark = ".scope-tmp-";
constexpr std::size_t kTemporarySuffix = 6; // mkstemp's XXXXXX

std::string temporaryPrefix(const std::string& target) {
    return "." + nameOf(target) + kTemporaryMark;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether path still names the file open as fd: a cleaner may have removed it in between.
bool stillNamed(int fd, const std::string& path) {
    struct stat opened {
    }, named{};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           sameFile(opened, named);
}

// A running save holds an exclusive lock on its temporary until it is renamed or removed, and
// the lock ends with the process however it ends. So a temporary of the target that can be
// locked belongs to no running save: it was left by one that was killed, and goes.
void removeAbandonedTemporaries(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string prefix = temporaryPrefix(target);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kTemporarySuffix || name.rfind(prefix, 0) != 0) continue;
        const std::string path = folder + "/" + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(listing);
}

// Makes a finished rename last through a power cut.
void syncFolder(const std::string& folder) {
    if (!kSyncFiles) return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems cannot sync a folder; the rename has happened all the same.
    static_cast<void>(::fsync(fd));
    ::close(fd);
}

// A new temporary beside target, created and locked as this save's own: a file that a cleaner
// removed before the lock was taken is made again. Where the file system has no locks, the
// temporary goes unlocked, and no cleaner can lock it to remove it either.
int createTemporary(const std::string& target, std::string& path) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        path = folderOf(target) + "/" + temporaryPrefix(target) + "XXXXXX";
        const int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno != EWOULDBLOCK) return fd;
        if (locked && stillNamed(fd, path)) return fd;
        ::close(fd);
    }
    return -1;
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

    removeAbandonedTemporaries(target_);
    std::string pattern;
    int fd = createTemporary(target_, pattern);
    if (fd < 0) return;
    // The owner is kept where the system allows it (root replacing a user's file); otherwise
    // the replacement belongs to the writer.
    if (exists) static_cast<void>(::fchown(fd, info.st_uid, info.st_gid) == 0);
    ::fchmod(fd, mode);
    // The lock lives with the open file, so this second descriptor keeps it past the stream's
    // close, until the temporary is renamed or removed.
    lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    stream_ = lock_ < 0 ? nullptr : ::fdopen(fd, "wb");
    temporary_ = pattern;
    if (!stream_) {
        ::close(fd);
        discard();
    }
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
    if (ok) {
        temporary_.clear();
        syncFolder(folderOf(target_));
    }
    discard();
    return ok;
}

void SafeFileWriter::discard() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}
