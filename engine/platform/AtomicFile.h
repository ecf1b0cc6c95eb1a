#pragma once
// Whole-file replacement that a crash or a full disk cannot tear: the new bytes go to a temporary
// file in the same directory, every write is checked, the file is synced and renamed over the old
// one, and the directory is synced so the rename itself survives a power cut.

#include <cstddef>
#include <string>

namespace mv {

// Replaces `path` with `size` bytes of `data`. With a non-empty `backupPath`, the file that is
// being replaced (when there is one) becomes `backupPath` first, so the previous version stays
// readable. Returns false and leaves `path` exactly as it was when anything fails; `error` then
// says what (it may be null). A backup that cannot be refreshed does not stop the write: the old
// backup stays as it was and `backupError` (when given) says why; it is empty otherwise.
bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         const std::string& backupPath = std::string(),
                         std::string* error = nullptr, std::string* backupError = nullptr);

// Moves a file whose bytes could not be read aside, beside it, under a name that does not exist
// yet ("<path>.damaged-<n>"), so that nothing overwrites them. Returns the new name, or "" when
// the file could not be moved.
std::string keepFileAside(const std::string& path);

// Removes what saves of `path` that were killed midway left beside it: its temporaries
// ("<path>.tmp<pid>-<n>") and the half-made link of its backup ("<backupPath>.link"). Called at
// a start, before anything of ours saves in that folder.
void removeLeftoverTemporaries(const std::string& path, const std::string& backupPath);

}  // namespace mv
