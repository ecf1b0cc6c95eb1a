#include "engine/platform/FileUtils.h"

#include "engine/base/RegularFile.h"
#include "engine/platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {
namespace {

bool isAbsolute(const std::string& p) {
    return !p.empty() && p[0] == '/';
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool statIs(const std::string& path, mode_t kind) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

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
    return statIs(dir, S_IFDIR);
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();  // lives as long as the process
    return *instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = dir;
}

void FileUtils::addSearchPath(const std::string& path) {
    if (path.empty()) return;
    for (const std::string& p : searchPaths_) {
        if (p == path) return;
    }
    searchPaths_.push_back(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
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
    writablePath_ = path;
    return true;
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
