#pragma once
// The wall clock every time rule of the game reads (daily reset, sign-in, free gifts). Real time
// by default; the driver and the tests set it or move it forward so that days can pass on demand.

#include <cstdint>

namespace mv {

class Clock {
public:
    // Whole seconds since the Unix epoch, 64-bit.
    static int64_t now();
    // From now on the clock stands at `epochSeconds` and moves only through advance().
    static void set(int64_t epochSeconds);
    // Moves the clock forward (or back, with a negative amount), set or real alike.
    static void advance(int64_t seconds);
    // Back to real time.
    static void useRealTime();
    static bool isSet();
};

}  // namespace mv
