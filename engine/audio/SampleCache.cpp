#include "engine/audio/SampleCache.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/Decoder.h"
#include "engine/base/Log.h"
#include "engine/base/ThreadPriority.h"

namespace mv {

struct SampleCache::Impl {
    struct Entry {
        Status status = Status::Pending;
        std::shared_ptr<const Sample> sample;
        std::vector<std::function<void(bool)>> waiters;
        bool dropped = false;  // removed while still decoding
    };

    Decoder& decoder;
    int rate;
    int threadCount;
    mutable std::mutex mutex;
    std::condition_variable work;
    std::condition_variable idle;
    std::deque<std::string> queue;
    std::unordered_map<std::string, Entry> entries;
    std::vector<std::thread> workers;
    // Files taken off the queue and not yet finished, callbacks included; the cache is idle when
    // this is 0 and the queue is empty.
    int busy = 0;
    size_t bytes = 0;
    bool stopping = false;

    Impl(Decoder& d, int r, int t) : decoder(d), rate(r), threadCount(t) {}

    void run() {
        // Sounds decode ahead of their use; the game thread's frames come first.
        runThisThreadInBackground();
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return stopping || !queue.empty(); });
            if (stopping) return;
            decodeNext(lock);
        }
    }

    // Takes the first queued file and decodes it with the lock released; called with the lock
    // held and returns with it held again.
    void decodeNext(std::unique_lock<std::mutex>& lock) {
        std::string file = std::move(queue.front());
        queue.pop_front();
        ++busy;
        lock.unlock();

        auto sample = std::make_shared<Sample>();
        std::string error;
        bool ok = decoder.decode(file, rate, *sample, error);
        if (!ok) log("audio: cannot play %s (%s)", file.c_str(), error.c_str());
#ifndef __EMSCRIPTEN__
        // Kept packed: the same samples in about half the room (the browser's worklet is handed
        // plain samples, so there they stay as decoded).
        if (ok) sample->pack();
#endif

        lock.lock();
        std::vector<std::function<void(bool)>> waiters;
        auto it = entries.find(file);
        if (it != entries.end()) {
            waiters.swap(it->second.waiters);
            if (it->second.dropped) {
                entries.erase(it);
            } else if (ok) {
                it->second.status = Status::Ready;
                it->second.sample = std::move(sample);
                bytes += it->second.sample->bytes();
            } else {
                it->second.status = Status::Failed;
            }
        }
        lock.unlock();
        for (auto& w : waiters) w(ok);
        lock.lock();
        --busy;
        if (busy == 0 && queue.empty()) idle.notify_all();
    }

    // Decodes the waiting files the decoder is ready for, in their order; called with the lock
    // held (the browser build, which has no workers).
    void decodeReadyNow(std::unique_lock<std::mutex>& lock) {
        for (;;) {
            auto it = std::find_if(queue.begin(), queue.end(),
                                   [&](const std::string& file) { return decoder.ready(file); });
            if (it == queue.end()) return;
            std::rotate(queue.begin(), it, std::next(it));
            decodeNext(lock);
        }
    }
};

SampleCache::SampleCache(Decoder& decoder, int rate, int threads) {
    if (threads <= 0) {
        int cores = static_cast<int>(std::thread::hardware_concurrency());
        // hardware_concurrency() may report 0, which gives -1 and is raised to 1; 2 cores give 1
        // thread, 8 cores give 4.
        threads = std::clamp(cores - 1, 1, 4);
    }
    impl_ = std::make_unique<Impl>(decoder, rate, threads);
}

SampleCache::~SampleCache() {
    {
        // Set under the mutex so that a worker between testing its condition and going to sleep
        // cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->work.notify_all();
    for (auto& t : impl_->workers) t.join();
}

std::shared_ptr<const Sample> SampleCache::find(const std::string& file, Status* status) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->entries.find(file);
    if (it == impl_->entries.end() || it->second.dropped) {
        if (status) *status = Status::Unknown;
        return nullptr;
    }
    if (status) *status = it->second.status;
    return it->second.sample;
}

void SampleCache::load(const std::string& file, std::function<void(bool ok)> done) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    auto it = impl_->entries.find(file);
    if (it != impl_->entries.end() && !it->second.dropped) {
        Impl::Entry& e = it->second;
        if (e.status == Status::Pending) {
            if (done) e.waiters.push_back(std::move(done));
            return;
        }
        bool ready = e.status == Status::Ready;
        lock.unlock();
        if (done) done(ready);
        return;
    }
    if (it != impl_->entries.end()) {
        // Removed while decoding and wanted again: keep the decode that is already running.
        it->second.dropped = false;
        if (done) it->second.waiters.push_back(std::move(done));
        return;
    }
    Impl::Entry& e = impl_->entries[file];
    if (done) e.waiters.push_back(std::move(done));
    impl_->queue.push_back(file);
#ifdef __EMSCRIPTEN__
    // The browser build runs no threads; there "decoding" is a copy of samples the browser
    // decoded, so it is done here at once, or, for a file the browser is still decoding, when
    // the page says it is done (decodeReady()).
    impl_->decodeReadyNow(lock);
    return;
#endif
    if (impl_->workers.size() < static_cast<size_t>(impl_->threadCount) &&
        impl_->workers.size() < impl_->queue.size() + static_cast<size_t>(impl_->busy)) {
        impl_->workers.emplace_back([this] { impl_->run(); });
    }
    lock.unlock();
    impl_->work.notify_one();
}

void SampleCache::remove(const std::string& file) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->entries.find(file);
    if (it == impl_->entries.end()) return;
    if (it->second.status == Status::Pending) {
        it->second.dropped = true;
        return;
    }
    // A failed entry has no sample and added nothing to bytes. A caller that got the sample from
    // find() keeps it alive through its own pointer.
    if (it->second.sample) impl_->bytes -= it->second.sample->bytes();
    impl_->entries.erase(it);
}

void SampleCache::clear() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto it = impl_->entries.begin(); it != impl_->entries.end();) {
        if (it->second.status == Status::Pending) {
            it->second.dropped = true;
            ++it;
        } else {
            it = impl_->entries.erase(it);
        }
    }
    // Pending entries have not added their size yet, so nothing that remains is counted.
    impl_->bytes = 0;
}

void SampleCache::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->idle.wait(lock, [&] { return impl_->busy == 0 && impl_->queue.empty(); });
}

void SampleCache::decodeReady() {
#ifdef __EMSCRIPTEN__
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->decodeReadyNow(lock);
#endif
}

size_t SampleCache::bytes() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->bytes;
}

int SampleCache::threads() const {
    return impl_->threadCount;
}

}  // namespace mv
