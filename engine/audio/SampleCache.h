#pragma once
// Decoded sounds by file, filled by a small pool of worker threads. Each file is decoded at most
// once: a failure is remembered (and logged once) so a missing note costs nothing on later taps.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/Sample.h"

namespace mv {

class Decoder;

class SampleCache {
public:
    enum class Status { Unknown, Pending, Ready, Failed };

    // threads = 0 picks a few from the machine's cores.
    explicit SampleCache(Decoder& decoder, int rate, int threads = 0);
    ~SampleCache();
    SampleCache(const SampleCache&) = delete;
    SampleCache& operator=(const SampleCache&) = delete;

    // The decoded sample, or null when it is not ready (yet) or failed.
    std::shared_ptr<const Sample> find(const std::string& file, Status* status = nullptr) const;
    // Queues the file for decoding unless it is known already. done(ok) runs on the worker thread
    // once the file is decoded or has failed (at once, on the caller's thread, when that is known).
    void load(const std::string& file, std::function<void(bool ok)> done = {});
    void remove(const std::string& file);
    void clear();
    void waitUntilIdle();
    // The browser build (no threads): decodes, on the caller's thread, every waiting file the
    // decoder has become ready for. Elsewhere the workers do that by themselves.
    void decodeReady();

    // Bytes of decoded audio held.
    size_t bytes() const;
    int threads() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mv
