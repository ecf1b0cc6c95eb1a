/*
 * Opens and reads files while making sure that only regular ones get through. openRegularFile()
 * checks the opened descriptor and reports failure through errno, and both readRegularFile()
 * overloads share readWhole(), which fills the buffer up to a cap. The caller of openRegularFile()
 * owns the descriptor it returns; readWhole() closes its own on every path.
 */
#include "engine/base/RegularFile.h"

#include "engine/base/Log.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {
namespace {

const char* kindOf(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFIFO:
            return "a FIFO";
        case S_IFDIR:
            return "a folder";
        case S_IFCHR:
        case S_IFBLK:
            return "a device";
        case S_IFSOCK:
            return "a socket";
        default:
            return "no regular file";
    }
}

void refuse(const std::string& path, mode_t mode) {
    log("file: %s is %s, not a regular file; it is not read", path.c_str(), kindOf(mode));
}

}  // namespace

int openRegularFile(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    struct stat st;
    // With O_NONBLOCK, opening a FIFO for reading returns at once even when it has no writer, so
    // the type check below is reached.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Some things are refused by open() itself (a socket): named all the same.
        const int err = errno;
        if (err != ENOENT && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            refuse(path, st.st_mode);
        }
        // The stat() and the logging above may change errno, so the value from open() is put back
        // for the caller.
        errno = err;
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse(path, st.st_mode);
        errno = EINVAL;
        return -1;
    }
    // Reads of the file itself may wait as usual (a network file system).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

namespace {

template <typename Buffer>
bool readWhole(const std::string& path, Buffer& out, size_t cap) {
    out.clear();
    int fd = openRegularFile(path);
    if (fd < 0) return false;
    struct stat st;
    // Refuses a file already larger than the cap before any memory is set aside for it.
    if (::fstat(fd, &st) != 0 || static_cast<unsigned long long>(st.st_size) > cap) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    bool ok = true;
    // Read to the end rather than trusting the size: the file may change while it is read.
    for (;;) {
        // A full buffer doesn't prove the end of the file, so it grows by up to 4096 bytes, never
        // past the cap. With a cap of 100, a 10-byte file fills the first 10 bytes, the buffer
        // grows to 100, and the next read returns 0 and ends the loop.
        if (got == out.size()) {
            if (out.size() >= cap) {
                char probe;
                ssize_t n;
                do {
                    // At the cap, one extra byte is tried: end of file means the content fits
                    // exactly, while a byte or an error fails the whole read.
                    n = ::read(fd, &probe, 1);
                } while (n < 0 && errno == EINTR);
                ok = n == 0;
                break;
            }
            out.resize(out.size() + 4096 < cap ? out.size() + 4096 : cap);
        }
        ssize_t n = ::read(fd, reinterpret_cast<char*>(&out[0]) + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok) {
        out.clear();
        return false;
    }
    // Cuts off the unused room, also when the file turned out shorter than fstat() said.
    out.resize(got);
    return true;
}

}  // namespace

bool readRegularFile(const std::string& path, std::string& out, size_t cap) {
    return readWhole(path, out, cap);
}

bool readRegularFile(const std::string& path, std::vector<uint8_t>& out, size_t cap) {
    return readWhole(path, out, cap);
}

}  // namespace mv
