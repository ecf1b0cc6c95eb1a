#include "engine/platform/Scheduler.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

namespace mv {
namespace {

// Frames of 1/60 s add up to a second only within float rounding; a timer due "now" fires now.
constexpr double kTimeSlack = 1e-6;

}  // namespace

struct Scheduler::Impl {
    struct Update {
        const void* target;
        int priority;
        uint64_t order;
        bool paused;
        bool removed = false;
        std::shared_ptr<Callback> callback;
    };
    struct Timer {
        const void* target;
        std::string key;
        std::shared_ptr<Callback> callback;
        double interval;
        unsigned repeat;
        unsigned fired = 0;
        double time = 0;      // since scheduled (paused time not counted)
        double next = 0;      // when it fires next
        double lastFire = 0;  // when it fired last (or was scheduled)
        bool paused;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Update>> updates;         // by priority, then order
    std::vector<std::shared_ptr<Timer>> timers;           // in scheduling order
    std::vector<std::shared_ptr<Update>> updateSnapshot;  // what update() walks (see there)
    std::vector<std::shared_ptr<Timer>> timerSnapshot;
    bool updating = false;
    // Updates of targets that stopped, kept for the next target, so that a board starting its
    // game (every game's first tap) allocates nothing. A few at most.
    static constexpr size_t kSpareUpdates = 16;
    std::vector<std::shared_ptr<Update>> spareUpdates;
    std::set<const void*> pausedTargets;
    uint64_t nextOrder = 0;

    std::mutex queueMutex;
    std::vector<std::function<void()>> queue;

    std::shared_ptr<Timer> findTimer(const std::string& key, const void* target) const {
        for (const auto& t : timers)
            if (t->target == target && t->key == key) return t;
        return nullptr;
    }

    void removeUpdate(const void* target) {
        for (auto it = updates.begin(); it != updates.end(); ++it) {
            if ((*it)->target == target) {
                (*it)->removed = true;
                if (spareUpdates.size() < kSpareUpdates) {
                    spareUpdates.push_back(*it);
                    releaseSpareCallbacks();
                }
                updates.erase(it);
                return;
            }
        }
    }

    // A spare update lets what its callback holds go, as an unscheduled one always did: at once,
    // or, when unscheduled from inside its own callback, once that callback has returned.
    void releaseSpareCallbacks() {
        for (const auto& u : spareUpdates) {
            if (u->callback && *u->callback && u->callback.use_count() == 1) *u->callback = nullptr;
        }
    }

    void removeTimer(const std::string& key, const void* target) {
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if ((*it)->target == target && (*it)->key == key) {
                (*it)->removed = true;
                timers.erase(it);
                return;
            }
        }
    }

