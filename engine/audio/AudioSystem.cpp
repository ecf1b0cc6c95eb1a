#include "engine/audio/AudioSystem.h"

#include <sys/stat.h>

#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/Decoder.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SampleCache.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace mv {

const char* audioPlayerName(AudioPlayerKind kind) {
    return kind == AudioPlayerKind::Effect ? "effect" : "audio";
}

namespace {

std::string existingFile(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    return path;
}

// Sounds are found like every other resource: through the file search paths.
std::string resolveThroughSearchPaths(const std::string& path) {
    return existingFile(FileUtils::getInstance().fullPathForFilename(path));
}

}  // namespace

struct AudioSystem::State {
    struct Pending {
        PlayParams params;
        int group;
    };

    // Guards everything below and the mixer's control side; never taken by the device thread.
    mutable std::mutex mutex;
    Mixer mixer;
    std::unique_ptr<AudioDevice> device;
    std::function<std::string(const std::string&)> resolve = resolveThroughSearchPaths;
    std::function<long()> frame;
    std::function<void(std::function<void()>)> post;
    std::unordered_map<SoundId, Pending> pending;  // waiting for their file to decode
    std::unordered_set<std::string> reportedMissing;
    // Names already found, so that a note played again touches no file: kept until the resolver
    // or the search paths change (only found names are kept; a missing one is looked for again).
    std::unordered_map<std::string, std::string> resolved;
    unsigned resolvedGeneration = FileUtils::getInstance().searchGeneration();
    std::vector<std::function<void()>> ready;  // preload callbacks for poll()
    SoundId nextId = 1;
    // Last: destroyed first, so its workers stop before anything they call back into goes away.
    SampleCache cache{defaultDecoder(), Mixer::kRate};

    // Called with the mutex held.
    void deliver(std::function<void()> fn) {
        // The mutex is not recursive, so a poster has to queue the function: one that ran it here
        // would deadlock as soon as the callback called play() or stop().
        if (post) {
            post(std::move(fn));
        } else {
            ready.push_back(std::move(fn));
        }
    }

    // Called with the mutex held: the file path, or "" (logged the first time) when there is none.
    // The reference stays valid until `resolved` is cleared (with the mutex held).
    const std::string& fileFor(const std::string& path) {
        static const std::string kNone;
        const unsigned generation = FileUtils::getInstance().searchGeneration();
        if (generation != resolvedGeneration) {
            resolved.clear();
            resolvedGeneration = generation;
        }
        auto it = resolved.find(path);
        if (it != resolved.end()) return it->second;
        std::string file = resolve(path);
        if (file.empty()) {
            if (reportedMissing.insert(path).second) log("audio: no such file %s", path.c_str());
            return kNone;
        }
        return resolved.emplace(path, std::move(file)).first->second;
    }

    // Drops the voices of a device that stopped rendering, so nothing waits for it.
    void flushMixer() {
        mixer.stopAll();
        float scratch[2 * Mixer::kReleaseFrames];
        // Rendering here takes the place of the device's thread, so the old device must be closed
        // first or two threads could render at once. The output, two floats per frame, is thrown
        // away.
        mixer.render(scratch, Mixer::kReleaseFrames);
        mixer.reclaim();
    }
};

AudioSystem::AudioSystem() : state_(std::make_unique<State>()) {
    state_->device = std::make_unique<HeadlessAudioDevice>();
    state_->device->open(state_->mixer);
}

AudioSystem::~AudioSystem() {
    // Closing ends the device's render calls while the mixer still exists. The lock is released
    // before state_ is destroyed, so a decoding callback can still take the mutex while the cache
    // shuts down.
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->device->close();
}

void AudioSystem::setDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<HeadlessAudioDevice>();
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->device->close();
    // Entries in `pending` are kept: a sound still decoding across the switch starts on the new
    // device if that one renders.
    state_->flushMixer();
    state_->device = std::move(device);
    if (!state_->device->open(state_->mixer)) {
        log("audio: no output device, running silent");
        state_->device = std::make_unique<HeadlessAudioDevice>();
        state_->device->open(state_->mixer);
    }
}

AudioDevice& AudioSystem::device() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The reference holds only until setDevice() or a failure found by poll() replaces the device.
    return *state_->device;
}

void AudioSystem::setPathResolver(std::function<std::string(const std::string&)> resolve) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->resolve = resolve ? std::move(resolve) : resolveThroughSearchPaths;
    state_->reportedMissing.clear();
    state_->resolved.clear();
}

void AudioSystem::setFrameSource(std::function<long()> frame) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->frame = std::move(frame);
}

