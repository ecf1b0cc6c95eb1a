#pragma once
// Per-frame updates and timed callbacks on the game thread, plus a queue that other threads use
// to get a function run on the game thread.
//
// Callbacks may schedule and unschedule anything (themselves included) while the scheduler
// runs: an unscheduled callback is never called again, not even later in the same frame; a
// callback scheduled during a frame first runs in the next one.

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mv {

constexpr unsigned REPEAT_FOREVER = UINT_MAX;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One update per frame for target, lower priority first (equal priorities in the order
    // scheduled). Scheduling an update target again replaces its callback and priority.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);
    bool hasUpdate(const void* target) const;

    // A timer under (target, key): fires every interval seconds after delay, 1 + repeat times
    // (REPEAT_FOREVER: until unscheduled). interval 0 fires every frame. The dt passed is the
    // time since the previous firing (or since it was scheduled). A frame longer than the
    // interval fires the timer once per interval elapsed. Scheduling an existing key changes
    // its interval and keeps its elapsed time.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Timers and update of target.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    // A paused target's update and timers stand still (timers keep their elapsed time).
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Thread-safe: fn runs on the game thread at the start of the next frame.
    void performFunctionInGameThread(std::function<void()> fn);
    // Runs the queued functions (the director calls this first in a frame). Functions queued
    // while these run wait for the next frame.
    void runFunctionsFromOtherThreads();

    // Updates (by priority), then timers, each with dt.
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mv
