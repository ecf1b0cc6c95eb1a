#pragma once
// File access for the game: search paths for the shipped resources, whole-file reads with a size
// cap, atomic whole-file writes and the writable directory where the player's data lives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mv {

// Whether `fullPath` (no search) names a regular file. Readers that must hand a path to a library
// that opens it itself ask first (opening a FIFO would wait for a writer for ever); everything
// that opens a file itself goes through openRegularFile (engine/base/RegularFile.h).
bool isRegularFile(const std::string& fullPath);

class FileUtils {
public:
    // Largest file the whole-file reads accept unless told otherwise.
    static constexpr size_t kDefaultReadCap = 64u * 1024u * 1024u;

    static FileUtils& getInstance();

    // Relative search paths are taken relative to this directory (set by the front end; the
    // process's working directory until then).
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    // Appends a search path (relative to the resource root, or absolute). Duplicates are ignored.
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // Counts changes of the resource root and the search paths, so that a name resolved once
    // can be kept until the places it was looked for change.
    unsigned searchGeneration() const { return searchGeneration_; }

    // Absolute paths stay as they are. A relative name resolves to the first search path under
    // which it exists; "" when it exists under none.
    std::string fullPathForFilename(const std::string& name) const;
    // Whether the name (resolved as above) is an existing regular file.
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file reads of a name resolved as above. False (and `out` empty) when the file is
    // missing, unreadable or larger than `cap`.
    bool getContents(const std::string& name, std::string& out, size_t cap = kDefaultReadCap) const;
    bool getContents(const std::string& name, std::vector<uint8_t>& out,
                     size_t cap = kDefaultReadCap) const;
    // The text of the file, "" when it cannot be read.
    std::string getStringFromFile(const std::string& name, size_t cap = kDefaultReadCap) const;

    // Atomic replacement of the file at `fullPath` (see AtomicFile.h). False leaves the old file.
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;

    // The directory for the player's data, always ending in "/" and absolute (a relative one is
    // taken relative to the working directory). Setting it creates it (and its parents) when
    // missing; false when it cannot be created. The folder it names then (through any link) is
    // the one the player's data belongs to for the rest of the run.
    bool setWritablePath(const std::string& dir);
    std::string getWritablePath() const { return writablePath_; }

    // Called before every write into the writable directory (the atomic writes call it for any
    // file directly inside it). A folder deleted while the game runs is made again (with its
    // parents), so what the game holds in memory is saved at the next change. A path that now
    // names another folder than the one of setWritablePath (a link turned to another player's
    // data) is refused: false, with `error` saying why, and nothing is written there.
    bool writableFolderReady(std::string* error);
    // Whether `fullPath` is a file directly inside the writable directory.
    bool isInWritablePath(const std::string& fullPath) const;

    // One game per writable directory: an advisory lock on a file in it ("miravel.lock"), held
    // until the process ends (or the lock is taken in another directory). Busy when another
    // process holds it; Failed when the lock cannot be taken at all (a read-only folder, a file
    // system without locks), `error` then says why.
    enum class FolderLock { Taken, Busy, Failed };
    static constexpr const char* kLockFileName = "miravel.lock";
    FolderLock lockWritablePath(std::string* error = nullptr);

    // Names of the entries of a directory (regular files only, or every entry but "." and ".."),
    // in the order the directory yields them. Empty when it cannot be opened. The process's
    // working directory is left alone.
    std::vector<std::string> listDirectory(const std::string& dir, bool regularFilesOnly) const;

private:
    FileUtils() = default;
    std::string resolveSearchPath(const std::string& path) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    unsigned searchGeneration_ = 0;
    std::string writablePath_;
    // The identity of the folder writablePath_ named when it was set (or last made again).
    bool writableKnown_ = false;
    uint64_t writableDevice_ = 0;
    uint64_t writableInode_ = 0;
    int lockFd_ = -1;
};

}  // namespace mv
