#pragma once
// The sound core both players share: one sample cache with its preload threads, one mixer, one
// output device. The game talks to EffectPlayer and AudioEngine; this class is what they stand on
// and what the front end sets up (device, path resolution, frame counter).
//
// Threads: every call comes from the game thread. Decoding runs on a small pool of worker threads;
// the mixer runs on the device's thread and receives new voices through a lock-free queue, so a
// play call reaches the mix in the device's very next block, not at the next game frame.
//
// A sound that was not decoded yet when it is played (not preloaded, or its preload still
// running) is decoded on a worker and starts as soon as it is ready; the game thread never waits.
// A missing or undecodable file is logged once, plays nothing, and is never retried.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace mv {

class Mixer;
class SampleCache;

using SoundId = int;
constexpr SoundId kInvalidSoundId = -1;

struct PlayParams {
    float pitch = 1.0f;  // playback rate: 2.0 is an octave up and half as long
    float pan = 0.0f;    // -1 left, 0 centre, +1 right
    float gain = 1.0f;
    bool loop = false;
};

class AudioSystem {
public:
    // The process-wide instance the game's players use. Starts with a headless device that plays
    // nothing, stamps starts with the director's frame count and delivers preload callbacks
    // through the scheduler's game-thread queue. First called on the game thread.
    static AudioSystem& shared();

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Replaces the output device (the old one is closed first). Null means the headless device.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device();

    // Turns a path the game gives ("sounds/touch.m4a") into a file path, or "" when there is no
    // such file. The default (and null) looks it up through the file search paths (FileUtils).
    void setPathResolver(std::function<std::string(const std::string&)> resolve);
    // The game frame counter, stamped on every recorded start. The default reads 0.
    void setFrameSource(std::function<long()> frame);
    // Where preload callbacks are delivered. By default they run inside poll() on the game thread;
    // a front end with a game-thread queue may post them there instead.
    void setCallbackPoster(std::function<void(std::function<void()>)> post);

    // Game thread, once a frame: delivers finished preloads and lets go of finished voices.
    void poll();

    SoundId play(AudioPlayerKind player, const std::string& path, const PlayParams& params);
    void stop(SoundId id);
    void stopAll(AudioPlayerKind player);
    void setGain(SoundId id, float gain);
    // A volume over every sound of one player.
    void setPlayerVolume(AudioPlayerKind player, float volume);
    float playerVolume(AudioPlayerKind player) const;

    // Decodes the file ahead on a worker; done(ok) runs on the game thread (see above).
    void preload(const std::string& path, std::function<void(bool ok)> done = {});
    // Forgets a decoded file; voices still playing it finish first.
    void uncache(const std::string& path);
    void uncacheAll();

    // For tests, benchmarks and offline rendering: blocks until no decoding is left.
    void waitUntilIdle();

    Mixer& mixer();
    SampleCache& cache();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace mv
