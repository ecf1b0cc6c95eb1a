#include "engine/platform/Clock.h"

#include <atomic>
#include <ctime>

namespace mv {
namespace {

// A set clock keeps its value in `fixed`; a real one adds `offset` to the system time.
std::atomic<bool> gSet{false};
std::atomic<int64_t> gFixed{0};
std::atomic<int64_t> gOffset{0};

int64_t realNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec);
}

}  // namespace

int64_t Clock::now() {
    if (gSet.load()) return gFixed.load();
    return realNow() + gOffset.load();
}

void Clock::set(int64_t epochSeconds) {
    gFixed.store(epochSeconds);
    gSet.store(true);
}

void Clock::advance(int64_t seconds) {
    if (gSet.load())
        gFixed.fetch_add(seconds);
    else
        gOffset.fetch_add(seconds);
}

void Clock::useRealTime() {
    gSet.store(false);
    gOffset.store(0);
}

bool Clock::isSet() {
    return gSet.load();
}

}  // namespace mv
