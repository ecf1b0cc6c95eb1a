#pragma once
// What this test program counts on the calling thread: every allocation through operator new
// (the program replaces the global operator new) and every call into the file system the game
// could make (open, stat, access and their relatives, interposed over the C library's).

#include <cstdint>

namespace tap_test {

struct Counts {
    uint64_t allocations = 0;
    uint64_t fileCalls = 0;
};

// What the calling thread did so far.
Counts threadCounts();

// With a trace on, each counted call on this thread prints where it came from (for finding one).
void setTrace(bool on);

}  // namespace tap_test
