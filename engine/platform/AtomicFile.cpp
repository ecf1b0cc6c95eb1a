#include "engine/platform/AtomicFile.h"

#include "engine/base/RegularFile.h"
#include "engine/platform/FileFaults.h"
#include "engine/platform/FileUtils.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {
namespace {

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

using file_faults::shouldFail;
using file_faults::Step;

void setError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

// An injected fault looks to the caller exactly like the real one it stands for.
bool injected(Step step, const std::string& path, int err) {
    if (!shouldFail(step, path)) return false;
    errno = err;
    return true;
}

bool syncFile(int fd) {
    return !file_faults::syncEnabled() || ::fsync(fd) == 0;
}

bool syncDirectory(const std::string& dir) {
    if (!file_faults::syncEnabled()) return true;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a directory
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const char* bytes, size_t size, const std::string& target) {
    if (size > 0 && injected(Step::Write, target, ENOSPC)) return false;
    if (size > 1 && shouldFail(Step::ShortWrite, target)) {
        // Half the bytes reach the file, then the disk is full.
        if (::write(fd, bytes, size / 2) < 0) return false;
        errno = ENOSPC;
        return false;
    }
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes `backupPath` hold the bytes of `path` without ever leaving it half-written: a hard link
// where the file system has them, otherwise a copy written atomically itself.
bool refreshBackup(const std::string& path, const std::string& backupPath, std::string* error) {
    std::string linkTmp = backupPath + ".link";
    ::unlink(linkTmp.c_str());
    if (::link(path.c_str(), linkTmp.c_str()) == 0) {
        if (::rename(linkTmp.c_str(), backupPath.c_str()) == 0) return true;
        setError(error, "rename " + linkTmp);
        ::unlink(linkTmp.c_str());
        return false;
    }
    // Only a regular file is copied: opening anything else (a FIFO, say) could wait for ever.
    int fd = openRegularFile(path);
    if (fd < 0) {
        setError(error, "open " + path);
        return false;
    }
    std::string bytes;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, "read " + path);
            ::close(fd);
            return false;
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return writeFileAtomically(backupPath, bytes.data(), bytes.size(), std::string(), error);
}

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         const std::string& backupPath, std::string* error,
                         std::string* backupError) {
    if (backupError) backupError->clear();
    if (path.empty()) {
        if (error) *error = "empty path";
        return false;
    }
    // Files of the player's folder go only into the folder the game started with.
    FileUtils& files = FileUtils::getInstance();
    if (files.isInWritablePath(path) && !files.writableFolderReady(error)) return false;
    static std::atomic<unsigned> counter{0};
    std::string tmp =
        path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    int fd = injected(Step::Open, path, EACCES)
                 ? -1
                 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "create " + tmp);
        return false;
    }
    bool ok = writeAll(fd, static_cast<const char*>(data), size, path);
    if (!ok) setError(error, "write " + tmp);
    if (ok) {
        // Every byte handed over must be in the file before it may replace the old one.
        struct stat st;
        bool whole = !injected(Step::Flush, path, EIO) && ::fstat(fd, &st) == 0;
        if (whole && static_cast<uint64_t>(st.st_size) != size) {
            errno = EIO;
            whole = false;
        }
        if (!whole) {
            setError(error, "flush " + tmp);
            ok = false;
        }
    }
    if (ok && (injected(Step::Sync, path, EIO) || !syncFile(fd))) {
        setError(error, "sync " + tmp);
        ok = false;
    }
    int closed = ::close(fd);
    if (ok && (closed != 0 || injected(Step::Close, path, EIO))) {
        setError(error, "close " + tmp);
        ok = false;
    }
    if (ok && !backupPath.empty() && ::access(path.c_str(), F_OK) == 0) {
        // A backup that cannot be refreshed (a folder in its place, a full disk, a file that may
        // not be replaced) must not stop the save itself: the backup keeps what it held and the
        // next save tries again.
        std::string why;
        if (injected(Step::Backup, path, EIO)) {
            setError(&why, "refresh " + backupPath);
        } else if (!refreshBackup(path, backupPath, &why)) {
            if (why.empty()) why = "refresh " + backupPath;
        } else {
            why.clear();
        }
        if (!why.empty() && backupError) *backupError = why;
    }
    if (ok && (injected(Step::Rename, path, EIO) || ::rename(tmp.c_str(), path.c_str()) != 0)) {
        setError(error, "rename to " + path);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The new contents are in place; a failed directory sync only weakens power-cut safety.
    syncDirectory(directoryOf(path));
    return true;
}

std::string keepFileAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        struct stat st;
        if (::lstat(aside.c_str(), &st) == 0) continue;
        // link + unlink rather than rename, so an existing name is never replaced.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            syncDirectory(directoryOf(path));
            return aside;
        }
        if (errno == EEXIST) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            syncDirectory(directoryOf(path));
            return aside;
        }
        return std::string();
    }
    return std::string();
}

void removeLeftoverTemporaries(const std::string& path, const std::string& backupPath) {
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string link;
    if (!backupPath.empty()) {
        size_t s = backupPath.find_last_of('/');
        link = (s == std::string::npos ? backupPath : backupPath.substr(s + 1)) + ".link";
    }
    for (const std::string& name : FileUtils::getInstance().listDirectory(dir, true)) {
        if (name.rfind(base + ".tmp", 0) == 0 || (!link.empty() && name == link)) {
            ::unlink((dir + name).c_str());
        }
    }
}

}  // namespace mv
