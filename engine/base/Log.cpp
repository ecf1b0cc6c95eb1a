#include "engine/base/Log.h"

#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>

namespace mv {
namespace {

// The ring of recent lines is bounded in bytes and in lines, so a long session (or a line as long
// as a whole record) cannot grow it: the oldest lines go first. A stored line is cut to
// kLineBytes; standard error gets it whole.
constexpr size_t kKeptBytes = 256 * 1024;
constexpr size_t kKeptLines = 2048;
constexpr size_t kLineBytes = 4096;

struct LogState {
    std::mutex mutex;
    std::deque<std::string> kept;  // recent lines, oldest first
    size_t keptBytes = 0;
    size_t fresh = 0;  // how many of the newest kept lines were not taken yet
    bool echo = true;
};

LogState& state() {
    static LogState* s = new LogState();  // lives to the end of the process, like the game
    return *s;
}

}  // namespace

void logv(const char* format, va_list args) {
    char stackBuf[1024];
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(stackBuf, sizeof stackBuf, format, copy);
    va_end(copy);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        line.assign(stackBuf, static_cast<size_t>(n));
    } else {
        line.resize(static_cast<size_t>(n) + 1);
        vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(n));
    }
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) {
        fprintf(stderr, "%s\n", line.c_str());
    }
    if (line.size() > kLineBytes) {
        line.resize(kLineBytes);
        line.shrink_to_fit();
    }
    s.keptBytes += line.size();
    s.kept.push_back(std::move(line));
    ++s.fresh;
    while (s.kept.size() > kKeptLines || (s.keptBytes > kKeptBytes && s.kept.size() > 1)) {
        s.keptBytes -= s.kept.front().size();
        s.kept.pop_front();
    }
    if (s.fresh > s.kept.size()) s.fresh = s.kept.size();
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

std::vector<std::string> takeLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> out(s.kept.end() - static_cast<std::ptrdiff_t>(s.fresh), s.kept.end());
    s.fresh = 0;
    return out;
}

std::vector<std::string> peekLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return {s.kept.begin(), s.kept.end()};
}

void setLogEcho(bool echo) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

}  // namespace mv
