#pragma once
// The one way the engine opens a file to read it. Outside files are not trusted to be files: a
// FIFO in place of an image would hold open() until some writer came, and a device could be read
// for ever. So the file is opened without waiting, the opened descriptor (not the name, which can
// change in between) is checked to be a regular file, and anything else is refused at once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mv {

// A descriptor to read the regular file at `path` (blocking reads, closed on exec), or -1.
// Anything that is not a regular file (a FIFO, a device, a socket, a folder) is refused with a
// log line naming it and errno EINVAL; a missing or unreadable file only leaves errno as open()
// set it, since callers often expect files that do not exist yet.
int openRegularFile(const std::string& path);

// The whole file at `path` (opened as above) into `out`. False, and `out` empty, when it cannot
// be opened or read, or holds more than `cap` bytes.
bool readRegularFile(const std::string& path, std::string& out, size_t cap);
bool readRegularFile(const std::string& path, std::vector<uint8_t>& out, size_t cap);

}  // namespace mv