    // Compares the pointer rather than the key, so it drops exactly this timer.
    void removeTimer(const std::shared_ptr<Timer>& timer) {
        timer->removed = true;
        auto it = std::find(timers.begin(), timers.end(), timer);
        if (it != timers.end()) timers.erase(it);
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, as its deletion requires.
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    impl_->removeUpdate(target);
    // A spare update nothing else holds (a snapshot of a running update() may still hold one,
    // and its callback may be running), or a new one.
    std::shared_ptr<Impl::Update> u;
    auto& spares = impl_->spareUpdates;
    for (size_t i = spares.size(); i-- > 0;) {
        if (spares[i].use_count() != 1 || !spares[i]->callback ||
            spares[i]->callback.use_count() != 1) {
            continue;
        }
        u = std::move(spares[i]);
        spares.erase(spares.begin() + long(i));
        break;
    }
    if (u) {
        u->removed = false;
        *u->callback = std::move(callback);
    } else {
        u = std::make_shared<Impl::Update>();
        u->callback = std::make_shared<Callback>(std::move(callback));
    }
    u->target = target;
    u->priority = priority;
    u->order = impl_->nextOrder++;
    u->paused = paused;
    auto pos = std::upper_bound(
        impl_->updates.begin(), impl_->updates.end(), u,
        [](const std::shared_ptr<Impl::Update>& a, const std::shared_ptr<Impl::Update>& b) {
            if (a->priority != b->priority) return a->priority < b->priority;
            return a->order < b->order;
        });
    impl_->updates.insert(pos, u);
}

void Scheduler::unscheduleUpdate(const void* target) {
    impl_->removeUpdate(target);
}

bool Scheduler::hasUpdate(const void* target) const {
    for (const auto& u : impl_->updates)
        if (u->target == target) return true;
    return false;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    double iv = interval > 0.f ? interval : 0.0;
    if (auto existing = impl_->findTimer(key, target)) {
        existing->interval = iv;
        existing->next = existing->lastFire + iv;
        existing->repeat = repeat;
        // Replaced, not assigned: the old callback may be the one running right now.
        existing->callback = std::make_shared<Callback>(std::move(callback));
        return;
    }
    auto t = std::make_shared<Impl::Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::make_shared<Callback>(std::move(callback));
    t->interval = iv;
    t->repeat = repeat;
    t->next = delay > 0.f ? double(delay) : iv;
    t->paused = paused;
    impl_->timers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    impl_->removeTimer(key, target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return impl_->findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    impl_->removeUpdate(target);
    auto& timers = impl_->timers;
    for (auto it = timers.begin(); it != timers.end();) {
        if ((*it)->target == target) {
            (*it)->removed = true;
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    // Also forgets the pause, so isTargetPaused is false for this address from here on.
    impl_->pausedTargets.erase(target);
}

void Scheduler::unscheduleAll() {
    // Flagged before the lists are cleared, so an update() in progress skips the rest of its
    // copies. Functions queued from other threads are kept.
    for (auto& u : impl_->updates) u->removed = true;
    for (auto& t : impl_->timers) t->removed = true;
    impl_->updates.clear();
    impl_->timers.clear();
    impl_->pausedTargets.clear();
}

// Marks the entries that exist now; one scheduled later goes by its own paused argument.
void Scheduler::pauseTarget(const void* target) {
    impl_->pausedTargets.insert(target);
    for (auto& u : impl_->updates)
        if (u->target == target) u->paused = true;
    for (auto& t : impl_->timers)
        if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    impl_->pausedTargets.erase(target);
    for (auto& u : impl_->updates)
        if (u->target == target) u->paused = false;
    for (auto& t : impl_->timers)
        if (t->target == target) t->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return impl_->pausedTargets.count(target) != 0;
}

void Scheduler::performFunctionInGameThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(impl_->queueMutex);
    impl_->queue.push_back(std::move(fn));
}

void Scheduler::runFunctionsFromOtherThreads() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(impl_->queueMutex);
        if (impl_->queue.empty()) return;  // the usual frame: nothing queued, nothing to swap
        batch.swap(impl_->queue);
    }
    // Run without the lock, so a function may queue another; that one waits for the next call.
    for (auto& fn : batch) fn();
}

void Scheduler::update(float dt) {
    // Snapshots: entries scheduled during this frame wait for the next; removed ones are
    // flagged and skipped. The shared pointers keep a running callback alive even when its
    // entry is unscheduled from inside it.
    // The snapshot lists are kept between frames (an update inside an update, which the game
    // never does, takes its own), so a steady frame allocates nothing.
    std::vector<std::shared_ptr<Impl::Update>> ownUpdates;
    std::vector<std::shared_ptr<Impl::Timer>> ownTimers;
    const bool nested = impl_->updating;
    auto& updates = nested ? ownUpdates : impl_->updateSnapshot;
    auto& timers = nested ? ownTimers : impl_->timerSnapshot;
    impl_->updating = true;
    updates.assign(impl_->updates.begin(), impl_->updates.end());
    for (const auto& u : updates) {
        if (u->removed || u->paused) continue;
        std::shared_ptr<Callback> cb = u->callback;
        (*cb)(dt);
    }

    updates.clear();
    impl_->releaseSpareCallbacks();
    timers.assign(impl_->timers.begin(), impl_->timers.end());
    for (const auto& t : timers) {
        if (t->removed || t->paused) continue;
        t->time += dt;
        bool firstInFrame = true;
        while (!t->removed && !t->paused && t->time >= t->next - kTimeSlack) {
            // A long frame fires an interval timer once per interval; the catch-up firings are
            // one interval apart.
            float since =
                firstInFrame ? static_cast<float>(t->time - t->lastFire) : float(t->interval);
            firstInFrame = false;
            t->lastFire = t->time;
            ++t->fired;
            bool last = t->repeat != REPEAT_FOREVER && t->fired > t->repeat;
            if (last) impl_->removeTimer(t);
            std::shared_ptr<Callback> cb = t->callback;
            (*cb)(since);
            if (last || t->removed) break;
            if (t->interval <= 0) {
                t->next = t->time;  // once per frame
                break;
            }
            t->next += t->interval;
        }
    }
    timers.clear();
    impl_->updating = nested;
}

}  // namespace mv
