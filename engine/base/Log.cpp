/*
 * Formats each line, then under one mutex echoes it and appends it to two bounded queues.
 * takeLogLines() drains one and peekLogLines() copies the other, so taking lines does not shorten
 * the history.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace mv {
namespace {

constexpr size_t kKeptLines = 4096;

struct LogState {
    std::mutex mutex;
    std::deque<std::string> fresh;  // not yet taken
    std::deque<std::string> kept;   // recent history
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
    // vsnprintf uses up the list it is given, so the first pass gets a copy and args is left for a
    // second pass.
    va_copy(copy, args);
    int n = vsnprintf(stackBuf, sizeof stackBuf, format, copy);
    va_end(copy);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        // n leaves out the terminator: 1023 characters fit the buffer, while 1024 need the second
        // pass with 1025 bytes, trimmed back to 1024.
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
    // This push copies the line because the push into kept moves it away.
    s.fresh.push_back(line);
    if (s.fresh.size() > kKeptLines) s.fresh.pop_front();
    s.kept.push_back(std::move(line));
    if (s.kept.size() > kKeptLines) s.kept.pop_front();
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
    std::vector<std::string> out(s.fresh.begin(), s.fresh.end());
    s.fresh.clear();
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
