#pragma once
// The engine's log: plain lines to standard error, and a ring of recent lines that the driver
// and the tests read back. Thread-safe; a line is one printf-style call.

#include <cstdarg>
#include <string>
#include <vector>

namespace mv {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

// Lines logged since the previous call (only the most recent are kept: about 256 KiB, at most
// 2,048 lines, each cut to 4 KiB).
std::vector<std::string> takeLogLines();
// Every line logged so far that is still kept, without consuming them.
std::vector<std::string> peekLogLines();
// Whether lines are also echoed to standard error (on by default).
void setLogEcho(bool echo);

}  // namespace mv