void AudioSystem::setCallbackPoster(std::function<void(std::function<void()>)> post) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->post = std::move(post);
}

void AudioSystem::poll() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->device->failed()) {
            log("audio: no output device, running silent");
            state_->device->close();
            state_->flushMixer();
            state_->device = std::make_unique<HeadlessAudioDevice>();
            state_->device->open(state_->mixer);
        }
        state_->mixer.reclaim();
        ready.swap(state_->ready);
    }
    // Run after the lock is released, so a callback may itself call play() or preload(). Anything
    // queued meanwhile lands in the emptied `ready` and waits for the next poll().
    for (auto& fn : ready) fn();
}

SoundId AudioSystem::play(AudioPlayerKind player, const std::string& path,
                          const PlayParams& params) {
    State& s = *state_;
    const int group = static_cast<int>(player);
    std::unique_lock<std::mutex> lock(s.mutex);
    s.mixer.reclaim();
    const std::string& file = s.fileFor(path);
    if (file.empty()) return kInvalidSoundId;
    SampleCache::Status status;
    std::shared_ptr<const Sample> sample = s.cache.find(file, &status);
    if (status == SampleCache::Status::Failed) return kInvalidSoundId;

    const SoundId id = s.nextId++;
    if (s.nextId < 1) s.nextId = 1;  // wrapped after two billion sounds
    if (s.device->wantsStarts()) {
        s.device->soundStarted(
            SoundStart{audioPlayerName(player), path, s.frame ? s.frame() : 0, params.gain});
    }
    const bool renders = s.device->rendersMixer();
    if (sample) {
        if (renders && !s.mixer.start(id, std::move(sample), params, group)) {
            log("audio: mixer queue full, %s dropped", path.c_str());
        }
        return id;
    }
    // Not decoded yet: decode on a worker and start the voice the moment it is ready.
    if (renders) s.pending[id] = State::Pending{params, group};
    std::string owned = file;  // `file` lives in `resolved`, guarded by the mutex
    lock.unlock();
    s.cache.load(owned, [&s, id, file = owned](bool ok) {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.pending.find(id);
        if (it == s.pending.end()) return;  // stopped meanwhile
        State::Pending p = it->second;
        s.pending.erase(it);
        if (!ok || !s.device->rendersMixer()) return;
        s.mixer.start(id, s.cache.find(file), p.params, p.group);
    });
    return id;
}

void AudioSystem::stop(SoundId id) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The id may be waiting or already a voice, so both places are told. A decode under way is not
    // cancelled here, but its callback finds no entry and starts nothing.
    state_->pending.erase(id);
    state_->mixer.stop(id);
}

void AudioSystem::stopAll(AudioPlayerKind player) {
    const int group = static_cast<int>(player);
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (auto it = state_->pending.begin(); it != state_->pending.end();) {
        it = it->second.group == group ? state_->pending.erase(it) : std::next(it);
    }
    state_->mixer.stopGroup(group);
}

void AudioSystem::setGain(SoundId id, float gain) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->pending.find(id);
    if (it != state_->pending.end()) {
        // The waiting voice takes its parameters from here: played at gain 1.0 and set to 0.3
        // before decoding ends, it starts at 0.3.
        it->second.params.gain = gain;
    } else {
        state_->mixer.setGain(id, gain);
    }
}

void AudioSystem::setPlayerVolume(AudioPlayerKind player, float volume) {
    state_->mixer.setGroupGain(static_cast<int>(player), volume);
}

float AudioSystem::playerVolume(AudioPlayerKind player) const {
    return state_->mixer.groupGain(static_cast<int>(player));
}

void AudioSystem::preload(const std::string& path, std::function<void(bool ok)> done) {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    std::string file = s.fileFor(path);  // a copy: used after the mutex is let go
    if (file.empty()) {
        if (done) s.deliver([done] { done(false); });
        return;
    }
    lock.unlock();
    s.cache.load(file, [&s, done](bool ok) {
        if (!done) return;
        std::lock_guard<std::mutex> lock(s.mutex);
        s.deliver([done, ok] { done(ok); });
    });
}

void AudioSystem::uncache(const std::string& path) {
    std::string file;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        file = state_->resolve(path);
        state_->resolved.erase(path);
    }
    if (!file.empty()) state_->cache.remove(file);
}

void AudioSystem::uncacheAll() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->resolved.clear();
    }
    state_->cache.clear();
}

void AudioSystem::waitUntilIdle() {
    state_->cache.waitUntilIdle();
}

Mixer& AudioSystem::mixer() {
    return state_->mixer;
}

SampleCache& AudioSystem::cache() {
    return state_->cache;
}

}  // namespace mv
