#pragma once
// A seam under the atomic file writes for the reliability tests: it makes one step of the next
// saves fail the way a real disk does (a full disk, an I/O error, a file system that refuses a
// rename), so that every step of a save can be shown to leave the old file whole. Nothing in the
// game arms it; with nothing armed each check is one comparison.

#include <string>

namespace mv {
namespace file_faults {

// The steps of one save, in the order they run.
enum class Step {
    Open,        // creating the temporary file
    Write,       // the first write of the bytes
    ShortWrite,  // half of the bytes go in, then the disk is full
    Flush,       // the file holds every byte handed over
    Sync,        // fsync of the temporary file
    Close,
    Backup,  // refreshing the backup copy of the file being replaced
    Rename,  // moving the new file over the old one
    Count
};

const char* stepName(Step step);

// The next `times` saves whose target path ends with `pathSuffix` ("" = any) fail at `step`.
void inject(Step step, int times = 1, const std::string& pathSuffix = std::string());
// Disarms everything and zeroes the count of faults that fired.
void clear();
// Faults that fired since the last clear().
int firedCount();

// For AtomicFile: whether `step` of the save of `path` is to fail now (and counts it).
bool shouldFail(Step step, const std::string& path);

// The fuzzers save thousands of records a second into a scratch folder: they may skip the
// fsync calls, which would otherwise be nearly all the time spent. Syncing is on by default.
void setSyncEnabled(bool on);
bool syncEnabled();

}  // namespace file_faults
}  // namespace mv
