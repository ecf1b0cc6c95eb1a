#pragma once
// The effect player: short sounds started by path, with pitch, pan, gain and a loop flag.

#include <string>

#include "engine/audio/AudioSystem.h"

namespace mv {

class EffectPlayer {
public:
    // The player over AudioSystem::shared().
    static EffectPlayer& getInstance();

    explicit EffectPlayer(AudioSystem& system);

    // kInvalidSoundId when the file does not exist or cannot be decoded.
    SoundId playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                       float pan = 0.0f, float gain = 1.0f);
    void stopEffect(SoundId id);
    void stopAllEffects();

    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    // 0..1 over every effect, playing ones included.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

private:
    AudioSystem& system_;
};

}  // namespace mv
