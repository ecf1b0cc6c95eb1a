/*
 * Resolves resource names to paths, reads and writes whole files, and keeps the player's folder
 * pinned to one directory. A relative name is tried under each search path in turn, and the path
 * found goes to the stat checks or to readRegularFile; writes take a full path and go straight to
 * writeFileAtomically. setWritablePath records the folder's path, device and inode, which
 * writableFolderReady later compares with what the path names at that moment. lockWritablePath
 * needs that path set first and keeps its lock through lockFd_, which the other two drop when the
 * folder changes.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {
namespace {

bool isAbsolute(const std::string& p) {
    return !p.empty() && p[0] == '/';
}

// Adds a slash only where one is missing: "res" and "a.png" give "res/a.png", and so do "res/" and
// "a.png". An empty dir leaves the name as it is, not turned into an absolute "/a.png".
std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Follows links, so a link to a directory counts as a directory. An empty path, which is what a
// failed search yields, is false, as is any stat error.
bool statIs(const std::string& path, mode_t kind) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// Creates the prefixes of dir from the left: for "/a/b" the search from position 1 finds the slash
// at 2 and makes "/a", then finds no more and makes "/a/b".
bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        size_t next = dir.find('/', pos + 1);
        partial = dir.substr(0, next);
        if (!partial.empty() && partial != "/" && ::mkdir(partial.c_str(), 0755) != 0 &&
            errno != EEXIST) {
            return false;
        }
        pos = next;
    }
    // EEXIST was accepted above whatever the existing entry is, so this check catches a plain file
    // in the place of the last folder.
    return statIs(dir, S_IFDIR);
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();  // lives as long as the process
    return *instance;
}

// The generation goes up even when dir is unchanged; a holder of resolved names then merely looks
// them up again.
void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = dir;
    ++searchGeneration_;
}

void FileUtils::addSearchPath(const std::string& path) {
    if (path.empty()) return;
    for (const std::string& p : searchPaths_) {
        if (p == path) return;
    }
    searchPaths_.push_back(path);
    ++searchGeneration_;
}

// The count is raised here as well as in addSearchPath, so that an empty list is also seen as a
// change. Empty and duplicate entries are dropped on the way in.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    ++searchGeneration_;
    for (const std::string& p : paths) addSearchPath(p);
}

std::string FileUtils::resolveSearchPath(const std::string& path) const {
    if (isAbsolute(path) || resourceRoot_.empty()) return path;
    return joinPath(resourceRoot_, path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return std::string();
    if (isAbsolute(name)) return name;
    for (const std::string& sp : searchPaths_) {
        std::string candidate = joinPath(resolveSearchPath(sp), name);
        // F_OK accepts an entry of any kind, so a directory under an earlier path hides a file of
        // the same name under a later one.
        if (::access(candidate.c_str(), F_OK) == 0) return candidate;
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return statIs(fullPathForFilename(name), S_IFREG);
}

bool isRegularFile(const std::string& fullPath) {
    return statIs(fullPath, S_IFREG);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    return statIs(fullPathForFilename(path), S_IFDIR);
}

bool FileUtils::getContents(const std::string& name, std::string& out, size_t cap) const {
    return readRegularFile(fullPathForFilename(name), out, cap);
}

bool FileUtils::getContents(const std::string& name, std::vector<uint8_t>& out, size_t cap) const {
    return readRegularFile(fullPathForFilename(name), out, cap);
}

std::string FileUtils::getStringFromFile(const std::string& name, size_t cap) const {
    std::string text;
    getContents(name, text, cap);
    return text;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, text.data(), text.size());
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data,
                                const std::string& fullPath) const {
    return writeFileAtomically(fullPath, data.data(), data.size());
}

// Every failing return comes before the first member is changed, so a refused folder leaves the
// previous one, its identity and its lock in force. With "/home/u" as working directory, "save"
// becomes "save/" and then "/home/u/save/".
bool FileUtils::setWritablePath(const std::string& dir) {
    if (dir.empty()) return false;
    std::string path = dir.back() == '/' ? dir : dir + "/";
    if (!isAbsolute(path)) {
        // A relative folder is the working directory's; kept relative, the player's files would
        // be looked up among the resource folders instead.
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) == nullptr) return false;
        path = joinPath(cwd, path);
    }
    if (!statIs(path, S_IFDIR) && !makeDirectories(path.substr(0, path.size() - 1))) {
        return false;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if (path != writablePath_ && lockFd_ >= 0) {
        // The lock belongs to the folder it was taken in.
        ::close(lockFd_);
        lockFd_ = -1;
    }
    writablePath_ = path;
    writableKnown_ = true;
    writableDevice_ = static_cast<uint64_t>(st.st_dev);
    writableInode_ = static_cast<uint64_t>(st.st_ino);
    return true;
}

// The stored path ends in a slash, so the prefix test cannot match a sibling folder. With "/d/"
// set, "/d/a" is inside, while "/d/" itself, "/dx/a" and "/d/s/a" are not.
bool FileUtils::isInWritablePath(const std::string& fullPath) const {
    return !writablePath_.empty() && fullPath.size() > writablePath_.size() &&
           fullPath.compare(0, writablePath_.size(), writablePath_) == 0 &&
           fullPath.find('/', writablePath_.size()) == std::string::npos;
}

bool FileUtils::writableFolderReady(std::string* error) {
    if (!writableKnown_) return true;
    // The trailing slash has to go: with it, the lstat below would follow a link instead of
    // examining the link itself.
    const std::string dir = writablePath_.substr(0, writablePath_.size() - 1);
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) && static_cast<uint64_t>(st.st_dev) == writableDevice_ &&
            static_cast<uint64_t>(st.st_ino) == writableInode_) {
            return true;
        }
        // Someone else's data may live there: it is never written over.
        return fail(
            dir + (S_ISDIR(st.st_mode) ? " is now another folder than" : " is no folder now, not") +
            " the one the game started with; nothing is written there");
    }
    // Only a missing folder may be made again. After any other error, such as denied access, the
    // old folder may still be there.
    if (errno != ENOENT) return fail("the folder " + dir + ": " + std::strerror(errno));
    struct stat link;
    if (::lstat(dir.c_str(), &link) == 0) {
        return fail(dir + " links to a folder that is gone; nothing is written there");
    }
    // Deleted while the game ran: made again, so what is in memory is kept from now on.
    if (!makeDirectories(dir) || ::stat(dir.c_str(), &st) != 0) {
        return fail("the folder " + dir +
                    " is gone and cannot be made again: " + std::strerror(errno));
    }
    // The new folder has its own inode; without recording it, the next call would take the folder
    // for a foreign one and refuse it.
    writableDevice_ = static_cast<uint64_t>(st.st_dev);
    writableInode_ = static_cast<uint64_t>(st.st_ino);
    log("files: the folder %s was gone; it is made again", dir.c_str());
    if (lockFd_ >= 0) {
        // The lock went with the old folder: the new one is this game's too.
        ::close(lockFd_);
        lockFd_ = -1;
        std::string why;
        if (lockWritablePath(&why) == FolderLock::Busy) {
            return fail(dir + " is in use by another game now; nothing is written there");
        }
    }
    return true;
}

FileUtils::FolderLock FileUtils::lockWritablePath(std::string* error) {
    auto failed = [&](const std::string& why) {
        if (error) *error = why;
        return FolderLock::Failed;
    };
    if (writablePath_.empty()) return failed("no writable folder");
    // A second open and flock would conflict with the lock this process already holds and report
    // Busy, so a held lock is answered here.
    if (lockFd_ >= 0) return FolderLock::Taken;
    const std::string path = writablePath_ + kLockFileName;
    // Never waits (a FIFO in its place), never follows a link out of the folder. Opened only
    // to read: a lock needs no more, and a file held open for writing would keep the folder's
    // file system from being made read-only.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A folder the game may not write to can still be locked through an existing file.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    if (fd < 0) return failed("open " + path + ": " + std::strerror(errno));
    struct stat st;
    // O_NONBLOCK lets the open of a FIFO return at once, so the file's kind is checked on the open
    // descriptor, where the path can no longer be swapped for something else.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(path + " is not a regular file");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            if (error) *error = writablePath_ + " is in use by another game";
            return FolderLock::Busy;
        }
        errno = err;
        return failed("lock " + path + ": " + std::strerror(err));
    }
    // The lock lasts as long as this descriptor stays open, hence it is kept and not closed here.
    lockFd_ = fd;
    return FolderLock::Taken;
}

std::vector<std::string> FileUtils::listDirectory(const std::string& dir,
                                                  bool regularFilesOnly) const {
    std::vector<std::string> names;
    if (dir.empty()) return names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (regularFilesOnly) {
            bool regular = e->d_type == DT_REG;
            // Some file systems report no type, and a link reports only that it is a link. Both
            // need a stat, so a link to a regular file is listed and a dangling one is not.
            if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
                regular = statIs(joinPath(dir, name), S_IFREG);
            }
            if (!regular) continue;
        }
        names.push_back(std::move(name));
    }
    ::closedir(d);
    return names;
}

}  // namespace mv
