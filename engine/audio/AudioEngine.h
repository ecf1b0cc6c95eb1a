#pragma once
// The 2D audio engine: plays files by path at a volume, preloads them ahead with a callback.

#include <functional>
#include <string>

#include "engine/audio/AudioSystem.h"

namespace mv {

class AudioEngine {
public:
    // The engine over AudioSystem::shared().
    static AudioEngine& getInstance();

    explicit AudioEngine(AudioSystem& system);

    // kInvalidSoundId when the file does not exist or cannot be decoded.
    SoundId play2d(const std::string& path, bool loop = false, float volume = 1.0f);
    // callback(ok) runs on the game thread once the file is decoded, or failed to be.
    void preload(const std::string& path, std::function<void(bool ok)> callback = {});

    void stop(SoundId id);
    void stopAll();
    void setVolume(SoundId id, float volume);

    void uncache(const std::string& path);
    void uncacheAll();

private:
    AudioSystem& system_;
};

}  // namespace mv
