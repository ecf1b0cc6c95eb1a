#include "engine/platform/AtomicFile.h"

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

void setError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a directory
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const char* bytes, size_t size) {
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
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        setError(error, "open " + path);
        return false;
    }
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    bool readOk = !std::ferror(f);
    std::fclose(f);
    if (!readOk) {
        setError(error, "read " + path);
        return false;
    }
    return writeFileAtomically(backupPath, bytes.data(), bytes.size(), std::string(), error);
}

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         const std::string& backupPath, std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty path";
        return false;
    }
    static std::atomic<unsigned> counter{0};
    std::string tmp =
        path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "create " + tmp);
        return false;
    }
    bool ok = writeAll(fd, static_cast<const char*>(data), size);
    if (!ok) setError(error, "write " + tmp);
    if (ok && ::fsync(fd) != 0) {
        setError(error, "sync " + tmp);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        setError(error, "close " + tmp);
        ok = false;
    }
    if (ok && !backupPath.empty() && ::access(path.c_str(), F_OK) == 0) {
        ok = refreshBackup(path, backupPath, error);
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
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

}  // namespace mv
